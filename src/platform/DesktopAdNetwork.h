#pragma once
#include <memory>
#include <string>

#include "platform/AdPresentation.h"
#include "platform/AdRequest.h"
#include "platform/PlatformOptions.h"

namespace platform {

// The simulated advert network behind the desktop adverts: decides how each load ends (from the options'
// ad mode, latency, slow factor and offline switch) and owns the presentation they draw into.
class DesktopAdNetwork {
public:
    struct LoadOutcome {
        double delayRealSeconds = 0.0;
        std::string failure;  // empty: the advert fills
    };

    DesktopAdNetwork(const PlatformOptions& options, std::shared_ptr<AdPresentation> presentation);

    LoadOutcome Outcome(const std::string& unitId) const;
    const PlatformOptions& Options() const { return options; }
    AdPresentation& Presentation() { return *presentation; }

    // Logs what a load asks for: "<what> request for <unit>: personalised" or "...: non-personalised".
    static void LogRequest(const std::string& what, const std::string& unitId, const AdRequest& request);
    static void LogInfo(const std::string& message);
    static void LogError(const std::string& message);

private:
    PlatformOptions options;
    std::shared_ptr<AdPresentation> presentation;
};

}  // namespace platform
