/*
 * Makes the process ignore SIGXFSZ on platforms that define that signal.
 */
#include "platform/ProcessSignals.h"

#include <csignal>

namespace platform {

void ProcessSignals::IgnoreFileSizeLimit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace platform
