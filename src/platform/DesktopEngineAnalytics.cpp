/*
 * Passes the game's analytics events to the shared analytics log under one service name. The
 * enabled flag, on from the start, gates both event methods: while it is off they return without
 * recording, and events sent then are not kept for later.
 */
#include "platform/DesktopEngineAnalytics.h"

#include <utility>

#include "engine/Log.h"

namespace platform {

DesktopEngineAnalytics::DesktopEngineAnalytics(std::shared_ptr<AnalyticsLog> log) : log(std::move(log)) {}

void DesktopEngineAnalytics::SetEnabled(bool value) {
    enabled = value;
    engine::Log::Info(std::string("#DesktopEngineAnalytics: ") + (enabled ? "on" : "off"));
}

void DesktopEngineAnalytics::SetDeviceStatsEnabled(bool value) {
    deviceStats = value;
    engine::Log::Info(std::string("#DesktopEngineAnalytics: device statistics ") + (deviceStats ? "on" : "off"));
}

void DesktopEngineAnalytics::CustomEvent(const std::string& name, const AnalyticsParameters& parameters) {
    if (enabled) log->Record("engineAnalytics", name, std::nullopt, parameters);
}

void DesktopEngineAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters, int version,
                                       const std::string& prefix) {
    if (!enabled) return;
    // ordered_json keeps insertion order, so version comes before prefix in the extra fields.
    nlohmann::ordered_json extra = {{"version", version}, {"prefix", prefix}};
    log->Record("engineAnalytics", name, std::nullopt, parameters, extra);
}

}  // namespace platform
