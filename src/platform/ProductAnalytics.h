#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The product-analytics service. Main thread only, except that its dependency check runs on a background
// thread. Nothing may be recorded before the check has reported Available.
class ProductAnalytics {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };
    static const char* DependencyStatusName(DependencyStatus status);
    static std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

    // The predefined log-in event.
    static constexpr const char* eventLogin = "login";

    virtual ~ProductAnalytics() = default;

    // Checks (and where possible fixes) what the service needs, on a background thread; onResult runs on
    // the main thread with the outcome.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus status)> onResult) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    // An event with its one text parameter.
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
    virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
};

}  // namespace platform
