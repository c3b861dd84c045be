#pragma once
#include <functional>
#include <string>

namespace platform {

// The game-services account: sign-in, the player's display name, leaderboard scores and screen.
// Main thread only; every callback runs on the main thread, never inside the call that caused it.
class GameServices {
public:
    struct Configuration {
        bool savedGames = false;
    };

    virtual ~GameServices() = default;

    // Configures and initialises the service; then Activate makes it the platform's social provider.
    // Authenticate and the leaderboard calls fail until both have run.
    virtual void Configure(const Configuration& configuration) = 0;
    virtual void Activate() = 0;

    // Signs the local player in; onResult(true) when signed in. A player already signed in gets true.
    virtual void Authenticate(std::function<void(bool success)> onResult) = 0;
    virtual bool IsSignedIn() const = 0;
    // The signed-in player's display name; empty when signed out.
    virtual std::string DisplayName() const = 0;
    // Reports a score to a leaderboard; onResult(true) when it was accepted.
    virtual void ReportScore(long long score, const std::string& leaderboardId,
                             std::function<void(bool success)> onResult) = 0;
    // Shows the leaderboard screen over the game; nothing while signed out.
    virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
    virtual void SignOut() = 0;
};

}  // namespace platform
