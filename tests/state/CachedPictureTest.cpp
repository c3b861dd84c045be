#include <fstream>
#include <string>
#include <iterator>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "state/StateFixture.h"
#include "state/UtilScript.h"

namespace {

class CachedPicture : public StateFixture {};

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
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("never-cached.png"));
    EXPECT_FALSE(UtilScript::GetTextureFromByte(std::nullopt));
    // Only PNG and JPEG data reach the decoder: a valid picture of another format is not one of ours.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    UtilScript::CacheCreate("promo-svg.png", std::vector<uint8_t>(svg.begin(), svg.end()));
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("promo-svg.png"));

    // A header that claims a picture of gigabytes is refused before anything is decoded (a fuzzed body took
    // minutes and a gigabyte): the PNG's IHDR, the JPEG's frame header.
    std::vector<uint8_t> wide = png;
    wide[16] = 0x00, wide[17] = 0x01, wide[18] = 0x86, wide[19] = 0xA0;  // width 100000
    UtilScript::CacheCreate("wide.png", wide);
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("wide.png"));
    std::ifstream huge(std::string(VORLO_SOURCE_DIR) + "/fuzz/regressions/cached_body/jpeg-claiming-64503x3584",
                       std::ios::binary);
    std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(huge)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(jpeg.empty());
    UtilScript::CacheCreate("huge.jpg", jpeg);
    EXPECT_FALSE(UtilScript::GetSpriteFromTexture("huge.jpg"));
}

}  // namespace
