// vorlo-balance: the bot plays levels over several seeds headless and writes the level balance report.
//
//   vorlo-balance [--levels A-B] [--seeds N] [--first-seed S] [--max-attempts K] [--out DIR] [--quiet]
//
// Writes DIR/balance.csv (one row per level: means over the seeds), DIR/balance-runs.csv (one row per seed
// and level) and DIR/balance.png (the chart). Progress goes to stderr. Exit codes: 0 done, 1 nothing could
// be written, 2 bad command line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "BalanceChart.h"
#include "BalancePlayer.h"
#include "BalanceReport.h"
#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "state/FixCultureRuntime.h"
#include "state/Global.h"

namespace {
constexpr const char* usage =
    "usage: vorlo-balance [--levels A-B] [--seeds N] [--first-seed S] [--max-attempts K] [--out DIR] [--quiet]\n"
    "  --levels A-B      levels to play, 1 to 55 (default 1-55)\n"
    "  --seeds N         playthroughs, one per seed (default 5)\n"
    "  --first-seed S    the first seed; the others follow it (default 1)\n"
    "  --max-attempts K  runs the bot may take on one level before the playthrough stops there (default 10)\n"
    "  --out DIR         where balance.csv, balance-runs.csv and balance.png go (default balance)\n"
    "  --quiet           no progress\n";

// Returns the exit code for a bad command line, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "vorlo-balance: " << message << "\n" << usage;
    return 2;
}

// Rounds to the nearest second and does not split off hours: 75.6 gives "1:16" and 3700 gives
// "61:40".
std::string Clock(double seconds) {
    const int s = static_cast<int>(seconds + 0.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", s / 60, s % 60);
    return buffer;
}
}  // namespace

int main(int argc, char** argv) {
    FixCultureRuntime::FixCulture();
    int firstLevel = 1, lastLevel = Global::maxLevel, seeds = 5, maxAttempts = 10;
    uint64_t firstSeed = 1;
    std::filesystem::path out = "balance";
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as a flag.
        // Call it once per flag; it returns nothing when the command line ends there.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (flag == "--help") {
            std::cout << usage;
            return 0;
        } else if (flag == "--quiet") {
            quiet = true;
        } else if (flag == "--levels") {
            auto v = value();
            // Without a dash the whole text is parsed and serves as both ends, so "7" plays level
            // 7 alone, while "3-9" gives 3 and 9.
            const size_t dash = v ? v->find('-') : std::string::npos;
            auto a = v ? engine::NumberText::ParseInt32(v->substr(0, dash)) : std::nullopt;
            auto b = dash == std::string::npos ? a : engine::NumberText::ParseInt32(v->substr(dash + 1));
            if (!a || !b || *a < 1 || *b > Global::maxLevel || *a > *b) {
                return Fail("--levels needs A-B with 1 <= A <= B <= " + std::to_string(Global::maxLevel));
            }
            firstLevel = *a;
            lastLevel = *b;
        } else if (flag == "--seeds" || flag == "--max-attempts" || flag == "--first-seed") {
            auto v = value();
            auto n = v ? engine::NumberText::ParseInt32(*v) : std::nullopt;
            // Zero is accepted as a first seed, but at least one playthrough and one attempt are
            // required.
            if (!n || *n < (flag == "--first-seed" ? 0 : 1)) return Fail(flag + " needs a whole number");
            if (flag == "--seeds") {
                seeds = *n;
            } else if (flag == "--max-attempts") {
                maxAttempts = *n;
            } else {
                firstSeed = static_cast<uint64_t>(*n);
            }
        } else if (flag == "--out") {
            auto v = value();
            if (!v || v->empty()) return Fail("--out needs a folder");
            out = *v;
        } else {
            return Fail("unknown argument '" + flag + "'");
        }
    }

    engine::DataFolders::SetAssets(VORLO_ASSET_DIR_DEFAULT);
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});  // the game's log is not the report
    // Decides how progress is shown: one line rewritten in place on a terminal, separate lines
    // when stderr goes to a file or pipe.
    const bool tty = isatty(STDERR_FILENO) != 0;
    const int levelCount = lastLevel - firstLevel + 1;
    // A steady clock, so a change of the system time cannot distort the elapsed and remaining
    // times.
    const auto started = std::chrono::steady_clock::now();
    std::vector<LevelStats> stats;
    for (int s = 0; s < seeds; ++s) {
        BalancePlayer::Options options;
        // Seeds are consecutive: a first seed of 10 with three playthroughs gives 10, 11 and 12.
        options.seed = firstSeed + static_cast<uint64_t>(s);
        options.firstLevel = firstLevel;
        options.lastLevel = lastLevel;
        options.maxAttempts = maxAttempts;
        // The playthroughs share this folder one after the other, which works because Play empties
        // it at its start.
        options.dataDir = out / ".profile";
        // A level's riding time grows with its finish altitude (level x 10 + 10 m): progress counts that.
        auto weight = [](int level) { return level * 10.0 + 10.0; };
        // The weight of one whole playthrough: levels 1 to 3 give 20 + 30 + 40 = 90.
        double seedWeight = 0.0;
        for (int l = firstLevel; l <= lastLevel; ++l) seedWeight += weight(l);
        auto progress = [&](int level, int attempt) {
            if (quiet) return;
            double before = 0.0;
            for (int l = firstLevel; l < level; ++l) before += weight(l);
            // Counts finished seeds and the levels before this one; the level being played adds
            // nothing yet. On level 3 of the second of two seeds over levels 1 to 3 this is (90 +
            // 50) / 180, shown as 77%.
            const double done = (s * seedWeight + before) / (seeds * seedWeight);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // The remaining time assumes the same pace: 60 seconds at a share of 0.25 leaves 60 /
            // 0.25 - 60 = 180, shown as "3:00". Up to 2 percent no estimate is given, which also
            // avoids dividing by zero at the very first level.
            std::string line = "seed " + std::to_string(s + 1) + "/" + std::to_string(seeds) + "  level " +
                               std::to_string(level) + " (" + std::to_string(level - firstLevel + 1) + "/" +
                               std::to_string(levelCount) + ")" +
                               (attempt > 1 ? ", attempt " + std::to_string(attempt) : std::string()) + "  " +
                               std::to_string(static_cast<int>(done * 100.0)) + "%  " + Clock(elapsed) +
                               (done > 0.02 ? " elapsed, ~" + Clock(elapsed / done - elapsed) + " left" : " elapsed");
            if (tty) {
                // Returns to the start of the line and erases it, so a shorter text leaves no
                // remains of a longer one.
                std::cerr << "\r\033[K" << line << std::flush;
            } else {
                std::cerr << line << "\n";
            }
        };
        // Blocks until the playthrough has ended and calls progress from inside, so the locals
        // captured by reference are still alive.
        std::vector<LevelStats> played = BalancePlayer::Play(options, progress);
        // Play opens a new level only after a pass, so just the last record can be unpassed, and
        // that means the playthrough stopped early. The empty test has to come before back().
        if (!quiet && !played.empty() && !played.back().passed) {
            std::cerr << (tty ? "\r\033[K" : "") << "seed " << options.seed << ": stopped at level "
                      << played.back().level << " after " << played.back().attempts << " attempts\n";
        }
        stats.insert(stats.end(), played.begin(), played.end());
    }
    std::error_code ec;
    // Done after the last seed, since every playthrough works in this folder. An error is ignored,
    // as the report does not depend on it.
    std::filesystem::remove_all(out / ".profile", ec);
    if (!quiet && tty) std::cerr << "\r\033[K";

    const std::vector<LevelSummary> rows = BalanceReport::Summarise(stats);
    // The streams below do not create folders, so this has to come first. A failure is not checked
    // here; it shows when the files cannot be opened.
    std::filesystem::create_directories(out, ec);
    std::ofstream summary(out / "balance.csv");
    BalanceReport::WriteSummaryCsv(summary, rows);
    std::ofstream runs(out / "balance-runs.csv");
    BalanceReport::WriteRunsCsv(runs, stats);
    std::string error;
    // The heading gets the number of seeds asked for, even when fewer of them reached the later
    // levels.
    const bool charted = BalanceChart::Save(rows, seeds, std::filesystem::path(VORLO_ASSET_DIR_DEFAULT) / "fonts",
                                            out / "balance.png", error);
    // A stream that failed to open stays failed and ignores what is written to it, so testing
    // after the writes covers both cases. The chart's own message is preferred; an empty one means
    // that a CSV file was the cause.
    if (!summary || !runs || !charted) {
        std::cerr << "vorlo-balance: " << (error.empty() ? "cannot write to " + out.string() : error) << "\n";
        return 1;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!quiet) {
        std::cerr << "vorlo-balance: " << rows.size() << " levels, " << seeds << " seeds in " << Clock(elapsed)
                  << ": " << (out / "balance.csv").string() << ", " << (out / "balance.png").string() << "\n";
    }
    return 0;
}
