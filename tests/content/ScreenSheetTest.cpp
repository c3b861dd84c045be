// scripts/screens: every screen in three languages and three sizes, driven through the game's own input path,
// tiled into one sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/Bitmap.h"
#include "support/CommandRun.h"

namespace fs = std::filesystem;

TEST(ScreenSheet, TheToolVisitsEveryScreenInEveryLanguageAndSizeAndTilesThem) {
    const fs::path bin = VORLO_BIN_DIR;
    if (!fs::exists(bin / "vorlo") || !fs::exists(bin / "vorlo-assets")) GTEST_SKIP() << "the game is not built";
    const fs::path folder = fs::temp_directory_path() / ("vorlo-screens-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path sheet = folder / "sheet.png";
    const CommandResult run = RunCommand("VORLO_BIN='" + bin.string() + "' bash '" + std::string(VORLO_SOURCE_DIR) +
                                         "/scripts/screens' '" + sheet.string() + "' 2>&1");
    ASSERT_EQ(run.exitCode, 0) << "a click of the tour found no control, or a run failed:\n" << run.out;
    auto picture = engine::Bitmap::LoadFile(sheet);
    ASSERT_TRUE(picture);
    // Nine rows (en, es, tr at three sizes, the tall phone's among them) of fourteen screens (the market's two and
    // the quit question among them), 270 x 480 tiles.
    EXPECT_GE(picture->Width(), 14 * 270);
    EXPECT_GE(picture->Height(), 9 * 480);
    EXPECT_NE(run.out.find("126 screens"), std::string::npos) << run.out;
    fs::remove_all(folder);
}
