#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/CommandRun.h"
#include "support/WholeFile.h"

// The built game on a data folder whose disk refuses changes: a read-only folder and a full disk. Each is made
// in a mount namespace of its own (a read-only bind mount, a tiny memory file system), so nothing outside the
// test's folder is touched; where such namespaces cannot be made, the tests are skipped.
namespace {
namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class DataFolderFaults : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("vorlo-faults-" + std::to_string(::getpid()));
    fs::path data = folder / "data";
    const std::string bin = VORLO_BIN_DIR;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(data);
        if (std::system("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no mount namespace here (needs root or user namespaces)";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }

    std::string Game(const std::string& arguments) const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(bin + "/vorlo") + " --data-dir " + ShellQuote(data.string()) +
               " " + arguments;
    }
    std::string Profile() const { return ShellQuote(bin + "/vorlo-prefs") + " --data-dir " + ShellQuote(data.string()) + " list"; }

    // Runs `script` (sh) in a mount namespace of its own; stdout and stderr of the game go to out.txt, err.txt.
    int InNamespace(const std::string& script) const {
        const std::string command = "unshare -m sh -c " + ShellQuote("set -e; " + script);
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The tutorial and two levels played on a normal folder: the stored profile the faulty runs must keep.
    std::string PlayTwoLevels() {
        const std::string command = Game("--headless --autoplay --runs 3 --seed 5") + " > /dev/null 2>&1 && " +
                                    Profile() + " > " + ShellQuote((folder / "before.txt").string());
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadWholeFile(folder / "before.txt");
    }
};

// A read-only data folder: the stored profile is shown and played on (the bot starts from the stored level, the
// trophies add up from the stored total), the player is told once, and the folder is left exactly as it was.
TEST_F(DataFolderFaults, AReadOnlyFolderShowsTheStoredProfileAndLosesNothing) {
    const std::string before = PlayTwoLevels();
    ASSERT_NE(before.find("level=3"), std::string::npos) << before;
    const std::string bytes = ReadWholeFile(data / "prefs.db");

    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    ASSERT_EQ(InNamespace("mount --bind " + ShellQuote(data.string()) + " " + ShellQuote(data.string()) +
                          "; mount -o remount,bind,ro " + ShellQuote(data.string()) + "; " +
                          Game("--headless --autoplay --runs 2 --seed 6") + " > " + ShellQuote(out) + " 2> " + ShellQuote(err)),
              0)
        << ReadWholeFile(err);
    const std::string log = ReadWholeFile(out), errors = ReadWholeFile(err);
    EXPECT_EQ(Count(errors, "showing what it holds"), 1u) << errors;
    EXPECT_EQ(Count(log, "#AutoplayBot: Run ended"), 2u) << "the game plays on";
    // The first trophy total the hub reports is the stored one plus this run's, not a fresh profile's.
    const std::string stored = before.substr(before.find("tTrp=") + 5, before.find('\n', before.find("tTrp=")) -
                                                                          before.find("tTrp=") - 5);
    const size_t report = log.find("UpdateScoreboard");
    ASSERT_NE(report, std::string::npos) << log;
    const size_t digits = log.find_first_of("0123456789", report);
    ASSERT_NE(digits, std::string::npos) << log;
    EXPECT_GT(std::stoll(log.substr(digits)), std::stoll(stored)) << log;

    ASSERT_EQ(std::system((Profile() + " > " + ShellQuote((folder / "after.txt").string())).c_str()), 0);
    EXPECT_EQ(ReadWholeFile(folder / "after.txt"), before);
    EXPECT_TRUE(ReadWholeFile(data / "prefs.db") == bytes) << "the file is untouched";
}

// A full disk during play: whatever the store held before is still there afterwards, the game plays on, and the
// player hears of it once.
TEST_F(DataFolderFaults, AFullDiskLosesNothingAlreadyStored) {
    const std::string before = PlayTwoLevels();
    const fs::path saved = folder / "saved";
    fs::create_directories(saved);
    fs::copy(data, saved, fs::copy_options::recursive);

    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    const std::string d = ShellQuote(data.string());
    // A 512 KiB file system holding the profile, filled up but for 40 KiB: the store opens, and the disk is
    // full after a few writes of the play.
    ASSERT_EQ(InNamespace("mount -t tmpfs -o size=512k tmpfs " + d + "; cp -a " + ShellQuote(saved.string()) + "/. " + d +
                          "; dd if=/dev/zero of=" + d + "/filler bs=4k 2>/dev/null || true; truncate -s -40K " + d +
                          "/filler; " + Game("--headless --autoplay --runs 2 --seed 6") + " > " + ShellQuote(out) + " 2> " +
                          ShellQuote(err) + "; rm " + d + "/filler; " + Profile() + " > " +
                          ShellQuote((folder / "after.txt").string())),
              0)
        << ReadWholeFile(err);
    const std::string log = ReadWholeFile(out), errors = ReadWholeFile(err);
    EXPECT_EQ(Count(log, "#AutoplayBot: Run ended"), 2u) << errors;
    EXPECT_NE(errors.find("#SettingsStore: write failed: database or disk is full"), std::string::npos)
        << "the refused writes are logged\n" << errors;
    // Every key stored before is still there with at least its value (progress can only have been added
    // by the writes that still fitted, never lost).
    const std::string after = ReadWholeFile(folder / "after.txt");
    for (const char* key : {"level=", "tTrp=", "username="}) {
        const size_t a = before.find(key), b = after.find(key);
        ASSERT_NE(b, std::string::npos) << key << "\n" << after;
        if (std::string(key) == "username=") {
            EXPECT_EQ(after.substr(b, after.find('\n', b) - b), before.substr(a, before.find('\n', a) - a));
        } else {
            EXPECT_GE(std::stoll(after.substr(b + std::string(key).size())),
                      std::stoll(before.substr(a + std::string(key).size())))
                << key;
        }
    }
}

// A purchase the full disk refuses: the coins and the skater are one change, so the disk never holds the one
// without the other, and the player, who sees both at once, keeps both: the game writes them when the disk has
// room again, during play, without any further change. The disk is filled while the market waits on a skater, so
// the purchase is what the disk refuses.
//
// The game is held at chosen points of its script while the disk is changed and looked at: a headless game goes
// through hundreds of game seconds in a tenth of a real one, so no wait of the script outlasts a busy machine's
// shell. A hold is a pair of screenshots into named pipes: the game writes the first while the shell reads it,
// which tells the shell the game is there, then waits to open the second until the shell reads that too.
TEST_F(DataFolderFaults, APurchaseOnAFullDiskIsKeptWholeAndSavedWhenTheDiskHasRoom) {
    const fs::path saved = folder / "saved";
    ASSERT_EQ(std::system((ShellQuote(bin + "/vorlo-prefs") + " --data-dir " + ShellQuote(saved.string()) +
                           " set tutorial 1 > /dev/null")
                              .c_str()),
              0);
    const char* holds[] = {"market", "refused", "saving"};
    for (const char* hold : holds) {
        for (const char* side : {".at", ".go"}) {
            const fs::path pipe = folder / (std::string(hold) + side);
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
        }
    }
    // The screenshots are taken at the end of the frame their commands start in: the wait after them keeps the
    // next command from acting in the frame the game is held in.
    auto hold = [&](const std::string& name) {
        return "screenshot " + (folder / (name + ".at")).string() + "\nscreenshot " +
               (folder / (name + ".go")).string() + "\nwait 0.5\n";
    };
    const std::string script = "wait 0.5\n"
                               "click MarketButton\n"
                               "click MarketCard1\n"
                               "wait 0.5\n" +
                               hold("market") +  // the disk fills up
                               "click BuyButton\n"
                               "wait 0.5\n"
                               "click InfoOkButton\n"  // the player is told the progress cannot be saved
                               "wait 0.5\n" +
                               hold("refused") +  // the disk has room again
                               hold("saving") +   // the game has played on: the disk is looked at
                               "quit\n";
    std::ofstream(folder / "buy.txt") << script;
    const std::string d = ShellQuote(data.string()), out = ShellQuote((folder / "out.txt").string()),
                      err = ShellQuote((folder / "err.txt").string());
    auto profile = [&](const char* name) { return Profile() + " > " + ShellQuote((folder / name).string()) + "; "; };
    // `at NAME` returns once the game is held there, `go NAME` lets it go on; a game that never gets there (it
    // ended, or failed its script) fails the test within a minute.
    const std::string pipes = ShellQuote(folder.string());
    const std::string gates = "at() { timeout 60 cat " + pipes + "/$1.at > /dev/null || exit 9; }; go() { timeout 60 cat " +
                              pipes + "/$1.go > /dev/null || exit 9; }; ";
    // Unsaved changes are tried again at most every retrySeconds (5 s) of real time: held longer than that after
    // the refusal, the game tries again in its first frame after the hold.
    ASSERT_EQ(InNamespace(gates + "mount -t tmpfs -o size=512k tmpfs " + d + "; cp -a " + ShellQuote(saved.string()) + "/. " +
                          d + "; " + Game("--headless --seed 6 --consent no --script " +
                                          ShellQuote((folder / "buy.txt").string())) +
                          " > " + out + " 2> " + err + " & game=$!; at market; dd if=/dev/zero of=" + d +
                          "/filler bs=4k 2>/dev/null || true; go market; at refused; " + profile("full.txt") + "rm " + d +
                          "/filler; sleep 5.5; go refused; at saving; " + profile("room.txt") + "go saving; wait $game; " +
                          profile("after.txt")),
              0)
        << ReadWholeFile(folder / "err.txt") << ReadWholeFile(folder / "out.txt");
    const std::string log = ReadWholeFile(folder / "out.txt"), errors = ReadWholeFile(folder / "err.txt");
    EXPECT_NE(errors.find("#SettingsStore: write failed: database or disk is full"), std::string::npos) << errors;
    // The refused purchase is saved once, both halves in one go, while the game plays on.
    const size_t savedAt = log.find("#SettingsStore: saved 2 changes kept since the disk refused them");
    EXPECT_EQ(Count(log, "changes kept since the disk refused them"), 1u) << log;
    EXPECT_LT(savedAt, log.find("saving.at")) << "saved before the disk was looked at\n" << log;
    auto value = [](const std::string& listing, const std::string& key) {
        const size_t at = listing.find("\n" + key + "=");
        if (at == std::string::npos) return std::string("(none)");
        const size_t start = at + key.size() + 2;
        return listing.substr(start, listing.find('\n', start) - start);
    };
    const std::string full = "\n" + ReadWholeFile(folder / "full.txt"), room = "\n" + ReadWholeFile(folder / "room.txt"),
                      after = "\n" + ReadWholeFile(folder / "after.txt");
    // While the disk is full, neither half of the purchase is on it.
    EXPECT_EQ(value(full, "coin"), "(none)") << full;
    EXPECT_EQ(value(full, "skates"), "(none)") << full;
    // With room again, the game saves both while it plays, and they stay.
    for (const std::string& listing : {room, after}) {
        EXPECT_EQ(value(listing, "coin"), "0") << listing;
        EXPECT_EQ(value(listing, "skates"), "{\"items\":[0,1]}") << listing;
    }
}

}  // namespace
