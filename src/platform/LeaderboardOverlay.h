#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The desktop leaderboard screen, as plain state for the UI to draw over the game. Main thread only.
// While Visible(): draw Title() and one row per entry (rank, name, score; highlight the local player's
// row) and a close button that calls Close().
class LeaderboardOverlay {
public:
    struct Entry {
        int rank = 0;
        std::string name;
        long long score = 0;
        bool localPlayer = false;
    };

    bool Visible() const { return visible; }
    const std::string& Title() const { return title; }
    const std::string& LeaderboardId() const { return leaderboardId; }
    const std::vector<Entry>& Entries() const { return entries; }

    // The close button.
    void Close() { visible = false; }

    // Used by the desktop game services. Entries in rank order.
    void Show(const std::string& id, std::vector<Entry> rankedEntries) {
        leaderboardId = id;
        entries = std::move(rankedEntries);
        visible = true;
    }

private:
    bool visible = false;
    std::string title = "LEADERBOARD (TEST)";
    std::string leaderboardId;
    std::vector<Entry> entries;
};

}  // namespace platform
