#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/AnalyticsParameters.h"

namespace platform {

// The app-events analytics service. Main thread only.
class AppEvents {
public:
    virtual ~AppEvents() = default;

    // Starts the service; onInitialized runs on the main thread when the attempt has ended, whether or not
    // it succeeded (check IsInitialized then).
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;
    // Tells the service that the app came to the foreground.
    virtual void ActivateApp() = 0;
    // Records an app event with an optional value to sum and parameters. Dropped (logged) before the
    // service has initialised.
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                             const AnalyticsParameters& parameters = {}) = 0;
};

}  // namespace platform
