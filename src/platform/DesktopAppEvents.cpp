/*
 * Writes app events to the analytics log once initialisation has succeeded. Initialize posts the
 * outcome to the main thread, and until that has run, events and activations are logged as errors
 * and dropped.
 */
#include "platform/DesktopAppEvents.h"

#include <utility>

#include "engine/Log.h"
#include "platform/MainThreadPost.h"

namespace platform {

DesktopAppEvents::DesktopAppEvents(const PlatformOptions& options, std::shared_ptr<AnalyticsLog> log)
    : fail(options.analyticsFail), log(std::move(log)) {}

void DesktopAppEvents::Initialize(std::function<void()> onInitialized) {
    // Copied to a local so that the posted function needs no pointer to this object; the core is
    // held only weakly, so a pending start does not keep it alive.
    bool succeeds = !fail;
    PostToMain(std::weak_ptr<Core>(core), 0.0, [succeeds, onInitialized = std::move(onInitialized)](Core& c) {
        if (succeeds) {
            c.initialized = true;
            engine::Log::Info("#DesktopAppEvents: initialised");
        } else {
            engine::Log::Error("#DesktopAppEvents: initialisation failed (analytics set to fail)");
        }
        // Called after the flag is set, and on failure too, so the handler can read the final
        // state from IsInitialized.
        if (onInitialized) onInitialized();
    });
}

bool DesktopAppEvents::IsInitialized() const { return core->initialized; }

void DesktopAppEvents::ActivateApp() {
    if (!core->initialized) {
        engine::Log::Error("#DesktopAppEvents: ActivateApp before initialisation ignored");
        return;
    }
    engine::Log::Info("#DesktopAppEvents: app activated");
}

void DesktopAppEvents::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                   const AnalyticsParameters& parameters) {
    if (!core->initialized) {
        engine::Log::Error("#DesktopAppEvents: not initialised; event dropped: " + name);
        return;
    }
    log->Record("appEvents", name, valueToSum, parameters);
}

}  // namespace platform
