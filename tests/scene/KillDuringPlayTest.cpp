#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/SettingsStore.h"
#include "state/Global.h"
#include "state/SecuredPrefs.h"
#include "support/WholeFile.h"

extern char** environ;

// The built game played by its bot and killed with SIGKILL at random moments, again and again on one data folder.
// After every kill the store must be a sound database of ours (never moved aside), progress never goes back
// (level, lifetime trophies, owned skaters), coins are never negative, and no write the game acknowledged is
// lost: every trophy total the hub reported (it reports only what the store gave back after the write) is still
// there. VORLO_KILLS sets the number of kills (default 30).
namespace {
namespace fs = std::filesystem;

// The largest trophy total the log shows as reported to the leaderboard (each comes after its durable write).
long long LastReportedTotal(const std::string& log) {
    long long best = -1;
    for (size_t at = log.find("UpdateScoreboard"); at != std::string::npos; at = log.find("UpdateScoreboard", at + 1)) {
        const size_t end = log.find('\n', at);
        if (end == std::string::npos) break;  // a line cut by the kill proves nothing
        const size_t digits = log.find_first_of("0123456789", at);
        if (digits < end) best = std::max(best, std::stoll(log.substr(digits)));
    }
    return best;
}

struct Profile {
    int level = 0;
    int64_t coin = 0;
    int64_t totalTrophy = 0;
    std::set<int> skates;
};

TEST(KillDuringPlay, NoKillLosesProgressOrAnAcknowledgedWrite) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-kills-" + std::to_string(::getpid()));
    const fs::path data = folder / "data";
    fs::remove_all(folder);
    fs::create_directories(data);
    const std::string game = std::string(VORLO_BIN_DIR) + "/vorlo";
    const char* wanted = std::getenv("VORLO_KILLS");
    const int kills = wanted ? std::max(1, std::atoi(wanted)) : 30;
    std::mt19937 random(16);
    std::uniform_int_distribution<int> lifeMs(150, 2500);

    Profile last;
    long long acknowledged = -1;
    int survived = 0, lost = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const std::string seed = std::to_string(100 + kill);
        const fs::path out = folder / "out.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {game, "--headless", "--autoplay", "--seed", seed, "--data-dir", data.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before the kill";
        const std::string log = ReadWholeFile(out);
        acknowledged = std::max(acknowledged, LastReportedTotal(log));
        int passes = 0;
        for (size_t at = log.find("Player has passed the episode"); at != std::string::npos;
             at = log.find("Player has passed the episode", at + 1))
            ++passes;

        // Killed before the game made its store: nothing can have been stored yet.
        if (!fs::exists(data / "prefs.db")) {
            EXPECT_EQ(last.totalTrophy, 0) << "the store disappeared";
            if (!HasFailure()) ++survived;
            continue;
        }
        // The store is whole and ours: an integrity check, and nothing was moved aside.
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2((data / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (opened != SQLITE_OK) sqlite3_close(db);
        ASSERT_EQ(opened, SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
        for (const auto& entry : fs::directory_iterator(data))
            ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

        engine::SettingsStore::OpenCurrent(data / "prefs.db");
        Profile now;
        now.level = Global::level();
        now.coin = Global::coin();
        now.totalTrophy = Global::totalTrophy();
        for (int id : Global::skates().items) now.skates.insert(id);
        const std::string storedCoin = SecuredPrefs::GetString("coin");
        engine::SettingsStore::CloseCurrent();
        Global::ResetForTests();

        EXPECT_TRUE(storedCoin.empty() || storedCoin[0] != '-') << "coins stored negative: " << storedCoin;
        // Passing level 55 goes back to 1 by design: a lower level is only right when this life passed enough
        // levels to wrap around to it.
        if (now.level < last.level) {
            EXPECT_GE(passes, Global::maxLevel - last.level + now.level)
                << "level " << last.level << " went back to " << now.level << " after " << passes << " passes";
        }
        EXPECT_GE(now.totalTrophy, last.totalTrophy);
        for (int id : last.skates) EXPECT_TRUE(now.skates.count(id)) << "skater " << id << " no longer owned";
        if (acknowledged >= 0 && now.totalTrophy < acknowledged) {
            ++lost;
            ADD_FAILURE() << "the hub reported " << acknowledged << " trophies, the store holds " << now.totalTrophy;
        }
        if (!HasFailure()) ++survived;
        last = now;
    }
    std::cout << "kills: " << kills << ", survived: " << survived << ", acknowledged writes lost: " << lost
              << ", level reached: " << last.level << ", trophies: " << last.totalTrophy << "\n";
    EXPECT_GT(last.totalTrophy, 0) << "the bot made progress between the kills";
    if (!HasFailure()) fs::remove_all(folder);
}

// The two moments where one press spends and pays: a turn of the prize wheel (a spin for coins) and a purchase
// (coins for a skater). Each life starts from a known profile, plays a script to the press, and is killed
// once the game has logged it, at a random point of what follows (the wheel turns for 2.5 s of game time; every
// frame is drawn so that this takes real time). Either both halves are stored or neither, and a restart on the
// killed profile pays nothing again.
struct PressLife {
    const char* name;
    const char* script;
    const char* pressLog;  // logged when the press acts, just before its write
    int maxDelayMs;        // the kill comes this long after the log line at most
};

// Runs the game on `data` with `script` until `pressLog` shows in its output, then kills it after `delayMs`.
// Returns the output; empty when the line never came.
std::string KillAfter(const fs::path& folder, const fs::path& data, const PressLife& life, int delayMs) {
    const std::string game = std::string(VORLO_BIN_DIR) + "/vorlo";
    const fs::path scriptFile = folder / "script.txt";
    std::ofstream(scriptFile) << life.script;
    const fs::path out = folder / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {game, "--headless", "--draw-every-frame", "--seed", "5",
                                     "--consent", "no", "--script", scriptFile.string(), "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) return {};
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        seen = ReadWholeFile(out).find(life.pressLog) != std::string::npos;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int status = 0;
        if (!seen && ::waitpid(pid, &status, WNOHANG) == pid) return {};  // ended without pressing
    }
    if (seen) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seen ? ReadWholeFile(out) : std::string{};
}

struct Stored {
    int spin = 0;
    int64_t coin = 0;
    bool ownsSkater1 = false;
};

Stored ReadStored(const fs::path& data) {
    engine::SettingsStore::OpenCurrent(data / "prefs.db");
    Stored stored{Global::spin(), Global::coin(), false};
    for (int id : Global::skates().items) stored.ownsSkater1 = stored.ownsSkater1 || id == 1;
    engine::SettingsStore::CloseCurrent();
    Global::ResetForTests();
    return stored;
}

TEST(KillDuringPlay, AKillDuringTheWheelsTurnOrAPurchaseStoresBothHalvesOrNeither) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-press-kills-" + std::to_string(::getpid()));
    const std::string game = std::string(VORLO_BIN_DIR) + "/vorlo";
    constexpr int64_t startCoins = 1000;
    const PressLife lives[] = {
        {"wheel", "wait 1\nclick WheelButton\nwait 1\nclick SpinButton\nwait 20\n", "#SpinWheel: Index is: ", 350},
        {"purchase", "wait 1\nclick MarketButton\nwait 1\nclick MarketCard1\nwait 0.5\nclick BuyButton\nwait 20\n",
         "#Market: Buying Skater: 1", 4},
    };
    std::mt19937 random(27);
    int killedMidTurn = 0;
    for (const PressLife& life : lives) {
        const int kills = std::string(life.name) == "wheel" ? 8 : 4;
        for (int kill = 0; kill < kills; ++kill) {
            SCOPED_TRACE(std::string(life.name) + " kill " + std::to_string(kill + 1));
            const fs::path data = folder / "data";
            fs::remove_all(folder);
            fs::create_directories(data);
            engine::SettingsStore::OpenCurrent(data / "prefs.db");
            Global::SetTutorial(1);
            Global::SetSpin(1);
            Global::SetCoin(startCoins);
            engine::SettingsStore::CloseCurrent();
            Global::ResetForTests();

            const int delayMs = std::uniform_int_distribution<int>(0, life.maxDelayMs)(random);
            const std::string log = KillAfter(folder, data, life, delayMs);
            ASSERT_FALSE(log.empty()) << "the game never pressed " << life.name;
            const Stored after = ReadStored(data);
            if (std::string(life.name) == "wheel") {
                const size_t at = log.find(life.pressLog);
                const int index = std::stoi(log.substr(at + std::string(life.pressLog).size()));
                ASSERT_GE(index, 0);
                ASSERT_LE(index, 3);
                const int64_t prize = std::array<int64_t, 4>{250, 50, 25, 5000}[static_cast<size_t>(index)];
                const bool neither = after.spin == 1 && after.coin == startCoins;
                const bool both = after.spin == 0 && after.coin == startCoins + prize;
                EXPECT_TRUE(neither || both) << "spins " << after.spin << ", coins " << after.coin << " after drawing "
                                             << prize << " (killed " << delayMs << " ms after the draw)";
                if (log.find("Spin Wheel Datas Processed") == std::string::npos) ++killedMidTurn;
            } else {
                const bool neither = !after.ownsSkater1 && after.coin == startCoins;
                const bool both = after.ownsSkater1 && after.coin == startCoins - Global::skaterPrices[1];
                EXPECT_TRUE(neither || both) << "skater 1 " << (after.ownsSkater1 ? "owned" : "not owned")
                                             << ", coins " << after.coin;
            }
            // A restart on the killed profile shows it as it is and pays nothing again.
            std::string command = game + " --headless --frames 240 --consent no --data-dir '" + data.string() +
                                  "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0);
            const Stored restarted = ReadStored(data);
            EXPECT_EQ(restarted.coin, after.coin);
            EXPECT_EQ(restarted.spin, after.spin);
            EXPECT_EQ(restarted.ownsSkater1, after.ownsSkater1);
        }
    }
    std::cout << "kills during the wheel's turn: " << killedMidTurn << "\n";
    EXPECT_GT(killedMidTurn, 0) << "no kill fell inside a turn: the test proves nothing";
    if (!HasFailure()) fs::remove_all(folder);
}

}  // namespace
