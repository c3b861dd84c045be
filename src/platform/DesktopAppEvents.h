#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/AnalyticsLog.h"
#include "platform/AppEvents.h"
#include "platform/PlatformOptions.h"

namespace platform {

// App events recorded into the analytics log (service "appEvents"). Initialisation completes on the next
// run of the main-thread queue; with analyticsFail it completes without the service being initialised.
class DesktopAppEvents : public AppEvents {
public:
    DesktopAppEvents(const PlatformOptions& options, std::shared_ptr<AnalyticsLog> log);

    void Initialize(std::function<void()> onInitialized) override;
    bool IsInitialized() const override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const AnalyticsParameters& parameters) override;

private:
    struct Core {
        bool initialized = false;
    };
    bool fail;
    std::shared_ptr<AnalyticsLog> log;
    std::shared_ptr<Core> core = std::make_shared<Core>();
};

}  // namespace platform
