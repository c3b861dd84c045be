// The generated asset folder: every picture the manifest lists exists with the listed size, the twelve skater
// sets are parallel, every map has its three background views, the UI skin is complete and every clip is a
// readable WAV of a sensible length.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/OggDecoder.h"

namespace {

// The tests below join their paths to this root, which the build supplies as a macro.
const std::filesystem::path kAssets = VORLO_DEFAULT_ASSET_DIR;

// Folder names under art/skater, matched exactly, case included. The pose test also compares their
// number with the folders found in the manifest, so a new set has to be added here too.
const std::vector<std::string> kSkaterTypes = {"Original", "Red",  "Yellow", "White",       "Black", "DarkBlue",
                                               "Green",    "Orange", "Pink", "LightYellow", "Blue",  "Purple"};

// PNG stores its integers high byte first; shifting the bytes together gives the same value on any
// host. Each byte is widened before its shift, because a plain byte would be promoted to signed
// int and 0x80 << 24 does not fit there. Bytes 00 00 01 0E give 270.
std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Width and height mean something only while valid is true.
struct PngSize {
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads just the first 24 bytes: signature (8), chunk length (4), chunk type (4), width (4),
// height (4). The pixels are not decoded, so valid vouches for the header alone. A missing file
// reads zero bytes and comes back invalid.
PngSize ReadPngSize(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Zeroed because the sizes below are computed even after a short read.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    PngSize size;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    size.valid = in.gcount() == 24 && std::equal(kSignature, kSignature + 8, header) &&
                 std::string(reinterpret_cast<char*>(header + 12), 4) == "IHDR";
    size.width = BigEndian32(header + 16);
    size.height = BigEndian32(header + 20);
    return size;
}

struct ClipInfo {
    bool valid = false;
    int channels = 0;
    double seconds = 0.0;
};

// A clip that does not open keeps the defaults: invalid, zero seconds.
ClipInfo ReadOgg(const std::filesystem::path& path)
{
    engine::OggDecoder decoder;
    std::string why;
    ClipInfo info;
    if (!decoder.Open(path.string(), why)) {
        return info;
    }
    info.channels = decoder.Channels();
    // The cast makes this a floating-point division; the window for "skate" is only 2 ms wide, so
    // the fraction matters. 73584 frames at 48000 Hz give 1.533.
    info.seconds = static_cast<double>(decoder.FrameCount()) / decoder.SampleRate();
    // A stereo clip opens and has its length filled in, yet counts as invalid, so one check in the
    // test covers both readable and mono.
    info.valid = info.channels == 1;
    return info;
}

// With exceptions turned off, a missing or malformed file yields a discarded value instead of a
// throw. Callers check is_discarded() before at(), which would throw on such a value.
nlohmann::json Manifest()
{
    std::ifstream in(kAssets / "art" / "manifest.json");
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

TEST(AssetFiles, ManifestListsExistingPicturesWithTheirSizes)
{
    const nlohmann::json manifest = Manifest();
    ASSERT_FALSE(manifest.is_discarded()) << "no readable " << (kAssets / "art" / "manifest.json");
    // Without a floor, an empty image list would pass, as the loop would have nothing to check.
    ASSERT_GT(manifest.at("images").size(), 300u);
    for (const auto& image : manifest.at("images")) {
        const std::string file = image.at("file");
        const PngSize size = ReadPngSize(kAssets / file);
        ASSERT_TRUE(size.valid) << file;
        EXPECT_EQ(size.width, image.at("width").get<std::uint32_t>()) << file;
        EXPECT_EQ(size.height, image.at("height").get<std::uint32_t>()) << file;
    }
}

TEST(AssetFiles, TwelveSkaterSetsHoldTheSamePoses)
{
    std::map<std::string, std::set<std::string>> poses;
    const nlohmann::json manifest = Manifest();
    ASSERT_FALSE(manifest.is_discarded());
    for (const auto& image : manifest.at("images")) {
        const std::string file = image.at("file");
        const std::string prefix = "art/skater/";
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test.
        if (file.rfind(prefix, 0) != 0) {
            continue;
        }
        const auto slash = file.find('/', prefix.size());
        // "art/skater/Red/pose_00.png": the prefix is 11 long and the next slash is at 14, so
        // "pose_00.png" goes into the set "Red".
        poses[file.substr(prefix.size(), slash - prefix.size())].insert(file.substr(slash + 1));
        EXPECT_EQ(image.at("ppu").get<int>(), 80) << file;
    }
    // Equal counts here, plus the lookup of each known type below, rule out both a missing set and
    // an unknown extra one.
    ASSERT_EQ(poses.size(), kSkaterTypes.size());
    const auto& original = poses.at("Original");
    EXPECT_GE(original.size(), 18u);  // free 0, idle x4, rolling, rise, fall, hold x3, flip x3, end pictures
    EXPECT_EQ(original.count("pose_00.png"), 1u);
    for (const auto& type : kSkaterTypes) {
        ASSERT_EQ(poses.count(type), 1u) << type;
        EXPECT_EQ(poses.at(type), original) << type;
    }
}

TEST(AssetFiles, ElevenMapsHaveStripGroundAndThumbnailAndABottomColour)
{
    for (int map = 1; map <= 11; ++map) {
        char name[16];
        std::snprintf(name, sizeof name, "map_%02d", map);
        // The empty suffix is the strip itself: map_01.png, then map_01_ground.png and
        // map_01_thumb.png.
        for (const std::string suffix : {"", "_ground", "_thumb"}) {
            const auto path = kAssets / "art" / "bg" / (std::string(name) + suffix + ".png");
            EXPECT_TRUE(ReadPngSize(path).valid) << path;
        }
    }
    std::ifstream colours(kAssets / "art" / "bg" / "bottom_colours.txt");
    std::string line;
    int count = 0;
    while (std::getline(colours, line)) {
        // A leading '#' marks a comment line. Any other non-empty line counts as a map's entry and
        // must hold a '#' further on.
        if (!line.empty() && line[0] != '#') {
            ++count;
            EXPECT_NE(line.find('#'), std::string::npos) << line;
        }
    }
    // Also catches a missing file, which leaves the count at 0.
    EXPECT_EQ(count, 11);
}

TEST(AssetFiles, WorldPiecesAndUiSkinArePresent)
{
    const std::vector<std::string> pieces = {
        "world/ramp", "world/finish_line", "world/bottom_strip",
        "ui/panel", "ui/popup", "ui/button_primary", "ui/button_secondary", "ui/button_icon", "ui/button_jump",
        "ui/icon_coin", "ui/icon_spin", "ui/icon_trophy", "ui/icon_settings", "ui/icon_music", "ui/icon_sound",
        "ui/icon_vibration", "ui/icon_share", "ui/icon_leaderboard", "ui/icon_market", "ui/icon_play",
        "ui/icon_pause", "ui/icon_close", "ui/icon_video", "ui/icon_revive", "ui/icon_restart",
        "ui/gauge_bar_fill", "ui/gauge_ring_fill", "ui/progress_track", "ui/progress_fill",
        "ui/wheel", "ui/wheel_pointer", "ui/flag_en", "ui/flag_tr", "ui/flag_es", "ui/app_icon"};
    for (const auto& piece : pieces) {
        const auto path = kAssets / "art" / (piece + ".png");
        EXPECT_TRUE(ReadPngSize(path).valid) << path;
    }
}

TEST(AssetFiles, ClipsAreMonoOggVorbisOfSensibleLengths)
{
    struct Expect {
        std::string name;
        double minSeconds;
        double maxSeconds;
    };
    const std::vector<Expect> clips = {
        {"click", 0.02, 0.3},       {"buy", 0.2, 1.5},      {"win", 0.5, 3.0},
        {"lose", 0.5, 3.0},         {"product", 0.2, 2.0},  {"jump_move", 0.1, 0.8},
        {"skate", 1.532, 1.534},  // a crossing of 1533 ms plays it at pitch 1
        {"crash", 0.2, 1.0},        {"coin_tick", 0.02, 0.15},
        {"error", 0.1, 0.6},        {"wheel_tick", 0.01, 0.1},
        {"music_menu", 30.0, 90.0}, {"music_game_1", 30.0, 90.0}, {"music_game_2", 30.0, 90.0},
        {"music_game_3", 30.0, 90.0}};
    std::uintmax_t totalBytes = 0;
    for (const auto& clip : clips) {
        const auto path = kAssets / "audio" / (clip.name + ".ogg");
        const ClipInfo info = ReadOgg(path);
        // Stops the test here, since file_size below throws for a missing file.
        ASSERT_TRUE(info.valid) << path;
        EXPECT_GE(info.seconds, clip.minSeconds) << clip.name;
        EXPECT_LE(info.seconds, clip.maxSeconds) << clip.name;
        totalBytes += std::filesystem::file_size(path);
    }
    // The budget is 2 MiB for the listed clips together, not for each.
    EXPECT_LT(totalBytes, 2u * 1024u * 1024u) << "compressed sound";
}

// The bundled fonts are cut down to what the game shows: every letter of the language files, Latin-1 (typed names)
// and the Turkish letters must still be in them.
TEST(AssetFiles, FontsWithTurkishAndSpanishLettersAreBundled)
{
    std::set<char32_t> letters;
    for (char32_t c = 0x20; c < 0x7f; ++c) letters.insert(c);
    // Starts at 0xa1 to leave out the control codes and the no-break space.
    for (char32_t c = 0xa1; c <= 0xff; ++c) letters.insert(c);
    // Ğ ğ İ ı Ş ş lie outside Latin-1; the other Turkish letters are already in the range above.
    for (char32_t c : {0x11e, 0x11f, 0x130, 0x131, 0x15e, 0x15f}) letters.insert(c);
    for (const char* lang : {"en", "tr", "es"}) {
        std::ifstream in(kAssets / "Localization" / (std::string("Lang_") + lang + ".xml"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << lang;
        for (size_t i = 0; i < text.size();) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            // The lead byte tells how many continuation bytes follow. This expects well-formed
            // UTF-8.
            const int extra = b < 0x80 ? 0 : b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
            // The mask drops the length bits of the lead byte: 0x1f, 0x0f or 0x07 for one, two or
            // three extra bytes. C4 9F: C4 & 0x1f is 4, then 4 << 6 | 0x1f is 0x11f, ğ.
            char32_t c = extra == 0 ? b : b & (0x3f >> extra);
            for (int k = 1; k <= extra && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3f);
            i += static_cast<size_t>(extra) + 1;
            // Line breaks and tabs need no glyph.
            if (c >= 0x20) letters.insert(c);
        }
    }
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        TTF_Font* font = TTF_OpenFont((kAssets / "fonts" / name).string().c_str(), 24);
        ASSERT_NE(font, nullptr) << name;
        // Gathered per font, so one failure names all its missing letters; each font must cover
        // the whole set by itself.
        std::string missing;
        for (char32_t c : letters) {
            if (!TTF_GlyphIsProvided32(font, c)) missing += " U+" + std::to_string(static_cast<uint32_t>(c));
        }
        EXPECT_EQ(missing, "") << name;
        TTF_CloseFont(font);
    }
}
