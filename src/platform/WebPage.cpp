/*
 * Registers Persist to run after side-thread calls; without Module.vorloPersist in the page,
 * Persist does nothing.
 */
#include "platform/WebPage.h"

#include <emscripten.h>

#include "engine/SideThread.h"

EM_JS(void, vorlo_web_persist, (), { if (Module.vorloPersist) Module.vorloPersist(); });

namespace platform {

void WebPage::Start() { engine::SideThread::SetAfterCall(&WebPage::Persist); }

void WebPage::Persist() { vorlo_web_persist(); }

}  // namespace platform
