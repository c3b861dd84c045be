// scripts/screens: every screen in three languages and two sizes, driven through the game's own input path,
// tiled into one sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/Bitmap.h"

namespace fs = std::filesystem;

TEST(ScreenSheet, TheToolVisitsEveryScreenInEveryLanguageAndSizeAndTilesThem) {
    const fs::path bin = VORLO_BIN_DIR;
    if (!fs::exists(bin / "vorlo") || !fs::exists(bin / "vorlo-assets")) GTEST_SKIP() << "the game is not built";
    const fs::path folder = fs::temp_directory_path() / ("vorlo-screens-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path sheet = folder / "sheet.png";
    const std::string command = "VORLO_BIN='" + bin.string() + "' bash '" + std::string(VORLO_SOURCE_DIR) +
                                "/scripts/screens' '" + sheet.string() + "' > '" + (folder / "out.txt").string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "a click of the tour found no control, or a run failed";
    auto picture = engine::Bitmap::LoadFile(sheet);
    ASSERT_TRUE(picture);
    // Six rows (en, es, tr at two sizes) of eleven screens, 270 x 480 tiles.
    EXPECT_GE(picture->Width(), 11 * 270);
    EXPECT_GE(picture->Height(), 6 * 480);
    fs::remove_all(folder);
}
