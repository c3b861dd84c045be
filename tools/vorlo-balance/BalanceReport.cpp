/*
 * Folds the raw records into one row of means per level and prints both forms as CSV. Summarise
 * groups twice: first by seed, to build a running coin total in level order, then by level, to
 * average over the seeds that have a record there. A playthrough can stop early, so later rows may
 * rest on fewer seeds than earlier ones.
 */
#include "BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "state/Global.h"

namespace {
// Prints two decimals first, so the zeros removed are always behind the point: 12.50 becomes
// "12.5" and 100.00 becomes "100", not "1". A tiny negative such as -0.001 would end as "-0" and
// is returned as "0". The point test expects a locale that uses "." as decimal sign.
std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}
}  // namespace

// Each price is compared on its own, not added up: with prices of 1000 and 2000, 2500 coins count
// as 2.
int BalanceReport::SkatersAffordable(double coins) {
    int count = 0;
    for (int price : Global::skaterPrices) count += price > 0 && price <= coins ? 1 : 0;
    return count;
}

std::vector<LevelSummary> BalanceReport::Summarise(const std::vector<LevelStats>& stats) {
    // Each seed's running total of coins earned, level by level.
    std::map<uint64_t, std::map<int, const LevelStats*>> bySeed;
    // Stores pointers into stats, which must stay unchanged until the rows are built. If a seed
    // has two records for one level, the later one replaces the earlier.
    for (const LevelStats& s : stats) bySeed[s.seed][s.level] = &s;
    std::map<int, std::vector<std::pair<const LevelStats*, double>>> byLevel;
    for (const auto& [seed, levels] : bySeed) {
        double total = 0.0;
        // The map hands out levels in increasing order, which the running total needs: earnings of
        // 100, 50 and 0 give totals of 100, 150 and 150.
        for (const auto& [level, s] : levels) {
            total += static_cast<double>(s->coinsEarned);
            byLevel[level].push_back({s, total});
        }
    }
    std::vector<LevelSummary> rows;
    for (const auto& [level, entries] : byLevel) {
        LevelSummary row;
        row.level = level;
        row.seeds = static_cast<int>(entries.size());
        // A level is listed only once it has an entry, so front() is valid and the divisor below
        // is not zero. Starting from the first entry matters, because the default 0 would win
        // every minimum.
        row.minRideSeconds = entries.front().first->rideSeconds;
        row.maxRideSeconds = row.minRideSeconds;
        for (const auto& [s, total] : entries) {
            row.passed += s->passed ? 1 : 0;
            row.attempts += s->attempts;
            row.rideSeconds += s->rideSeconds;
            row.minRideSeconds = std::min(row.minRideSeconds, s->rideSeconds);
            row.maxRideSeconds = std::max(row.maxRideSeconds, s->rideSeconds);
            row.jumps += s->jumps;
            row.tricks += s->tricks;
            row.crashes += s->crashes;
            row.revives += s->revives;
            row.coinsEarned += static_cast<double>(s->coinsEarned);
            row.coinsEarnedTotal += total;
            row.balance += static_cast<double>(s->balanceAfter);
        }
        // Up to here these fields hold sums. The passed count, minimum and maximum are left out on
        // purpose of the division.
        const double n = row.seeds;
        for (double* mean : {&row.attempts, &row.rideSeconds, &row.jumps, &row.tricks, &row.crashes, &row.revives,
                             &row.coinsEarned, &row.coinsEarnedTotal, &row.balance}) {
            *mean /= n;
        }
        // Has to follow the division, since it works on the mean total and not on the sum.
        row.skatersAffordable = SkatersAffordable(row.coinsEarnedTotal);
        rows.push_back(row);
    }
    return rows;
}

void BalanceReport::WriteSummaryCsv(std::ostream& out, const std::vector<LevelSummary>& rows) {
    out << "level,map,episode,seeds,passed,attempts,ride_seconds,ride_seconds_min,ride_seconds_max,jumps,tricks,"
           "crashes,revives,coins_earned,coins_earned_total,coin_balance,skaters_affordable\n";
    for (const LevelSummary& r : rows) {
        // Levels count from 1: level episodeCount is the last episode of map 1, and the next level
        // is episode 1 of map 2.
        const int map = (r.level - 1) / Global::episodeCount + 1;
        const int episode = (r.level - 1) % Global::episodeCount + 1;
        out << r.level << ',' << map << ',' << episode << ',' << r.seeds << ',' << r.passed << ','
            << Number(r.attempts) << ',' << Number(r.rideSeconds) << ',' << Number(r.minRideSeconds) << ','
            << Number(r.maxRideSeconds) << ',' << Number(r.jumps) << ',' << Number(r.tricks) << ','
            << Number(r.crashes) << ',' << Number(r.revives) << ',' << Number(r.coinsEarned) << ','
            << Number(r.coinsEarnedTotal) << ',' << Number(r.balance) << ',' << r.skatersAffordable << '\n';
    }
}

// Keeps the order of stats and averages nothing; only the riding time has decimals to format.
void BalanceReport::WriteRunsCsv(std::ostream& out, const std::vector<LevelStats>& stats) {
    out << "seed,level,attempts,passed,ride_seconds,jumps,tricks,crashes,revives,coins_earned,coins_spent,"
           "coin_balance\n";
    for (const LevelStats& s : stats) {
        out << s.seed << ',' << s.level << ',' << s.attempts << ',' << (s.passed ? 1 : 0) << ','
            << Number(s.rideSeconds) << ',' << s.jumps << ',' << s.tricks << ',' << s.crashes << ',' << s.revives
            << ',' << s.coinsEarned << ',' << s.coinsSpent << ',' << s.balanceAfter << '\n';
    }
}
