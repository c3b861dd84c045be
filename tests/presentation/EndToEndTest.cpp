/*
 * Runs the built game as a separate process without a display and judges it only from outside: by
 * its exit code, its two output streams and the pictures it writes. Each test prepares files in a
 * temporary folder, and RunVorlo starts the game there through the shell and gathers the results
 * in an Outcome. The exit codes checked are 0 for success, 1 for a missing display, 2 for a
 * command-line problem and 3 for a script failure. Every run in a folder overwrites out.txt and
 * err.txt, which is why their text is read back at once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "PresentationFixture.h"
#include "engine/Bitmap.h"
#include "support/CommandRun.h"
#include "support/WholeFile.h"

using namespace presentation;

namespace {

struct Outcome {
    // Stays at -1, which no test expects, unless the run ended with a real exit code.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built game with no display at all, in folder, with a data folder of its own there.
Outcome RunVorlo(const std::filesystem::path& folder, const std::string& arguments, const std::string& data = "data") {
    // The cd happens in the child shell, so relative paths in the arguments and in scripts resolve
    // in folder while the test's own directory stays put. Paths are quoted, but arguments is
    // pasted in as it is, so that the shell splits it into words. Runs that pass the same data
    // name share a data folder; a test that needs a fresh profile passes another name.
    const std::string command = "cd " + ShellQuote(folder.string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") + " --data-dir " +
                                ShellQuote((folder / data).string()) + " " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    // std::system returns a wait status, not the exit code itself, so it has to be unpacked first.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadWholeFile(folder / "out.txt");
    outcome.err = ReadWholeFile(folder / "err.txt");
    return outcome;
}

// The folder is made anew for each test and removed in TearDown, which gtest runs even after a
// failed ASSERT.
class VorloBinary : public ::testing::Test {
protected:
    std::filesystem::path folder = FreshFolder("e2e");
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST_F(VorloBinary, AScriptClickingAMissingObjectFailsWithItsLine) {
    Write("missing.txt", "# the menu\nwait 0.2\ntap 540 1700\nwait 0.1\nclick NoSuchButton\ntap 1 1\n");
    const Outcome run = RunVorlo(folder, "--headless --script missing.txt --seed 7");
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("missing.txt:5: click: no active UI object named 'NoSuchButton'"), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("#InputScript: line 3: tap 540 1700"), std::string::npos) << "the lines before it ran";
    EXPECT_EQ(run.out.find("line 6"), std::string::npos) << "nothing runs after the failure";

    // A line that cannot be parsed gives the same exit code as a step that fails while running.
    Write("bad.txt", "wait 1\ntap 1\n");
    const Outcome bad = RunVorlo(folder, "--headless --script bad.txt");
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_NE(bad.err.find("bad.txt:2: tap takes 2 numbers"), std::string::npos) << bad.err;
}

TEST_F(VorloBinary, HeadlessScreenshotsAndTheSameLogForTheSameSeed) {
    Write("walk.txt", "wait 0.1\ntap 540 300\nhold 540 960 0.3\nscreenshot walk.png\nwait 0.2\nquit\n");
    // The test does not create the folder shot, so the game has to make it for the picture. The
    // script's own screenshot goes to the working folder.
    const std::string arguments = "--headless --frames 60 --screenshot-at 0.5:shot/out.png --seed 3 --script walk.txt";
    const Outcome first = RunVorlo(folder, arguments, "first");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto shot = engine::Bitmap::LoadFile(folder / "shot" / "out.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 1080);
    EXPECT_EQ(shot->Height(), 1920);
    EXPECT_TRUE(std::filesystem::exists(folder / "walk.png"));
    const Outcome second = RunVorlo(folder, arguments, "second");  // a fresh profile again
    // The whole output is compared, so nothing in it may depend on the clock or name the data
    // folder, which differs between the two runs.
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("#InputScript: line 6: quit"), std::string::npos) << first.out;
}

TEST_F(VorloBinary, CommandLineProblemsAndAMissingDisplayHaveTheirExitCodes) {
    const Outcome unknown = RunVorlo(folder, "--headless --no-such-flag");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown option '--no-such-flag'"), std::string::npos);
    EXPECT_NE(unknown.err.find("usage: vorlo"), std::string::npos);
    // Bad numbers, half a size, a zero or negative amount, a missing path and a missing value.
    // None of these runs is headless and there is no display, so a 2 instead of a 1 also shows
    // that the command line is checked before a display is looked for.
    for (const char* bad : {"--frames x", "--screen 1080", "--screen 0x5", "--memory-mb -3", "--dpi many",
                            "--screenshot-at 0.5", "--window-scale 0", "--frames"}) {
        EXPECT_EQ(RunVorlo(folder, bad).exitCode, 2) << bad;
    }
    const Outcome help = RunVorlo(folder, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--screenshot-at S:PATH"), std::string::npos);

    // A valid command line that does need a display: the message has to point the user to
    // --headless.
    const Outcome noDisplay = RunVorlo(folder, "--frames 3");
    EXPECT_EQ(noDisplay.exitCode, 1);
    EXPECT_NE(noDisplay.err.find("--headless"), std::string::npos) << noDisplay.err;

    const Outcome lowMemory = RunVorlo(folder, "--headless --frames 3 --memory-mb 1256 --screenshot-at 0:low.png");
    EXPECT_EQ(lowMemory.exitCode, 0);
    // The reduced size keeps the shape of the full screen: 1080 / 1.4 = 771.4 and 1920 / 1.4 =
    // 1371.4, without the fractions.
    EXPECT_NE(lowMemory.out.find("Width: 771, Height: 1371"), std::string::npos) << lowMemory.out;
    auto low = engine::Bitmap::LoadFile(folder / "low.png");
    ASSERT_TRUE(low);
    EXPECT_EQ(low->Width(), 771) << "the screen follows the low-memory resolution";
    EXPECT_EQ(low->Height(), 1371);
}

// Files that are not plain files never hang or abort the game: a refused settings file is a command-line
// error (2), a refused script a script failure (3), and a refused platform.json in the data folder is logged
// and the game plays on with defaults.
TEST_F(VorloBinary, FilesThatAreNotPlainFilesAreRefused) {
    std::filesystem::create_directories(folder / "a-folder");
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. A game that simply opened the file would hang, and the test with it.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string arguments;
        int exitCode;
        std::string reason;
    };
    const Case cases[] = {
        {"--platform-settings /dev/zero", 2, "/dev/zero is not a regular file"},
        {"--platform-settings a-folder", 2, "a-folder is not a regular file"},
        {"--platform-settings fifo", 2, "fifo is not a regular file"},
        {"--script /dev/zero", 3, "/dev/zero is not a regular file"},
        {"--script a-folder", 3, "a-folder is not a regular file"},
        {"--script fifo", 3, "fifo is not a regular file"},
    };
    // The reason must appear in the error output as well, since the exit code alone would also
    // match other mistakes.
    for (const Case& c : cases) {
        const Outcome run = RunVorlo(folder, "--headless --frames 3 " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.arguments << "\n" << run.err;
    }

    std::filesystem::create_directories(folder / "fifo-data");
    // The FIFO has to exist before the run and lie in the data folder that the run is given, so
    // that the game finds it as its own settings file.
    ASSERT_EQ(::mkfifo((folder / "fifo-data" / "platform.json").c_str(), 0600), 0);
    const Outcome fifoSettings = RunVorlo(folder, "--headless --frames 3", "fifo-data");
    EXPECT_EQ(fifoSettings.exitCode, 0) << fifoSettings.err;
    EXPECT_NE(fifoSettings.err.find("settings file ignored"), std::string::npos) << fifoSettings.err;

    // Valid JSON padded with 2 << 20 spaces, which is 2 MiB, so only its size can be the reason
    // for refusing it.
    Write("huge.json", "{\"adMode\": \"fill\"" + std::string(2 << 20, ' ') + "}");
    const Outcome huge = RunVorlo(folder, "--headless --frames 3 --platform-settings huge.json");
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_NE(huge.err.find("too large"), std::string::npos) << huge.err;
}

}  // namespace

namespace {

// Plays the same script on a 16:9 screen and on a taller one. Each run has its own data folder, so
// the second does not start from what the first saved.
TEST(VorloMetaGame, TheLowMemoryWarningOfAScriptReachesTheHubAndTallPhonesUseTheirOwnLayout) {
    const std::filesystem::path folder = FreshFolder("e2e-meta");
    std::ofstream(folder / "warn.txt") << "wait 0.5\nlowmemory\nwait 0.2\nscreenshot menu.png\nwait 0.1\nquit\n";
    for (const char* screen : {"1080x1920", "1080x2340"}) {
        const Outcome run = RunVorlo(folder, std::string("--headless --consent no --seed 4 --script warn.txt --screen ") +
                                                 screen, std::string("data-") + screen);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("#Maintainer: Low Memory Detected"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("#UtilScript: Clearing RAM"), std::string::npos);
        const bool tall = std::string(screen) == "1080x2340";
        EXPECT_NE(run.out.find(std::string("isOverYPhone: ") + (tall ? "True" : "False")), std::string::npos);
        auto shot = engine::Bitmap::LoadFile(folder / "menu.png");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->Height(), tall ? 2340 : 1920);
        // Moved out of the way so that the second run cannot pass with the first run's picture: if
        // it wrote none, loading menu.png would fail.
        std::filesystem::rename(folder / "menu.png", folder / (std::string("menu-") + screen + ".png"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
