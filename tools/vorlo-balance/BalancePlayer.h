#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "BalanceReport.h"

// Plays levels `firstLevel` to `lastLevel` with the autoplay bot on a fresh profile of its own (in `dataDir`,
// emptied first), headless, in this process, one 1/60 s frame at a time, and records each level. The bot
// plays as in the game: it retries a failed level, revives with coins while it can, claims and spins.
// A level that is not passed within `maxAttempts` runs (or `maxSecondsPerLevel` of game time) ends the
// playthrough there. Main thread only; one player at a time (the game's services are process-wide).
class BalancePlayer {
public:
    struct Options {
        uint64_t seed = 1;
        int firstLevel = 1;
        int lastLevel = 55;
        int maxAttempts = 10;
        double maxSecondsPerLevel = 1800.0;
        std::filesystem::path dataDir;
    };
    // Called when a level's first run starts (attempt 1) and at every retry.
    using Progress = std::function<void(int level, int attempt)>;

    static std::vector<LevelStats> Play(const Options& options, const Progress& progress = {});
};
