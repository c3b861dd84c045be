/*
 * Decides from the options alone how a simulated load ends, as a delay and a failure text. The
 * adverts ask for an outcome when loading and do the waiting themselves.
 */
#include "platform/DesktopAdNetwork.h"

#include <utility>

#include "engine/Log.h"

namespace platform {

DesktopAdNetwork::DesktopAdNetwork(const PlatformOptions& options, std::shared_ptr<AdPresentation> presentation)
    : options(options), presentation(std::move(presentation)) {}

DesktopAdNetwork::LoadOutcome DesktopAdNetwork::Outcome(const std::string& unitId) const {
    // The order sets which reason wins: ads off or an empty unit id fail with no delay, and
    // offline comes before the Fail mode. In Slow mode a latency of 2 with a factor of 5 gives 10
    // seconds.
    if (options.adMode == AdMode::Off) return {0.0, "Ads are off"};
    if (unitId.empty()) return {0.0, "Invalid request: no ad unit id"};
    double latency = options.adLoadLatencySeconds;
    if (options.offline) return {latency, "Network error"};
    if (options.adMode == AdMode::Fail) return {latency, "No fill"};
    if (options.adMode == AdMode::Slow) latency *= options.slowFactor;
    return {latency, {}};
}

void DesktopAdNetwork::LogRequest(const std::string& what, const std::string& unitId, const AdRequest& request) {
    LogInfo(what + " request for " + unitId + (request.nonPersonalised ? ": non-personalised" : ": personalised"));
}

void DesktopAdNetwork::LogInfo(const std::string& message) { engine::Log::Info("#DesktopAdvertising: " + message); }

void DesktopAdNetwork::LogError(const std::string& message) { engine::Log::Error("#DesktopAdvertising: " + message); }

}  // namespace platform
