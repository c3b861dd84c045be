#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameServices.h"
#include "platform/LeaderboardOverlay.h"
#include "platform/PlatformOptions.h"

namespace platform {

// Game services on the desktop: sign-in succeeds after signInDelaySeconds with accountName (default the
// system user's name) and fails when offline; scores go to a local leaderboard file, "leaderboard.json" in
// the persistent data folder ({"leaderboards": {id: [{"name", "score"}, ...]}}, the best score per player);
// the leaderboard screen is the LeaderboardOverlay.
class DesktopGameServices : public GameServices {
public:
    // An empty leaderboardFile means "leaderboard.json" in the persistent data folder, taken at each use.
    DesktopGameServices(const PlatformOptions& options, std::shared_ptr<LeaderboardOverlay> overlay,
                        std::filesystem::path leaderboardFile = {});

    void Configure(const Configuration& configuration) override;
    void Activate() override;
    void Authenticate(std::function<void(bool success)> onResult) override;
    bool IsSignedIn() const override;
    std::string DisplayName() const override;
    void ReportScore(long long score, const std::string& leaderboardId,
                     std::function<void(bool success)> onResult) override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void SignOut() override;

    // The account name used for sign-in: accountName, else $USER, else the password database, else "player".
    static std::string SystemAccountName(const PlatformOptions& options);
    std::filesystem::path LeaderboardFile() const;

private:
    struct Core {
        bool signedIn = false;
        bool signingIn = false;
        std::string displayName;
        std::vector<std::function<void(bool)>> waiting;  // callbacks of the sign-in in flight
    };
    double Delay(double seconds) const;
    bool StoreScore(const std::string& leaderboardId, const std::string& player, long long score) const;

    PlatformOptions options;
    std::shared_ptr<LeaderboardOverlay> overlay;
    std::filesystem::path leaderboardFile;
    bool configured = false;
    bool activated = false;
    std::shared_ptr<Core> core = std::make_shared<Core>();
};

}  // namespace platform
