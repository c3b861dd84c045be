#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/AssetCache.h"
#include "engine/Font.h"
#include "engine/TextImageCache.h"
#include "support/AllocationCounter.h"

// Texts that change while the game rides (a height, coins, a hint going back and forth) are measured and drawn
// without a heap allocation once their letters are known.
namespace {
constexpr const char* bold = "fonts/DejaVuSans-Bold.ttf";

TEST(TextWithoutAllocation, WhichTextsAreDrawnFromLetters) {
    struct Case { const char* text; bool fromLetters; };
    const Case cases[] = {
        {"120 M", true}, {"+150", true}, {"x3", true}, {"7", true}, {"Ödül 2", true},
        {"Jump", false}, {"", false}, {"12\n13", false}, {"12 \xe2\x82\xac", false},  // a letter past U+017F
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Font::DrawnFromLetters(c.text), c.fromLetters) << c.text;
}

// A number is as wide as its letters side by side, and its picture is made of their pictures at those places.
TEST(TextWithoutAllocation, ANumberIsItsLettersSideBySide) {
    auto font = engine::AssetCache::LoadFont(bold, 37);
    ASSERT_TRUE(font);
    const int one = font->LetterWidth('1'), seven = font->LetterWidth('7'), space = font->LetterWidth(' ');
    EXPECT_GT(one, 0);
    EXPECT_EQ(font->MeasureWidth("17 1"), one + seven + space + one);
    EXPECT_EQ(font->MeasureWidth("1"), one);
    engine::TextLayout layout;
    layout.Build(*font, "71", 0, 1.0f);
    ASSERT_EQ(layout.Lines().size(), 1u);
    EXPECT_EQ(layout.Width(), seven + one);
    std::vector<uint8_t> rgba;
    layout.Rasterize(*font, "71", engine::HorizontalAlignment::Left, rgba);
    const engine::Font::LetterPicture& sevenPicture = font->PictureOf('7');
    const engine::Font::LetterPicture& onePicture = font->PictureOf('1');
    ASSERT_EQ(sevenPicture.width, seven);
    const int w = layout.Width();
    long covered = 0;
    for (int y = 0; y < std::min(layout.Height(), sevenPicture.height); ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t expected = x < seven ? sevenPicture.coverage[static_cast<size_t>(y) * seven + x]
                                               : onePicture.coverage[static_cast<size_t>(y) * one + (x - seven)];
            ASSERT_EQ(rgba[(static_cast<size_t>(y) * w + x) * 4 + 3], expected) << x << "," << y;
            covered += expected > 0;
        }
    }
    EXPECT_GT(covered, 50);
    // A letter of two bytes (Turkish, Spanish) has its picture too.
    const engine::Font::LetterPicture& accented = font->PictureOf(0xD6);  // Ö
    EXPECT_EQ(accented.width, font->LetterWidth(0xD6));
    EXPECT_GT(std::count_if(accented.coverage.begin(), accented.coverage.end(), [](uint8_t c) { return c > 128; }), 20);
    // A picture narrower than the number shows the letters that fit whole.
    layout.Rasterize(*font, "71", engine::HorizontalAlignment::Left, rgba, seven + one / 2, 1000);
    for (int y = 0; y < layout.Height(); ++y) {
        for (int x = seven; x < seven + one / 2; ++x)
            EXPECT_EQ(rgba[(static_cast<size_t>(y) * (seven + one / 2) + x) * 4 + 3], 0) << x << "," << y;
    }
}

TEST(TextWithoutAllocation, ChangedNumbersAndRepeatedWordsAllocateNothing) {
    engine::TextImageCache number;
    auto show = [&number](const std::string& text) {
        number.Layout(bold, 44, text, 0, 1.0f);
        return number.Image(engine::HorizontalAlignment::Center);
    };
    // Every digit and both sizes of picture seen once: the letters' pictures and the two entries' buffers.
    for (const char* warm : {"0123456789 M", "10 M", "11 M", "1 M", "2 M"}) ASSERT_NE(show(warm), nullptr);
    auto font = engine::AssetCache::LoadFont(bold, 44);
    const int hint = font->MeasureWidth("Jump when the bar is full!");
    AllocationCounter::Start();
    for (int metres = 12; metres < 100; ++metres) show(std::to_string(metres) + " M");
    const int again = font->MeasureWidth("Jump when the bar is full!");
    const long counted = AllocationCounter::Stop();
    EXPECT_EQ(counted, 0) << AllocationCounter::FirstStacks();
    EXPECT_EQ(again, hint);
}

// A text going back and forth between two values keeps both pictures: neither is made again.
TEST(TextWithoutAllocation, ATextGoingBackAndForthIsNotMadeAgain) {
    engine::TextImageCache hint;
    auto show = [&hint](const char* text) {
        hint.Layout(bold, 40, text, 300, 1.0f);
        return hint.Image(engine::HorizontalAlignment::Center);
    };
    engine::Texture* jump = show("Jump when the bar is full!");
    engine::Texture* tricks = show("Tap, double tap or hold for tricks!");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(tricks, jump);
    EXPECT_EQ(hint.RasterCount(), 2);
    const size_t jumpLines = hint.Layout(bold, 40, "Jump when the bar is full!", 300, 1.0f).Lines().size();
    EXPECT_GT(jumpLines, 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(show("Jump when the bar is full!"), jump);
        EXPECT_EQ(hint.Layout(bold, 40, "Jump when the bar is full!", 300, 1.0f).Lines().size(), jumpLines);
        EXPECT_EQ(show("Tap, double tap or hold for tricks!"), tricks);
    }
    EXPECT_EQ(hint.RasterCount(), 2);
    // A third text is made in the older one's place; the one shown before it stays.
    engine::Texture* third = show("Perfect!");
    EXPECT_EQ(third, jump);
    EXPECT_EQ(show("Tap, double tap or hold for tricks!"), tricks);
    EXPECT_EQ(hint.RasterCount(), 3);
}
}  // namespace
