#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

// What the bot did on one level of one seed's playthrough, and the per-level summary over every seed.
// Times are game seconds of riding (from a run's start to its end, revives included, popups not).
struct LevelStats {
    uint64_t seed = 0;
    int level = 0;
    int attempts = 0;          // runs started on this level
    bool passed = false;
    double rideSeconds = 0.0;  // over every attempt
    int jumps = 0;
    int tricks = 0;
    int crashes = 0;
    int revives = 0;
    int64_t coinsEarned = 0;   // coins that came in while this level was played (the wheel included)
    int64_t coinsSpent = 0;    // coins that went out (revives)
    int64_t balanceAfter = 0;  // the coin balance when the bot left the level
};

struct LevelSummary {
    int level = 0;
    int seeds = 0;   // seeds that reached the level
    int passed = 0;  // seeds that passed it
    double attempts = 0.0, rideSeconds = 0.0, minRideSeconds = 0.0, maxRideSeconds = 0.0;
    double jumps = 0.0, tricks = 0.0, crashes = 0.0, revives = 0.0;
    double coinsEarned = 0.0;       // mean over the seeds that reached the level
    double coinsEarnedTotal = 0.0;  // mean of each seed's coins earned from its first level up to this one
    double balance = 0.0;           // mean coin balance on leaving the level
    int skatersAffordable = 0;      // market skaters whose price is at most coinsEarnedTotal
};

class BalanceReport {
public:
    // Levels in increasing order, one row for every level any seed reached.
    static std::vector<LevelSummary> Summarise(const std::vector<LevelStats>& stats);
    // How many of the market's skaters (the free one excluded) cost at most `coins`.
    static int SkatersAffordable(double coins);
    // One header line, then one line per level; numbers with "." and at most two decimals.
    static void WriteSummaryCsv(std::ostream& out, const std::vector<LevelSummary>& rows);
    static void WriteRunsCsv(std::ostream& out, const std::vector<LevelStats>& stats);
};
