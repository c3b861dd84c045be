// vorlo-balance: the per-level summary over seeds, its CSV files, and the built tool on a few levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceReport.h"
#include "engine/Bitmap.h"
#include "support/CommandRun.h"

namespace {

// Builds one run's row from a few inputs and derives the rest, so the expected means below can be
// worked out by hand. Earned coins and balance are passed separately and need not agree with each
// other.
LevelStats Stats(uint64_t seed, int level, bool passed, double seconds, int crashes, int revives, int64_t earned,
                 int64_t balance) {
    LevelStats s;
    s.seed = seed;
    s.level = level;
    // A crash without a revive costs a fresh attempt: two crashes with one revive make 2 - 1 + 1 =
    // 2 attempts.
    s.attempts = crashes - revives + 1;
    s.passed = passed;
    s.rideSeconds = seconds;
    s.jumps = level * 2;
    // The seed is part of the number, so two seeds differ on the same level: level 1 gives 11 for
    // seed 1 and 12 for seed 2.
    s.tricks = level * 10 + static_cast<int>(seed);
    s.crashes = crashes;
    s.revives = revives;
    s.coinsEarned = earned;
    s.coinsSpent = revives * 150;
    s.balanceAfter = balance;
    return s;
}

TEST(BalanceReport, MeansOverTheSeedsThatReachedEachLevelAndEachSeedsRunningCoinTotal) {
    // Seed 1 passes 1 and 2; seed 2 passes 1 and stops on 2 after two crashes (one revived).
    const std::vector<LevelStats> stats = {
        Stats(2, 1, true, 4.0, 0, 0, 100, 600),  Stats(1, 1, true, 2.0, 0, 0, 900, 1400),
        Stats(1, 2, true, 10.0, 1, 1, 300, 1550), Stats(2, 2, false, 30.0, 2, 1, 0, 450),
        Stats(1, 3, true, 20.0, 0, 0, 1000, 2550),
    };
    // The input has seed 2 ahead of seed 1 on level 1 and behind it on level 2, so the running
    // totals have to be kept per seed.
    const std::vector<LevelSummary> rows = BalanceReport::Summarise(stats);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].seeds, 2);
    EXPECT_EQ(rows[0].passed, 2);
    EXPECT_DOUBLE_EQ(rows[0].rideSeconds, 3.0);
    EXPECT_DOUBLE_EQ(rows[0].minRideSeconds, 2.0);
    EXPECT_DOUBLE_EQ(rows[0].maxRideSeconds, 4.0);
    EXPECT_DOUBLE_EQ(rows[0].coinsEarned, 500.0);
    EXPECT_DOUBLE_EQ(rows[0].coinsEarnedTotal, 500.0);
    EXPECT_DOUBLE_EQ(rows[0].tricks, 11.5);
    // Counted from the mean total earned, 500, and not from the mean balance of 1000, which would
    // give three.
    EXPECT_EQ(rows[0].skatersAffordable, 2);  // the two 500 skaters

    EXPECT_EQ(rows[1].seeds, 2);
    EXPECT_EQ(rows[1].passed, 1);
    EXPECT_DOUBLE_EQ(rows[1].attempts, 1.5);
    // A seed that failed the level still counts in the means: (10 + 30) / 2.
    EXPECT_DOUBLE_EQ(rows[1].rideSeconds, 20.0);
    EXPECT_DOUBLE_EQ(rows[1].minRideSeconds, 10.0);
    EXPECT_DOUBLE_EQ(rows[1].maxRideSeconds, 30.0);
    EXPECT_DOUBLE_EQ(rows[1].crashes, 1.5);
    EXPECT_DOUBLE_EQ(rows[1].revives, 1.0);
    EXPECT_DOUBLE_EQ(rows[1].jumps, 4.0);
    EXPECT_DOUBLE_EQ(rows[1].coinsEarned, 150.0);
    // Seed 1 has earned 900 + 300 by now and seed 2 has 100 + 0.
    EXPECT_DOUBLE_EQ(rows[1].coinsEarnedTotal, (1200.0 + 100.0) / 2.0);  // each seed's own running total
    EXPECT_DOUBLE_EQ(rows[1].balance, 1000.0);
    EXPECT_EQ(rows[1].skatersAffordable, 2);

    EXPECT_EQ(rows[2].seeds, 1);  // only seed 1 got there
    // Seed 2 has no row for level 3, so its total drops out and 900 + 300 + 1000 stands alone.
    EXPECT_DOUBLE_EQ(rows[2].coinsEarnedTotal, 2200.0);
    EXPECT_EQ(rows[2].skatersAffordable, 4);  // 500, 500, 1000, 2000
}

// The cases sit on both sides of a price: reaching it exactly counts, a cent less does not. Each
// skater is held against the whole sum, so 1000 coins count three skaters although those cost 2000
// together.
TEST(BalanceReport, SkatersAffordableCountsThePaidSkatersUpToTheCoins) {
    const std::pair<double, int> cases[] = {{0, 0},     {499.99, 0}, {500, 2},     {999, 2},     {1000, 3},
                                            {2999, 4},  {3000, 5},   {14999, 10},  {15000, 11},  {1e9, 11}};
    for (const auto& [coins, count] : cases) EXPECT_EQ(BalanceReport::SkatersAffordable(coins), count) << coins;
}

TEST(BalanceReport, TheCsvFilesHoldOneHeaderAndOneLinePerRow) {
    const std::vector<LevelStats> stats = {Stats(7, 5, true, 12.345, 1, 1, 250, 600),
                                           Stats(7, 7, false, 0.5, 3, 0, 0, 600)};
    std::ostringstream runs;
    BalanceReport::WriteRunsCsv(runs, stats);
    // Times are rounded to two decimals without padding zeros, so 0.5 stays 0.5, and passed is
    // written as 1 or 0.
    EXPECT_EQ(runs.str(),
              "seed,level,attempts,passed,ride_seconds,jumps,tricks,crashes,revives,coins_earned,coins_spent,"
              "coin_balance\n"
              "7,5,1,1,12.35,10,57,1,1,250,150,600\n"
              "7,7,4,0,0.5,14,77,3,0,0,0,600\n");
    std::ostringstream summary;
    BalanceReport::WriteSummaryCsv(summary, BalanceReport::Summarise(stats));
    // Level 6 was not played and gets no line. Level 7 earned nothing but still shows the 250
    // carried over from level 5, and no skater is affordable because 250 is below 500, whatever
    // the balance of 600.
    EXPECT_EQ(summary.str(),
              "level,map,episode,seeds,passed,attempts,ride_seconds,ride_seconds_min,ride_seconds_max,jumps,tricks,"
              "crashes,revives,coins_earned,coins_earned_total,coin_balance,skaters_affordable\n"
              "5,1,5,1,1,1,12.35,12.35,12.35,10,57,1,1,250,250,600,0\n"
              "7,2,2,1,0,4,0.5,0.5,0.5,14,77,3,0,0,250,600,0\n");
}

// Runs vorlo-balance with `arguments`; `out` holds what it wrote to standard error.
CommandResult RunTool(const std::string& arguments) {
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output alone is dropped. The other way round, both would be lost.
    return RunCommand(std::string(VORLO_BIN_DIR) + "/vorlo-balance " + arguments + " 2>&1 >/dev/null");
}

// A final newline adds no empty entry, so the size is the number of lines written; a file that
// cannot be opened gives none.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BalanceTool, PlaysAFewLevelsOverTwoSeedsAndWritesTheReportWithProgress) {
    if (!std::filesystem::exists(std::filesystem::path(VORLO_BIN_DIR) / "vorlo-balance")) GTEST_SKIP() << "not built";
    // The process id keeps test processes running at the same time out of each other's folder, and
    // the removal clears what an earlier run may have left.
    const auto out = std::filesystem::temp_directory_path() / ("vorlo-balance-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    const CommandResult run = RunTool("--levels 2-3 --seeds 2 --first-seed 5 --out '" + out.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("seed 1/2  level 2 (1/2)  0%"), std::string::npos) << run.out;
    // Three of the four plays are done here, yet 71% is expected and not 75%, so progress is no
    // plain count of plays.
    EXPECT_NE(run.out.find("seed 2/2  level 3 (2/2)  71%"), std::string::npos) << run.out;

    const auto summary = Lines(out / "balance.csv");
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1].rfind("2,1,2,2,2,", 0), 0u) << summary[1];  // level 2: map 1, episode 2, both seeds pass
    EXPECT_EQ(summary[2].rfind("3,1,3,2,2,", 0), 0u) << summary[2];
    const auto runs = Lines(out / "balance-runs.csv");
    // One header and two seeds times two levels. The seeds are 5 and 6, written seed by seed, so
    // the last line is seed 6 on level 3.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[1].rfind("5,2,", 0), 0u);
    EXPECT_EQ(runs[4].rfind("6,3,", 0), 0u);
    const auto chart = engine::Bitmap::LoadFile(out / "balance.png");
    ASSERT_TRUE(chart.has_value());
    EXPECT_EQ(chart->Width(), 1600);
    EXPECT_EQ(chart->Height(), 2200);
    EXPECT_FALSE(std::filesystem::exists(out / ".profile"));
    std::filesystem::remove_all(out);

    // The folder was removed just above, so the check after the loop proves that a refused command
    // line creates nothing.
    for (const char* bad : {"--levels 0-3", "--levels 5-2", "--levels 1-56", "--seeds 0", "--what"}) {
        EXPECT_EQ(RunTool(std::string(bad) + " --out '" + out.string() + "'").exitCode, 2) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
