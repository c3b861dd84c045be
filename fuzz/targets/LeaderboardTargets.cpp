// The desktop game services' leaderboard file, which a player may edit by hand: its rows as the leaderboard shows
// them, and the file written back with a score kept.
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"
#include "engine/JsonReader.h"
#include "platform/LeaderboardStore.h"

namespace fuzz {
namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}

// UTF-8 code points of a text (the bytes that do not continue one).
size_t CodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Rows best first, ranks from 1 that equal scores share, names no longer than a row shows.
void CheckRows(const std::vector<platform::LeaderboardOverlay::Entry>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        Check(CodePoints(rows[i].name) <= platform::LeaderboardStore::maxNameCharacters);
        Check(rows[i].name.find_first_of("\n\r") == std::string::npos);
        if (i == 0) {
            Check(rows[i].rank == 1);
        } else {
            Check(rows[i].score <= rows[i - 1].score);
            Check(rows[i].rank == (rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<int>(i) + 1));
        }
    }
}
}  // namespace

int LeaderboardFileText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string board = "board";
    CheckRows(platform::LeaderboardStore::EntriesOf(text, board, "me"));
    const auto written = platform::LeaderboardStore::WithScore(text, board, "me", 77);
    if (!written) return 0;  // refused: over the limits
    // What is written reads back within the limits, and holds the score (or a better one) for the player.
    std::string error;
    Check(engine::JsonReader::Parse(*written, platform::LeaderboardStore::maxBytes,
                                    platform::LeaderboardStore::maxDepth, error)
              .has_value());
    const auto rows = platform::LeaderboardStore::EntriesOf(*written, board, "me");
    CheckRows(rows);
    bool kept = false;
    for (const auto& row : rows) kept = kept || (row.localPlayer && row.score >= 77);
    Check(kept);
    Check(platform::LeaderboardStore::WithScore(*written, board, "me", 77) == written);  // kept once
    return 0;
}

}  // namespace fuzz
