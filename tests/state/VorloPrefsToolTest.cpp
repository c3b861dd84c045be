/*
 * Runs the vorlo-prefs program through a shell and checks its output and exit codes. The fixture
 * gives each test an empty data folder and a ready --data-dir option, which the tests put before
 * the command. State passes from one run to the next only through that folder. Exit code 0 means
 * success, 1 a missing key and 2 bad usage.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/CommandRun.h"

namespace fs = std::filesystem;

namespace {
// Runs vorlo-prefs with `arguments` (already shell-quoted); stderr is discarded.
CommandResult RunTool(const std::string& arguments) {
    return RunCommand(std::string(VORLO_BIN_DIR) + "/vorlo-prefs " + arguments + " 2>/dev/null");
}

class VorloPrefsTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, here with
        // an empty path.
        if (!fs::exists(fs::path(VORLO_BIN_DIR) / "vorlo-prefs")) GTEST_SKIP() << "vorlo-prefs is not built";
        // The process id keeps test processes running at the same time apart.
        folder = fs::temp_directory_path() / ("vorlo-prefs-tool-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        dataDir = "--data-dir '" + folder.string() + "' ";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::string dataDir;
};
}  // namespace

TEST_F(VorloPrefsTool, ProfileOfAnEmptyFolderIsTheFreshInstall) {
    CommandResult result = RunTool(dataDir + "profile");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "socialUserID=\nuserID=\nskates={\"items\":[0]}\nbestAlt={\"items\":[]}\nmusic=1\nsound=1\nlevel=1\ntutorial=0\n"
              "rateUsClicked=0\nvibration=1\nadsRemoved=0\nusername=\ncoin=500\ntotalTrophy=0\nskater=0\n"
              "spin=0\nclientLanguage=en\n");
    // Both language codes have two letters, so the outputs are equally long and the last three
    // characters are the code and the newline.
    EXPECT_EQ(RunTool(dataDir + "--lang tr profile").out.substr(result.out.size() - 3), "tr\n");
}

TEST_F(VorloPrefsTool, EditsTheStoreTheGameReads) {
    EXPECT_EQ(RunTool(dataDir + "set coin 1234").exitCode, 0);
    EXPECT_EQ(RunTool(dataDir + "set tTrp 77").exitCode, 0);
    // The single quotes keep the shell from changing the JSON's braces and double quotes.
    EXPECT_EQ(RunTool(dataDir + "set skates '{\"items\":[0,5]}'").exitCode, 0);
    CommandResult get = RunTool(dataDir + "get coin");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "1234\n");
    // The list shows stored keys, in order, so tTrp appears here while the profile calls the same
    // value totalTrophy.
    EXPECT_EQ(RunTool(dataDir + "list").out, "coin=1234\nskates={\"items\":[0,5]}\ntTrp=77\n");
    CommandResult profile = RunTool(dataDir + "profile");
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(profile.out.find("\nskates={\"items\":[0,5]}\n"), std::string::npos);
    EXPECT_NE(profile.out.find("\ncoin=1234\ntotalTrophy=77\n"), std::string::npos);

    EXPECT_EQ(RunTool(dataDir + "delete coin").exitCode, 0);
    CommandResult absent = RunTool(dataDir + "get coin");
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.out, "");
}

TEST_F(VorloPrefsTool, EncryptAndDecryptShowTheStoredForm) {
    CommandResult encrypted = RunTool("encrypt coin");
    EXPECT_EQ(encrypted.exitCode, 0);
    // A fixed text is expected, so encrypting the same word must give the same result on every
    // run.
    EXPECT_EQ(encrypted.out, "UGVwcGVyTWludENvYXN0ksGG0HlV9VE=\n");
    EXPECT_EQ(RunTool("decrypt UGVwcGVyTWludENvYXN0ksGG0HlV9VE=").out, "coin\n");
}

TEST_F(VorloPrefsTool, BadUsageExitsWithTwo) {
    // In turn: no command, an unknown one, a missing key, a missing value, a surplus argument, an
    // option without its value and an unknown option.
    for (const char* arguments : {"", "frobnicate", "get", "set coin", "list extra", "--data-dir", "--bogus list"})
        EXPECT_EQ(RunTool(arguments).exitCode, 2) << arguments;
}
