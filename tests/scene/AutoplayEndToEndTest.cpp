/*
 * Runs the built game as a separate process with a temporary data folder, then judges it purely by
 * what it leaves behind. The captured output gives the order of events, the preferences tool reads
 * back the saved progress, and the analytics log shows which events were recorded. The game must
 * exit before the later steps, since they read files it has written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/WholeFile.h"

namespace {

// The built game, headless, played by its bot on a fresh profile: the run as CI and a player's machine see it,
// drawing included. A new player goes through the tutorial first (the bot's first ended run), then level 1.
TEST(AutoplayEndToEnd, TheBotPlaysTheTutorialThenPassesLevelOneInTheBuiltGame) {
    // The process id keeps simultaneous test processes apart, and clearing the folder first
    // removes leftovers from an earlier process that had the same id, so the profile starts empty.
    auto folder = std::filesystem::temp_directory_path() / ("vorlo-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string bin = VORLO_BIN_DIR;
    const std::string data = (folder / "data").string();
    // Both display variables are unset so the game cannot pick up a desktop session from the
    // environment. Two runs leave room for the tutorial and then level 1, and the quotes keep
    // paths with spaces whole.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + bin + "/vorlo' --headless --autoplay --runs 2 --seed 11 --data-dir '" +
                                data + "' > '" + (folder / "out.txt").string() + "' 2> '" + (folder / "err.txt").string() + "'";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so WEXITSTATUS means something only
    // once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(folder / "err.txt");
    std::string out = ReadWholeFile(folder / "out.txt");
    // Also protects the order check below: a missing line gives npos, the largest size_t, which
    // would count as later than the tutorial's end.
    EXPECT_NE(out.find("#ControllerPlayerSP: Single Player End. Player has passed the episode"), std::string::npos);
    const size_t tutorialEnd = out.find("#AutoplayBot: Run ended: 1");
    const size_t passed = out.find("#ControllerPlayerSP: Single Player End. Player has passed the episode");
    ASSERT_NE(tutorialEnd, std::string::npos);
    EXPECT_LT(tutorialEnd, passed) << "the tutorial comes first";
    // Needs no separate presence check, because npos is never less than a found position, so a
    // missing line fails here.
    EXPECT_LT(out.find("#ControllerPlayerTut: SetSpeed: 35.5"), tutorialEnd) << "through its steps";
    EXPECT_NE(out.find("#AutoplayBot: Run ended: 2"), std::string::npos);

    // A second program reads the level after the game has exited, so the value must have been
    // saved to disk. Passing level 1 stores 2, and the comparison includes the trailing newline.
    const std::string query = "'" + bin + "/vorlo-prefs' --data-dir '" + data + "' get level > '" +
                              (folder / "level.txt").string() + "'";
    ASSERT_EQ(std::system(query.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(folder / "level.txt"), "2\n");
    const std::string tutorialQuery = "'" + bin + "/vorlo-prefs' --data-dir '" + data + "' get tutorial > '" +
                                      (folder / "tutorial.txt").string() + "'";
    ASSERT_EQ(std::system(tutorialQuery.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(folder / "tutorial.txt"), "1\n");
    // The passed level and the tutorial's completion reached the app-events service.
    const std::string analytics = ReadWholeFile(folder / "data" / "analytics.jsonl");
    // The event carries the level just passed, 1, while the saved preference already holds 2.
    EXPECT_NE(analytics.find("\"name\":\"fb_mobile_level_achieved\",\"value\":1"), std::string::npos);
    EXPECT_NE(analytics.find("\"name\":\"fb_mobile_tutorial_completion\",\"value\":null,\"parameters\":{}"),
              std::string::npos);
    // Reached only when no ASSERT has returned early, so a failed ASSERT leaves the folder and its
    // output files in place.
    std::filesystem::remove_all(folder);
}

}  // namespace
