#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/CommandRun.h"
#include "support/WholeFile.h"

// The built game on a copy of its assets with files damaged: missing, or cut short so that the reader cannot
// make sense of them. It starts, plays on, and names each damaged file it loads in a clear log line.
namespace {
namespace fs = std::filesystem;

void Truncate(const fs::path& file, size_t bytes) {
    const std::string content = ReadWholeFile(file);
    ASSERT_GT(content.size(), bytes) << file;
    fs::remove(file);  // a link to the built file: the damaged copy replaces the link, never the file
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content.substr(0, bytes);
}

// A folder of its own with an asset tree of links to the built assets, in which a test damages files.
class DamagedAssetsFolder {
public:
    explicit DamagedAssetsFolder(const std::string& name)
        : folder(fs::temp_directory_path() / ("vorlo-damaged-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path built = fs::absolute(VORLO_DEFAULT_ASSET_DIR);
        for (const auto& entry : fs::recursive_directory_iterator(built)) {
            const fs::path copy = assets / fs::relative(entry.path(), built);
            if (entry.is_directory()) {
                fs::create_directories(copy);
            } else {
                fs::create_directories(copy.parent_path());
                fs::create_symlink(entry.path(), copy);
            }
        }
    }
    ~DamagedAssetsFolder() {
        if (!::testing::Test::HasFailure()) fs::remove_all(folder);
    }

    // Runs the game headless on these assets with `arguments`; its output goes to out.txt and err.txt.
    int Run(const std::string& arguments) const {
        const std::string command = "cd " + ShellQuote(folder.string()) +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY VORLO_ASSET_DIR=" + ShellQuote(assets.string()) +
                                    " " + ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo") + " --headless --data-dir data " +
                                    arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Prefs(const std::string& arguments) const {
        const std::string command = ShellQuote(std::string(VORLO_BIN_DIR) + "/vorlo-prefs") + " --data-dir " +
                                    ShellQuote((folder / "data").string()) + " " + arguments + " > /dev/null";
        return std::system(command.c_str());
    }
    std::string Out() const { return ReadWholeFile(folder / "out.txt"); }
    std::string Err() const { return ReadWholeFile(folder / "err.txt"); }

    const fs::path folder;
    const fs::path assets = folder / "assets";
};

// A FIFO in a file's place: opened the usual way it waits for a writer for good, and the start with it.
constexpr size_t asFifo = static_cast<size_t>(-1);

struct Damage {
    const char* name;      // the row's name in the test list
    const char* file;      // under the asset folder
    size_t keptBytes;      // 0: the file is missing, asFifo: a FIFO stands there, else it is cut to this many bytes
    const char* language;  // the player's language in this row
    const char* logLine;   // what the log says; "$FILE" stands for the damaged file's full path
};

// One damaged file per row: each kind the game loads, missing and cut short. The cut keeps the start of the
// file, so a picture keeps its size (it is drawn transparent) and the others are refused where they are read.
const Damage damages[] = {
    {"PictureMissing", "art/ui/button_primary.png", 0, "en", "#Texture: cannot load $FILE"},
    {"PictureTruncated", "art/ui/icon_coin.png", 100, "en", "#Texture: cannot decode $FILE; drawn transparent"},
    {"BackgroundMissing", "art/bg/map_01.png", 0, "en", "#Texture: cannot load $FILE"},
    {"SoundMissing", "audio/buy.ogg", 0, "en", "#AudioClip: cannot read $FILE: cannot open the file"},
    {"SoundTruncated", "audio/buy.ogg", 50, "en", "#AudioClip: cannot read $FILE: not an Ogg Vorbis file"},
    {"MusicMissing", "audio/music_menu.ogg", 0, "en", "#AudioClip: cannot read $FILE: cannot open the file"},
    {"MusicTruncated", "audio/music_game_1.ogg", 50, "en", "#AudioClip: cannot read $FILE: not an Ogg Vorbis file"},
    {"FontMissing", "fonts/DejaVuSans-Bold.ttf", 0, "en", "#AssetCache: cannot open font $FILE, using "},
    {"FontTruncated", "fonts/DejaVuSans.ttf", 200, "en", "#AssetCache: cannot open font $FILE, using "},
    {"EnglishTextsMissing", "Localization/Lang_en.xml", 0, "en",
     "#Language: Language file Localization/Lang_en is missing or cannot be read; showing the built-in English texts"},
    {"EnglishTextsTruncated", "Localization/Lang_en.xml", 300, "en",
     "#Language: Language file Localization/Lang_en is not valid XML ("},
    {"TurkishTextsMissing", "Localization/Lang_tr.xml", 0, "tr",
     "#Language: Language file Localization/Lang_tr is missing or cannot be read; showing the built-in English texts"},
    {"TurkishTextsTruncated", "Localization/Lang_tr.xml", 300, "tr",
     "#Language: Language file Localization/Lang_tr is not valid XML ("},
    {"SpanishTextsMissing", "Localization/Lang_es.xml", 0, "es",
     "#Language: Language file Localization/Lang_es is missing or cannot be read; showing the built-in English texts"},
    {"SpanishTextsTruncated", "Localization/Lang_es.xml", 300, "es",
     "#Language: Language file Localization/Lang_es is not valid XML ("},
    {"EnglishTextsFifo", "Localization/Lang_en.xml", asFifo, "en", "#TextResources: $FILE is not a regular file"},
    {"PictureFifo", "art/ui/button_primary.png", asFifo, "en", "#Texture: cannot load $FILE"},
    {"SoundFifo", "audio/buy.ogg", asFifo, "en", "$FILE is not a regular file"},
    {"FontFifo", "fonts/DejaVuSans-Bold.ttf", asFifo, "en", "#AssetCache: cannot open font $FILE, using "},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedAsset : public ::testing::TestWithParam<Damage> {};

// A player who has done the tutorial starts the game: the privacy question over the menu (both fonts on
// screen), the menu, the market with a purchase (its sound), the ride (its music). Every click of the script
// finds its control, so each screen showed; the damaged file is named once where it was loaded.
TEST_P(DamagedAsset, TheGameStartsShowsTheMenuAndPlaysWithAClearLogLine) {
    const Damage& damage = GetParam();
    DamagedAssetsFolder assets(damage.name);
    const fs::path file = assets.assets / damage.file;
    ASSERT_TRUE(fs::exists(file)) << file;
    if (damage.keptBytes == 0) {
        ASSERT_TRUE(fs::remove(file));
    } else if (damage.keptBytes == asFifo) {
        ASSERT_TRUE(fs::remove(file));
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else {
        ASSERT_NO_FATAL_FAILURE(Truncate(file, damage.keptBytes));
    }
    ASSERT_EQ(assets.Prefs("set tutorial 1"), 0);
    ASSERT_EQ(assets.Prefs(std::string("set clientLanguage ") + damage.language), 0);
    std::ofstream(assets.folder / "tour.txt") << "wait 0.5\n"
                                                 "screenshot consent.png\n"
                                                 "click ConsentNoButton\n"
                                                 "wait 0.5\n"
                                                 "screenshot menu.png\n"
                                                 "click MarketButton\n"
                                                 "click MarketCard1\n"
                                                 "click BuyButton\n"
                                                 "click MarketCloseButton\n"
                                                 "click PlayButton\n"
                                                 "wait 2\n"
                                                 "quit\n";

    EXPECT_EQ(assets.Run("--seed 3 --lang en --script tour.txt"), 0) << assets.Err();
    const std::string out = assets.Out(), err = assets.Err();
    for (const char* step : {"#Screenshot: wrote consent.png", "#Screenshot: wrote menu.png", "#Market: Buying Skater: 1",
                             "#ControllerPlayerSP: SetSpeed", "#InputScript: line 12: quit (frame 192)"}) {
        EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out << err;
    }
    std::string line = damage.logLine;
    if (size_t at = line.find("$FILE"); at != std::string::npos) line.replace(at, 5, file.string());
    const size_t first = err.find(line);
    EXPECT_NE(first, std::string::npos) << line << "\n" << err;
    EXPECT_EQ(err.find(line, first + 1), std::string::npos) << "named once\n" << err;
    EXPECT_TRUE(fs::is_regular_file(assets.folder / "menu.png"));
}

INSTANTIATE_TEST_SUITE_P(DamagedAssets, DamagedAsset, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Several files damaged at once, and the bot plays a level through the tutorial, the ride and the end popups
// (the table above checks each file's line where it shows; the bot's tutorial shows neither the coin nor the
// plain font).
TEST(DamagedAssets, TheGameStartsAndPlaysWithAClearLineForEachDamagedFile) {
    DamagedAssetsFolder assets("all");
    ASSERT_TRUE(fs::remove(assets.assets / "art" / "bg" / "map_01.png"));
    Truncate(assets.assets / "art" / "ui" / "icon_coin.png", 100);
    Truncate(assets.assets / "audio" / "buy.ogg", 50);
    Truncate(assets.assets / "fonts" / "DejaVuSans.ttf", 200);
    Truncate(assets.assets / "Localization" / "Lang_en.xml", 300);

    EXPECT_EQ(assets.Run("--autoplay --runs 1 --seed 3 --lang en"), 0);
    const std::string out = assets.Out(), err = assets.Err();
    EXPECT_NE(out.find("#AutoplayBot: Run ended: 1"), std::string::npos) << "the game plays on\n" << err;
    for (const char* line : {"map_01.png", "buy.ogg: not an Ogg Vorbis file",
                             "Language file Localization/Lang_en is not valid XML"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    }
}

}  // namespace
