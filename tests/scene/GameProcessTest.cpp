#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/CommandRun.h"
#include "support/WholeFile.h"

// The built game as a process: two on one profile, and one under a file size limit.
namespace {
namespace fs = std::filesystem;

// The second refuses to start with a clear message while the first plays, and the profile is free again once the
// first has gone, even killed.
TEST(GameProcess, ASecondGameOnAProfileInUseRefusesToStartUntilTheFirstHasGone) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-lock-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string game = "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") +
                             " --headless --data-dir " + ShellQuote((folder / "data").string());
    const std::string q = ShellQuote(folder.string());
    // The first game runs until it is killed; the second starts once the first has started; the third after the
    // kill. Each line of the result is one game's exit code.
    const std::string script =
        "cd " + q + " && (" + game + " --frames 10000000 > first.txt 2>&1 & echo $! > first.pid) && "
        "for i in $(seq 600); do grep -q 'Vorlo: starting' first.txt && break; sleep 0.1; done; " +
        game + " --frames 5 > second.txt 2>&1; echo $?; kill -9 $(cat first.pid); wait 2>/dev/null; sleep 0.2; " +
        game + " --frames 5 > third.txt 2>&1; echo $?";
    const CommandResult result = RunCommand(script);
    EXPECT_EQ(result.out, "4\n0\n") << ReadWholeFile(folder / "second.txt") << ReadWholeFile(folder / "third.txt");
    const std::string second = ReadWholeFile(folder / "second.txt");
    EXPECT_NE(second.find("vorlo: the profile in " + (folder / "data").string() +
                          " is in use by another Vorlo; close that one first"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("#Vorlo: starting"), std::string::npos) << "refused before anything else";
    if (!HasFailure()) fs::remove_all(folder);
}

// Under a file size limit (ulimit -f) a write past it fails as on a full disk, instead of the system ending the
// game: a screenshot larger than the limit is reported as not written, leaves no file, and the game ends normally.
TEST(GameProcess, AFileSizeLimitFailsTheWriteInsteadOfEndingTheGame) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-fsize-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // 100 KB (in 512-byte blocks, as sh counts them): the profile fits, the screenshot (some 200 KB) does not.
    const std::string command = "cd " + ShellQuote(folder.string()) + " && ulimit -f 200 && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") +
                                " --headless --data-dir data --frames 40 --screenshot-at 0.5:shot.png > out.txt 2>&1; echo $?";
    const CommandResult result = RunCommand(command);
    const std::string out = ReadWholeFile(folder / "out.txt");
    EXPECT_EQ(result.out, "0\n") << out;
    EXPECT_NE(out.find("#Screenshot: cannot write shot.png: "), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(folder / "shot.png"));
    EXPECT_FALSE(fs::exists(folder / "shot.png.tmp"));
    if (!HasFailure()) fs::remove_all(folder);
}

// A platform settings file the game cannot use is named once in the log, and the game starts on the defaults.
TEST(GameProcess, ABadPlatformSettingsFileIsLoggedOnce) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-settings-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "platform.json") << R"({"interstitialClosableAfterSeconds": 1e308})";
    const std::string command = "cd " + ShellQuote(folder.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") +
                                " --headless --data-dir data --frames 5 > out.txt 2>&1; echo $?";
    EXPECT_EQ(RunCommand(command).out, "0\n");
    const std::string out = ReadWholeFile(folder / "out.txt");
    size_t count = 0;
    for (size_t at = out.find("interstitialClosableAfterSeconds"); at != std::string::npos;
         at = out.find("interstitialClosableAfterSeconds", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << out;
    EXPECT_NE(out.find("#PlatformOptions: settings file ignored: "), std::string::npos) << out;
    if (!HasFailure()) fs::remove_all(folder);
}

}  // namespace
