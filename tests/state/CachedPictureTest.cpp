#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <iterator>

#include "engine/Bitmap.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "state/StateFixture.h"
#include "state/UtilScript.h"

namespace {

class CachedPicture : public StateFixture {
protected:
    int CountLogged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : LogTexts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(CachedPicture, ACachedPictureBecomesASpriteOfTheWholeTextureAndDamagedDataGivesNone) {
    std::ifstream in(std::string(VORLO_DEFAULT_ASSET_DIR) + "/art/ui/icon_coin.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    UtilScript::CacheCreate("promo.png", png);
    auto sprite = UtilScript::GetSpriteFromTexture("promo.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect.width, 128.0f);
    EXPECT_EQ(sprite->rect.height, 128.0f);
    EXPECT_EQ(sprite->pivot, (engine::Vector2{0.5f, 0.5f}));

    UtilScript::CacheCreate("partial.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("partial.png"));
    // A PNG's size is in its first 24 bytes: with them its header is read (the decoder then refuses the rest),
    // with one byte less there is no size to read.
    for (size_t length : {size_t(8), size_t(23), size_t(24)}) {
        SCOPED_TRACE(length);
        const int before = CountLogged("Cached picture refused: no size in its header");
        UtilScript::CacheCreate("header.png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(length)));
        EXPECT_FALSE(UtilScript::GetSpriteFromTexture("header.png"));
        EXPECT_EQ(CountLogged("Cached picture refused: no size in its header"), before + (length < 24 ? 1 : 0));
    }
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("never-cached.png"));
    EXPECT_FALSE(UtilScript::GetTextureFromByte(std::nullopt));
    // Only PNG and JPEG data reach the decoder: a valid picture of another format is not one of ours.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    const int sized = CountLogged("Cached picture refused: no size in its header");
    UtilScript::CacheCreate("promo-svg.png", std::vector<uint8_t>(svg.begin(), svg.end()));
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("promo-svg.png"));
    EXPECT_EQ(CountLogged("Cached picture refused: no size in its header"), sized) << "refused before any header is read";

    // A header that claims a picture of gigabytes is refused before anything is decoded (a fuzzed body took
    // minutes and a gigabyte): the PNG's IHDR, the JPEG's frame header.
    std::vector<uint8_t> wide = png;
    wide[16] = 0x00, wide[17] = 0x01, wide[18] = 0x86, wide[19] = 0xA0;  // width 100000
    UtilScript::CacheCreate("wide.png", wide);
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("wide.png"));
    EXPECT_EQ(CountLogged("Cached picture refused: 100000 x 128 pixels is over 4096 a side"), 1);
    wide[16] = 0x01, wide[17] = 0x00, wide[18] = 0x00, wide[19] = 0x00;  // width 2^24: every byte of it counts
    UtilScript::CacheCreate("wide.png", wide);
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("wide.png"));
    EXPECT_EQ(CountLogged("Cached picture refused: 16777216 x 128 pixels is over 4096 a side"), 1);
    auto fuzzCase = [](const std::string& path) {
        std::ifstream in(std::string(VORLO_SOURCE_DIR) + "/fuzz/" + path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<uint8_t> huge = fuzzCase("regressions/cached_body/jpeg-claiming-64503x3584");
    ASSERT_FALSE(huge.empty());
    UtilScript::CacheCreate("huge.jpg", huge);
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("huge.jpg"));
    EXPECT_EQ(CountLogged("Cached picture refused: 64503 x 3584 pixels is over 4096 a side"), 1);

    // 4096 pixels a side are taken.
    struct Edge {
        int width, height;
        bool taken;
    };
    for (const Edge& edge : {Edge{4096, 1, true}, Edge{1, 4096, true}, Edge{4097, 1, false}, Edge{1, 4097, false}}) {
        SCOPED_TRACE(std::to_string(edge.width) + " x " + std::to_string(edge.height));
        const std::filesystem::path file = folder / "edge.png";
        ASSERT_TRUE(engine::Bitmap(edge.width, edge.height, engine::Bitmap::Format::Rgba32).SavePng(file));
        std::ifstream edgeIn(file, std::ios::binary);
        UtilScript::CacheCreate("edge.png",
                                std::vector<uint8_t>((std::istreambuf_iterator<char>(edgeIn)), std::istreambuf_iterator<char>()));
        EXPECT_EQ(static_cast<bool>(UtilScript::GetSpriteFromTexture("edge.png")), edge.taken);
    }
}

TEST_F(CachedPicture, AJpegDecodesAsJpegOnlyAndAHeaderWithoutAReadableSizeIsRefused) {
    auto fuzzCase = [](const std::string& path) {
        std::ifstream in(std::string(VORLO_SOURCE_DIR) + "/fuzz/" + path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    UtilScript::CacheCreate("blue.jpg", fuzzCase("corpus/cached_body/blue-8x8.jpg"));
    auto sprite = UtilScript::GetSpriteFromTexture("blue.jpg");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect.width, 8.0f);
    EXPECT_EQ(sprite->rect.height, 8.0f);
    // A JPEG is sized by its frame header alone, whatever its other bytes spell ("IHDR" in its JFIF header here).
    std::vector<uint8_t> spelled = fuzzCase("corpus/cached_body/blue-8x8.jpg");
    ASSERT_GE(spelled.size(), 24u);
    std::copy_n("IHDR", 4, spelled.begin() + 12);
    UtilScript::CacheCreate("spelled.jpg", spelled);
    auto spelledSprite = UtilScript::GetSpriteFromTexture("spelled.jpg");
    ASSERT_TRUE(spelledSprite);
    EXPECT_EQ(spelledSprite->rect.width, 8.0f);
    // Fill bytes before a marker are skipped.
    std::vector<uint8_t> filled = fuzzCase("corpus/cached_body/blue-8x8.jpg");
    filled.insert(filled.begin() + 2, {0xFF, 0xFF});
    UtilScript::CacheCreate("filled.jpg", filled);
    auto filledSprite = UtilScript::GetSpriteFromTexture("filled.jpg");
    ASSERT_TRUE(filledSprite);
    EXPECT_EQ(filledSprite->rect.height, 8.0f);
    // The frame header's width ends its size: cut just after it the picture has a size (the decoder refuses the
    // rest), one byte sooner it has none.
    const std::vector<uint8_t> whole = fuzzCase("corpus/cached_body/blue-8x8.jpg");
    const uint8_t frameMarker[] = {0xFF, 0xC0};
    const size_t frame = static_cast<size_t>(
        std::search(whole.begin(), whole.end(), std::begin(frameMarker), std::end(frameMarker)) - whole.begin());
    ASSERT_LT(frame + 9, whole.size());
    for (size_t length : {frame + 8, frame + 9}) {
        SCOPED_TRACE(length - frame);
        const int before = CountLogged("Cached picture refused: no size in its header");
        UtilScript::CacheCreate("cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_FALSE(UtilScript::GetSpriteFromTexture("cut.jpg"));
        EXPECT_EQ(CountLogged("Cached picture refused: no size in its header"), before + (length < frame + 9 ? 1 : 0));
    }
    // The JPEG start alone is a JPEG without a size.
    const int beforeStart = CountLogged("Cached picture refused: no size in its header");
    UtilScript::CacheCreate("start.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF});
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("start.jpg"));
    EXPECT_EQ(CountLogged("Cached picture refused: no size in its header"), beforeStart + 1);
    // Markers that stand alone (no length follows them) are stepped over on the way to the frame header.
    for (uint8_t marker : {uint8_t{0x01}, uint8_t{0xD0}, uint8_t{0xD7}, uint8_t{0xD8}}) {
        SCOPED_TRACE(static_cast<int>(marker));
        const int before = CountLogged("Cached picture refused: no size in its header");
        std::vector<uint8_t> standalone = fuzzCase("corpus/cached_body/blue-8x8.jpg");
        standalone.insert(standalone.begin() + 2, {0xFF, marker});
        UtilScript::CacheCreate("standalone.jpg", standalone);
        UtilScript::GetSpriteFromTexture("standalone.jpg");
        EXPECT_EQ(CountLogged("Cached picture refused: no size in its header"), before);
    }

    // Found by fuzzing: the decoder skipped the stray bytes the size check stopped at and found a frame
    // header of 64503 x 3584 (a gigabyte); a JPEG start whose markers break off before "<svg" went to the SVG
    // parser, which leaked.
    const int beforeRegressions = CountLogged("#UtilScript: Cached picture refused: no size in its header");
    for (const char* path : {"regressions/cached_body/jpeg-frame-header-after-stray-bytes",
                             "regressions/cached_body/jpeg-header-holding-svg-leak"}) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = fuzzCase(path);
        ASSERT_FALSE(bytes.empty());
        UtilScript::CacheCreate("stray.jpg", bytes);
        EXPECT_FALSE(UtilScript::GetSpriteFromTexture("stray.jpg"));
    }
    EXPECT_EQ(CountLogged("#UtilScript: Cached picture refused: no size in its header"), beforeRegressions + 2);

    // Bytes that start as a JPEG go to the JPEG decoder alone: detection by content made this SVG a picture.
    const std::string svgAfterJpeg = std::string("\xFF\xD8\xFF", 3) +
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    EXPECT_FALSE(engine::Texture::Decode(svgAfterJpeg.data(), svgAfterJpeg.size()));
    // Other bytes are still recognised by content (the game's own files; downloads never get here).
    const std::string svg = svgAfterJpeg.substr(3);
    auto texture = engine::Texture::Decode(svg.data(), svg.size());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 4);
}

}  // namespace
