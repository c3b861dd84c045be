#pragma once
#include <string>

#include "platform/AnalyticsParameters.h"

namespace platform {

// The engine's own analytics service. Main thread only. Switched on by default; events sent while it is
// switched off are dropped.
class EngineAnalytics {
public:
    virtual ~EngineAnalytics() = default;

    virtual void SetEnabled(bool enabled) = 0;
    // Adds the device's statistics (model, memory, screen) to the session.
    virtual void SetDeviceStatsEnabled(bool enabled) = 0;
    virtual void CustomEvent(const std::string& name, const AnalyticsParameters& parameters = {}) = 0;
    // A custom event with an event version and a name prefix.
    virtual void SendEvent(const std::string& name, const AnalyticsParameters& parameters, int version,
                           const std::string& prefix) = 0;
};

}  // namespace platform
