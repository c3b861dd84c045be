#pragma once
#include <memory>
#include <string>

#include "platform/AnalyticsLog.h"
#include "platform/EngineAnalytics.h"

namespace platform {

// Engine analytics recorded into the analytics log (service "engineAnalytics"); SendEvent adds the fields
// "version" and "prefix" to the record.
class DesktopEngineAnalytics : public EngineAnalytics {
public:
    explicit DesktopEngineAnalytics(std::shared_ptr<AnalyticsLog> log);

    void SetEnabled(bool enabled) override;
    void SetDeviceStatsEnabled(bool enabled) override;
    void CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void SendEvent(const std::string& name, const AnalyticsParameters& parameters, int version,
                   const std::string& prefix) override;

private:
    std::shared_ptr<AnalyticsLog> log;
    bool enabled = true;
    bool deviceStats = false;
};

}  // namespace platform
