#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/AnalyticsLog.h"
#include "platform/PlatformOptions.h"
#include "platform/ProductAnalytics.h"

namespace platform {

// Product analytics recorded into the analytics log (service "productAnalytics"). The dependency check runs
// on a thread of its own: it makes sure the record file can be written and reports the configured status
// (analyticsDependencyStatus; UnavailableOther with analyticsFail). Records made before the check has
// reported Available, or with data collection off, are dropped.
class DesktopProductAnalytics : public ProductAnalytics {
public:
    using Check = std::function<DependencyStatus()>;

    // check replaces the built-in check (tests); it runs on the background thread.
    DesktopProductAnalytics(const PlatformOptions& options, std::shared_ptr<AnalyticsLog> log, Check check = {});
    // Waits for a running check; its result is then not delivered.
    ~DesktopProductAnalytics() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus status)> onResult) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;

private:
    struct Core {
        bool available = false;
    };
    bool Ready(const std::string& what) const;

    PlatformOptions options;
    std::shared_ptr<AnalyticsLog> log;
    Check check;
    bool collectionEnabled = true;
    std::shared_ptr<Core> core = std::make_shared<Core>();
    std::thread worker;
};

}  // namespace platform
