// scripts/screens: every screen in three languages and three sizes, driven through the game's own input path,
// tiled into one sheet.
#include <gtest/gtest.h>

#include <cstdio>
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
    // Nine rows (en, es, tr at three sizes, the tall phone's among them) of thirteen screens (the market's two
    // among them), 270 x 480 tiles.
    EXPECT_GE(picture->Width(), 13 * 270);
    EXPECT_GE(picture->Height(), 9 * 480);
    std::string out;
    if (FILE* file = std::fopen((folder / "out.txt").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
        std::fclose(file);
    }
    EXPECT_NE(out.find("117 screens"), std::string::npos) << out;
    fs::remove_all(folder);
}
