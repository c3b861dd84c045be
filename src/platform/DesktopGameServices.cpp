/*
 * Plays the part of an online game service with a delayed sign-in and a JSON leaderboard file.
 * Configure, then Activate, must come before Authenticate can succeed, and scores and the
 * leaderboard screen need a signed-in player. Sign-in state lives in a shared core that queued
 * main-thread work refers to weakly, so a pending answer does not own it. Results reach their
 * callbacks through that queue rather than inside the call that asked. StoreScore rewrites the
 * whole file for each report, and ShowLeaderboard reads it afresh.
 */
#include "platform/DesktopGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/PlainName.h"
#include "engine/NumberText.h"
#include "platform/MainThreadPost.h"

namespace platform {
namespace {
using nlohmann::json;

void LogInfo(const std::string& message) { engine::Log::Info("#DesktopGameServices: " + message); }
void LogError(const std::string& message) { engine::Log::Error("#DesktopGameServices: " + message); }

// The file's content; an unreadable or malformed file reads as an empty leaderboard set (logged).
json ReadLeaderboards(const std::filesystem::path& file) {
    // Both this fallback and a file that passes the checks below have a "leaderboards" object, so
    // callers can index it without testing for it.
    json empty = {{"leaderboards", json::object()}};
    std::ifstream in(file, std::ios::binary);
    if (!in) return empty;
    std::ostringstream text;
    text << in.rdbuf();
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("leaderboards") ||
        !root["leaderboards"].is_object()) {
        LogError("leaderboard file " + file.string() + " is malformed; starting empty");
        return empty;
    }
    return root;
}

// Guards the typed reads in StoreScore and ShowLeaderboard, which would throw on a wrong type. A
// score such as 12.5 is not an integer, so its entry is passed over.
bool ValidEntry(const json& entry) {
    return entry.is_object() && entry.contains("name") && entry["name"].is_string() && entry.contains("score") &&
           entry["score"].is_number_integer();
}
}  // namespace

DesktopGameServices::DesktopGameServices(const PlatformOptions& options, std::shared_ptr<LeaderboardOverlay> overlay,
                                         std::filesystem::path leaderboardFile)
    : options(options), overlay(std::move(overlay)), leaderboardFile(std::move(leaderboardFile)) {}

std::string DesktopGameServices::SystemAccountName(const PlatformOptions& options) {
    // Whatever the source, the name is shown, stored and logged: no control characters, a bounded length.
    std::string name;
    // The first source that is not empty is final: if Clean leaves nothing of it, the result is
    // "player" and the later sources are not tried.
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

// With slowServices on and a slowFactor of 3, a delay of 1.5 seconds becomes 4.5; with it off, the
// factor is ignored.
double DesktopGameServices::Delay(double seconds) const {
    return options.slowServices ? seconds * options.slowFactor : seconds;
}

void DesktopGameServices::Configure(const Configuration& configuration) {
    configured = true;
    LogInfo(std::string("configured, saved games ") + (configuration.savedGames ? "on" : "off"));
}

void DesktopGameServices::Activate() {
    if (!configured) LogError("activated before Configure");
    // Activating too early leaves this false, so Activate has to be called again after Configure.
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
    // Queued before the signingIn test, so the caller that starts a sign-in and those that join it
    // are answered together, in the order they asked.
    core->waiting.push_back(std::move(onResult));
    if (core->signingIn) return;  // answered with the sign-in in flight
    core->signingIn = true;
    // The outcome and the name are settled when sign-in starts; the delay only postpones the
    // answer.
    bool succeeds = !options.offline;
    std::string name = SystemAccountName(options);
    PostToMain(target, Delay(options.signInDelaySeconds), [succeeds, name](Core& c) {
        // The state is complete before any callback runs, so a callback can report a score at once
        // or, after a failure, start a new sign-in.
        c.signingIn = false;
        c.signedIn = succeeds;
        c.displayName = succeeds ? name : std::string();
        if (succeeds) {
            LogInfo("signed in as " + name);
        } else {
            LogError("sign-in failed: offline");
        }
        // Moved to a local list because a callback may call Authenticate again, which can append
        // to waiting and would invalidate a loop running over it.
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
    // Copied now because SignOut clears displayName, perhaps before the delayed work runs.
    std::string player = core->displayName;
    // The work uses this as well as the core. The core is owned through this object's member,
    // which is why the post is tied to it.
    PostToMain(target, Delay(options.scoreReportDelaySeconds),
               [this, online, player, score, leaderboardId, onResult = std::move(onResult)](Core& c) {
                   // Signed out in the meantime, or no network: the report is lost.
                   bool success = online && c.signedIn && StoreScore(leaderboardId, player, score);
                   if (!success) LogError("score report failed" + std::string(online ? "" : ": offline"));
                   if (onResult) onResult(success);
               });
}

// Returns true once the file has been replaced, even if the score was no improvement. With 500
// stored, a report of 300 leaves 500 and one of 700 raises it; both succeed.
bool DesktopGameServices::StoreScore(const std::string& leaderboardId, const std::string& player,
                                     long long score) const {
    std::filesystem::path file = LeaderboardFile();
    json root = ReadLeaderboards(file);
    // Indexing creates a null value for a new leaderboard id; the next line turns that, or a value
    // of another type, into an empty array.
    json& board = root["leaderboards"][leaderboardId];
    if (!board.is_array()) board = json::array();
    bool found = false;
    for (auto& entry : board) {
        if (ValidEntry(entry) && entry["name"].get<std::string>() == player) {
            found = true;
            if (score > entry["score"].get<long long>()) entry["score"] = score;  // a leaderboard keeps the best
        }
    }
    if (!found) board.push_back({{"name", player}, {"score", score}});

    // The new content goes to a neighbouring file that then replaces the real one by rename, so a
    // failed write leaves the old scores in place.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The replace handler substitutes invalid UTF-8 in a name or id; with the default handler
        // dump would throw.
        out << root.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        // Pushes buffered data out so that a write error shows in the stream state tested next.
        // The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            LogError("cannot write " + temporary.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        LogError("cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    LogInfo("score " + engine::NumberText::Integer(score) + " kept for " + player + " on " + leaderboardId);
    return true;
}

void DesktopGameServices::ShowLeaderboard(const std::string& leaderboardId) {
    if (!core->signedIn) {
        LogError("leaderboard requested while signed out; nothing shown");
        return;
    }
    json root = ReadLeaderboards(LeaderboardFile());
    std::vector<LeaderboardOverlay::Entry> entries;
    // An unknown leaderboard is not an error: the entries stay empty and the overlay is still
    // shown.
    if (root["leaderboards"].contains(leaderboardId) && root["leaderboards"][leaderboardId].is_array()) {
        for (const auto& item : root["leaderboards"][leaderboardId]) {
            if (!ValidEntry(item)) continue;
            LeaderboardOverlay::Entry entry;
            entry.name = item["name"].get<std::string>();
            entry.score = item["score"].get<long long>();
            entry.localPlayer = entry.name == core->displayName;
            entries.push_back(std::move(entry));
        }
    }
    // Stable, so players with equal scores keep their order in the file.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    // Equal scores share a rank.
    for (size_t i = 0; i < entries.size(); ++i) {
        // A tie copies the rank above it, and otherwise the rank is the position plus one: scores
        // 900, 700, 700, 500 get ranks 1, 2, 2, 4.
        entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank
                                                                            : static_cast<int>(i) + 1;
    }
    LogInfo("showing leaderboard " + leaderboardId);
    overlay->Show(leaderboardId, std::move(entries));
}

// Reports still waiting for their delay find signedIn false and answer with failure.
void DesktopGameServices::SignOut() {
    core->signedIn = false;
    core->displayName.clear();
    LogInfo("signed out");
}

}  // namespace platform
