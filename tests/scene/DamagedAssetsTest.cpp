#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

// The built game on a copy of its assets with one of each kind damaged: a missing background picture, a
// truncated UI picture, a truncated sound, a truncated font and a truncated language file. It starts, the bot
// plays a level, and each damaged file it loads is named in a log line (the missing art shows nothing in its
// place, the language file's texts show their framed keys).
namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Truncate(const fs::path& file, size_t bytes) {
    const std::string content = ReadFile(file);
    ASSERT_GT(content.size(), bytes) << file;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content.substr(0, bytes);
}

TEST(DamagedAssets, TheGameStartsAndPlaysWithAClearLineForEachDamagedFile) {
    const fs::path folder = fs::temp_directory_path() / ("vorlo-damaged-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path assets = folder / "assets";
    fs::copy(VORLO_DEFAULT_ASSET_DIR, assets, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(assets / "art" / "bg" / "map_01.png"));
    Truncate(assets / "art" / "ui" / "icon_coin.png", 100);
    Truncate(assets / "audio" / "buy.ogg", 50);
    Truncate(assets / "fonts" / "DejaVuSans.ttf", 200);
    Truncate(assets / "Localization" / "Lang_en.xml", 300);

    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY VORLO_ASSET_DIR='" +
                                assets.string() + "' '" + std::string(VORLO_BIN_DIR) +
                                "/vorlo' --headless --autoplay --runs 1 --seed 3 --lang en --data-dir data > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string out = ReadFile(folder / "out.txt"), err = ReadFile(folder / "err.txt");
    EXPECT_NE(out.find("#AutoplayBot: Run ended: 1"), std::string::npos) << "the game plays on\n" << err;
    for (const char* line : {"map_01.png", "buy.ogg", "Language file is not valid XML"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}

}  // namespace
