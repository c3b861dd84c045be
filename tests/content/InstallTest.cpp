/*
 * Installs the build into a temporary folder through the shell, checks which files arrived, then
 * runs the installed executable without a display and inspects what it left behind. The steps
 * depend on each other: the run needs the installed tree, and the last checks read the files the
 * run wrote. Everything lives under one folder named after the process id, so test processes
 * running at the same time do not share files.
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

// `cmake --install` gives a game that runs from its folder alone: the executable finds its assets and its video
// module beside it, with no build folder to fall back on (the asset folder is moved away for the run).
TEST(Install, TheInstalledGameRunsFromItsFolder)
{
    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-install-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string install = std::string("'") + VORLO_CMAKE_COMMAND + "' --install '" + VORLO_BUILD_DIR +
                                "' --prefix '" + (folder / "game").string() + "' > '" + (folder / "install.txt").string() + "' 2>&1";
    // The folder must exist before the command runs, because the shell opens install.txt for the
    // redirect before it starts the install.
    std::filesystem::create_directories(folder);
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadWholeFile(folder / "install.txt");
    const auto game = folder / "game";
    EXPECT_TRUE(std::filesystem::exists(game / "bin" / "vorlo"));
    EXPECT_TRUE(std::filesystem::exists(game / "lib" / "libvorlo-video.so"));
    EXPECT_TRUE(std::filesystem::exists(game / "assets" / "art" / "manifest.json"));
    EXPECT_TRUE(std::filesystem::exists(game / "assets" / "audio" / "music_menu.ogg"));
    EXPECT_FALSE(std::filesystem::exists(game / "assets" / "audio" / "music_menu.wav"));
    EXPECT_TRUE(std::filesystem::exists(game / "assets" / "fonts" / "DejaVuSans.ttf"));

    // Starting in / keeps the working directory from supplying files, and unsetting
    // VORLO_ASSET_DIR keeps the environment from naming another asset folder. The two output
    // streams go to separate files because stderr must stay empty while stdout must hold the
    // screenshot line.
    const std::string run = "cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u VORLO_ASSET_DIR '" + (game / "bin" / "vorlo").string() +
                            "' --headless --frames 90 --lang tr --screenshot-at 1:'" + (folder / "menu.png").string() +
                            "' --data-dir '" + (folder / "data").string() + "' > '" + (folder / "out.txt").string() +
                            "' 2> '" + (folder / "err.txt").string() + "'";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadWholeFile(folder / "err.txt"), "") << "no missing asset";
    EXPECT_NE(ReadWholeFile(folder / "out.txt").find("#Screenshot: wrote"), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(folder / "menu.png"), 10000u);
    std::filesystem::remove_all(folder);
}

} // namespace
