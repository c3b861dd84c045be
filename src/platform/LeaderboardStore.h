#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LeaderboardOverlay.h"

namespace platform {

// The desktop game services' leaderboard file, {"leaderboards": {id: [{"name", "score"}, ...]}}, which a player
// may edit by hand: read through the guarded read (a regular file of at most maxBytes, nested at most maxDepth
// levels), so a FIFO, a device or a hostile file is refused without hanging or growing, and replaced whole
// (written beside it and renamed) with the best score per player. A file that is not JSON, or not of that shape,
// reads as empty and is replaced by the next score; a refused one is left alone and takes no score. Names are cut
// to what the leaderboard shows. Main thread only.
class LeaderboardStore {
public:
    static constexpr size_t maxBytes = 1 << 20;
    static constexpr int maxDepth = 64;
    static constexpr size_t maxNameCharacters = 32;  // what a row of the leaderboard shows

    explicit LeaderboardStore(std::filesystem::path file);

    // One leaderboard's rows, best first; equal scores share a rank; the row of `localName` is marked.
    std::vector<LeaderboardOverlay::Entry> Entries(const std::string& leaderboardId, const std::string& localName) const;
    // Keeps `score` for `player` when it beats the stored one; false (logged) when the file cannot be read or
    // written (the file is then as it was, and no temporary file is left beside it).
    bool Keep(const std::string& leaderboardId, const std::string& player, long long score) const;

    // The same on a file's text, without the disk: the rows, and the text to write with the score kept (nothing
    // when the text is refused).
    static std::vector<LeaderboardOverlay::Entry> EntriesOf(std::string_view text, const std::string& leaderboardId,
                                                             const std::string& localName);
    static std::optional<std::string> WithScore(std::string_view text, const std::string& leaderboardId,
                                                const std::string& player, long long score);

private:
    std::filesystem::path file;
};

}  // namespace platform
