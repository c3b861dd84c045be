#include <gtest/gtest.h>

#include <string>

#include "engine/Text.h"

using engine::Text;

namespace {

void BestFit(Text& label, std::string text, int minSize, int maxSize) {
    label.text = std::move(text);
    label.font = "fonts/DejaVuSans-Bold.ttf";
    label.fontSize = maxSize;
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = minSize;
    label.resizeTextMaxSize = maxSize;
}

TEST(TextBestFit, ATextThatWouldOverflowShrinksToTheLargestSizeThatFits) {
    struct Case { const char* text; float width, height; bool wrap; };
    const Case cases[] = {
        {"Kaykaycılar", 300, 100, true},                        // one long word: it must not break
        {"Bir video izle ve canlan", 400, 120, true},          // wraps, then too many lines
        {"Paylaş", 120, 200, false},                           // no wrapping: the width decides
        {"Ver un vídeo para revivir", 900, 70, true},          // one line's height decides
    };
    for (const Case& c : cases) {
        Text label;
    BestFit(label, c.text, 12, 96);
        label.wrap = c.wrap;
        const int size = label.FittedFontSize(c.width, c.height, 1.0f);
        EXPECT_LT(size, 96) << c.text;
        EXPECT_GT(size, 12) << c.text;
        EXPECT_TRUE(label.FitsAt(size, c.width, c.height, 1.0f)) << c.text;
        EXPECT_FALSE(label.FitsAt(size + 1, c.width, c.height, 1.0f)) << c.text << " could be larger";
    }
}

TEST(TextBestFit, AFittingTextKeepsTheLargestSizeAndAnImpossibleOneTheSmallest) {
    Text fits;
    BestFit(fits, "OK", 10, 60);
    EXPECT_EQ(fits.FittedFontSize(400, 200, 1.0f), 60);
    Text never;
    BestFit(never, "Kaykaycılar", 30, 60);
    EXPECT_EQ(never.FittedFontSize(40, 20, 1.0f), 30);
    Text off;
    BestFit(off, "Kaykaycılar", 10, 60);
    off.resizeTextForBestFit = false;
    off.fontSize = 44;
    EXPECT_EQ(off.FittedFontSize(40, 20, 1.0f), 44);  // without best fit the font size, whatever the box
}

TEST(TextBestFit, TheFitFollowsTheTextTheBoxAndTheScale) {
    Text label;
    BestFit(label, "Market", 10, 80);
    const int wide = label.FittedFontSize(600, 120, 1.0f);
    EXPECT_EQ(wide, 80);
    const int narrow = label.FittedFontSize(150, 120, 1.0f);
    EXPECT_LT(narrow, wide);
    label.text = "Marketplace of skaters";
    EXPECT_LT(label.FittedFontSize(150, 120, 1.0f), narrow);
    // In canvas units the fit hardly depends on the screen's scale.
    label.text = "Market";
    EXPECT_NEAR(label.FittedFontSize(150, 120, 720.0f / 1080.0f), narrow, 2);
}

TEST(TextBestFit, TheLayoutTellsAWordBrokenBetweenCharactersFromALineBreakBetweenWords) {
    Text label;
    BestFit(label, "ab cd", 10, 40);
    EXPECT_TRUE(label.FitsAt(40, 1000, 100, 1.0f));
    // Two words on two lines: no word broken; a box narrower than one word breaks it.
    const float oneWord = label.PreferredWidth(1.0f) / 2.0f;
    EXPECT_TRUE(label.FitsAt(40, oneWord + 4.0f, 1000, 1.0f));
    EXPECT_FALSE(label.FitsAt(40, oneWord * 0.6f, 1000, 1.0f));
}

}  // namespace
