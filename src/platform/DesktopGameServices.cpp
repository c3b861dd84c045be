/*
 * Stands in for an online game service on the desktop, with sign-in, score reports and a
 * leaderboard kept in a local file. Configure must come before Activate and Activate before
 * Authenticate; scores and the leaderboard need a signed-in player. Results of sign-ins and
 * reports are posted to the main thread, with a delay from the options or with none when the
 * answer is known at once. The posted calls work on the shared sign-in state in core, to which
 * they carry only a weak reference.
 */
#include "platform/DesktopGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/PlainName.h"
#include "engine/NumberText.h"
#include "platform/LeaderboardStore.h"
#include "platform/MainThreadPost.h"

namespace platform {
namespace {
void LogInfo(const std::string& message) { engine::Log::Info("#DesktopGameServices: " + message); }
void LogError(const std::string& message) { engine::Log::Error("#DesktopGameServices: " + message); }

}  // namespace

DesktopGameServices::DesktopGameServices(const PlatformOptions& options, std::shared_ptr<LeaderboardOverlay> overlay,
                                         std::filesystem::path leaderboardFile)
    : options(options), overlay(std::move(overlay)), leaderboardFile(std::move(leaderboardFile)) {}

std::string DesktopGameServices::SystemAccountName(const PlatformOptions& options) {
    // Whatever the source, the name is shown, stored and logged: no control characters, a bounded length.
    std::string name;
    // The first source that has a name wins: the option, then USER, then the password database.
    // The choice is made before cleaning, so if Clean leaves nothing of the option's name, the
    // result is "player" and USER is not tried.
    if (!options.accountName.empty()) {
        name = engine::PlainName::Clean(options.accountName);
    } else if (const char* user = std::getenv("USER"); user && *user) {
        name = engine::PlainName::Clean(user);
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name) {
        name = engine::PlainName::Clean(entry->pw_name);
    }
    return name.empty() ? "player" : name;
}

std::filesystem::path DesktopGameServices::LeaderboardFile() const {
    return leaderboardFile.empty() ? engine::DataFolders::Persistent() / "leaderboard.json" : leaderboardFile;
}

double DesktopGameServices::Delay(double seconds) const {
    // With slowServices on and a slowFactor of 4, a delay of 1.5 s becomes 6 s.
    return options.slowServices ? seconds * options.slowFactor : seconds;
}

void DesktopGameServices::Configure(const Configuration& configuration) {
    configured = true;
    LogInfo(std::string("configured, saved games ") + (configuration.savedGames ? "on" : "off"));
}

void DesktopGameServices::Activate() {
    if (!configured) LogError("activated before Configure");
    // Activating too early leaves this false, and a later Configure does not make up for it:
    // Activate has to be called again.
    activated = configured;
}

void DesktopGameServices::Authenticate(std::function<void(bool success)> onResult) {
    std::weak_ptr<Core> target(core);
    if (!activated) {
        LogError("sign-in requested before Configure and Activate; failing");
        PostToMain(target, 0.0, [onResult = std::move(onResult)](Core&) { if (onResult) onResult(false); });
        return;
    }
    if (core->signedIn) {
        PostToMain(target, 0.0, [onResult = std::move(onResult)](Core&) { if (onResult) onResult(true); });
        return;
    }
    // Callers that arrive during a sign-in join this list and share its one result, in the order
    // they asked.
    core->waiting.push_back(std::move(onResult));
    if (core->signingIn) return;  // answered with the sign-in in flight
    core->signingIn = true;
    // Outcome and name are settled when the sign-in is requested, not when its delay ends.
    bool succeeds = !options.offline;
    std::string name = SystemAccountName(options);
    PostToMain(target, Delay(options.signInDelaySeconds), [succeeds, name](Core& c) {
        c.signingIn = false;
        c.signedIn = succeeds;
        c.displayName = succeeds ? name : std::string();
        if (succeeds) {
            LogInfo("signed in as " + name);
        } else {
            LogError("sign-in failed: offline");
        }
        // Moved out before the calls, because a callback may call Authenticate again. After a
        // failure that starts a new sign-in and adds to c.waiting, which must not change the list
        // being walked here. The clear gives the moved-from list a known empty state.
        auto callbacks = std::move(c.waiting);
        c.waiting.clear();
        for (auto& callback : callbacks) {
            if (callback) callback(succeeds);
        }
    });
}

bool DesktopGameServices::IsSignedIn() const { return core->signedIn; }

std::string DesktopGameServices::DisplayName() const { return core->signedIn ? core->displayName : std::string(); }

void DesktopGameServices::ReportScore(long long score, const std::string& leaderboardId,
                                      std::function<void(bool success)> onResult) {
    std::weak_ptr<Core> target(core);
    if (!core->signedIn || leaderboardId.empty()) {
        LogError(core->signedIn ? "score report without a leaderboard id" : "score report while signed out");
        PostToMain(target, 0.0, [onResult = std::move(onResult)](Core&) { if (onResult) onResult(false); });
        return;
    }
    bool online = !options.offline;
    // Taken at the time of the report, so the score is stored under the name that was signed in
    // then.
    std::string player = core->displayName;
    // The sign-in is checked again when the delay ends. The conditions are tested in order, so the
    // file is not touched when offline or signed out.
    PostToMain(target, Delay(options.scoreReportDelaySeconds),
               [this, online, player, score, leaderboardId, onResult = std::move(onResult)](Core& c) {
                   // Signed out in the meantime, or no network: the report is lost.
                   bool success = online && c.signedIn && StoreScore(leaderboardId, player, score);
                   if (!success) LogError("score report failed" + std::string(online ? "" : ": offline"));
                   if (onResult) onResult(success);
               });
}

bool DesktopGameServices::StoreScore(const std::string& leaderboardId, const std::string& player,
                                     long long score) const {
    // A refusal by the store makes the whole report fail, and only a stored score is logged as
    // kept.
    if (!LeaderboardStore(LeaderboardFile()).Keep(leaderboardId, player, score)) return false;
    LogInfo("score " + engine::NumberText::Integer(score) + " kept for " + player + " on " + leaderboardId);
    return true;
}

void DesktopGameServices::ShowLeaderboard(const std::string& leaderboardId) {
    if (!core->signedIn) {
        LogError("leaderboard requested while signed out; nothing shown");
        return;
    }
    // Read from the file on each call, so scores stored since the last showing are included.
    auto entries = LeaderboardStore(LeaderboardFile()).Entries(leaderboardId, core->displayName);
    LogInfo("showing leaderboard " + leaderboardId);
    overlay->Show(leaderboardId, std::move(entries));
}

void DesktopGameServices::SignOut() {
    // Reports still waiting for their delay see this flag and fail unless the player has signed in
    // again by then.
    core->signedIn = false;
    core->displayName.clear();
    LogInfo("signed out");
}

}  // namespace platform
