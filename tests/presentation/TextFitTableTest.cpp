/*
 * Checks best fit against a table of exact strings, one for each pairing of a text with a box.
 * Each case asks a label for its fitted size, turns that size into pixels, lays the text out again
 * at that pixel size, and writes size and lines as one string to compare. A change in either the
 * size search or the line breaking therefore shows up as a differing row. The table has no keys: a
 * running index ties its rows to the loops, texts outside and boxes inside, so the order of all
 * three must stay in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/TextImageCache.h"
#include "engine/Text.h"

using engine::Text;

namespace {

// Width and height are in canvas units; scale is the number of pixels per unit.
struct Box {
    float width, height;
    bool wrap;
    float scale;
};

// The fitted size, then each line drawn at that size as first byte + bytes = pixels.
std::string FitOf(const std::string& value, const char* font, const Box& box) {
    Text label;
    label.text = value;
    label.font = font;
    label.wrap = box.wrap;
    label.resizeTextForBestFit = true;
    // The expected sizes run from 11 to 72, strictly inside these limits, so in every row the box
    // decides the size and not a limit.
    label.resizeTextMinSize = 10;
    label.resizeTextMaxSize = 90;
    const int size = label.FittedFontSize(box.width, box.height, box.scale);
    // The fitted size is in canvas units, but the layout wants whole pixels: size 44 at scale 2/3
    // is 29.33, drawn at 29.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * box.scale)));
    // Rounded down so that a line never gets a pixel the box lacks: 520 x 2/3 = 346.67 gives 346.
    // The 0.01 keeps a product that lands a hair under a whole number from losing a pixel. 0
    // stands for no wrapping.
    const int wrapPixels = box.wrap ? static_cast<int>(std::floor(box.width * box.scale + 0.01f)) : 0;
    engine::TextImageCache cache;
    std::string out = std::to_string(size) + ":";
    // Offsets count UTF-8 bytes, not characters: "Hareket için" is 12 characters but 13 bytes. The
    // space or newline at a break belongs to neither line, so the next one begins at 14.
    for (const auto& line : cache.Layout(font, pixels, value, wrapPixels, 1.0f).Lines())
        out += " " + std::to_string(line.begin) + "+" + std::to_string(line.length) + "=" + std::to_string(line.width);
    return out;
}

// Best fit searches many sizes, and laying a text out at a size decides its line breaks: the sizes found and the
// lines drawn, for texts of every language in boxes that wrap, shrink by height or by width, stay exactly these.
TEST(TextBestFit, FittedSizesAndLinesOfEveryLanguageStayAsTheyWere) {
    const std::string texts[] = {
        "Jump when the bar is full!",
        "Please enter a username with letters and digits only.",
        "No video is available right now. Please try again later.",
        "Hareket için dokun, çift dokun ya da basılı tut!",
        "Lütfen yalnızca harf ve rakamlardan oluşan bir kullanıcı adı gir.",
        "İlerlemen şu anda kaydedilemiyor: depolama dolu ya da salt okunur. Oynamaya devam edebilirsin; ilk "
        "fırsatta kaydedilecek.",
        "¡Toca, toca dos veces o mantén pulsado para hacer trucos!",
        "No te quedan tiradas. ¡Mira un vídeo para conseguir una tirada gratis!",
        "Kaykaycılar\nVer un vídeo",
    };
    const Box boxes[] = {
        {300, 120, true, 1.0f},
        {520, 260, true, 720.0f / 1080.0f},
        {700, 60, false, 1.0f},
        {160, 400, true, 1.0f},  // narrow: long words decide
    };
    const char* fonts[] = {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"};
    // One row per text, one entry per box.
    const char* expected[] = {
        "43: 0+9=241 10+16=300",
        "72: 0+9=301 10+10=258 21+5=109",
        "51: 0+26=659",
        "53: 0+4=153 5+4=160 10+3=99 14+3=99 18+2=49 21+5=121",
        "27: 0+14=193 15+21=296 37+16=207",
        "54: 0+14=292 15+13=302 29+11=222 41+12=227",
        "26: 0+53=688",
        "28: 0+6=103 7+7=113 15+8=156 24+4=68 29+7=104 37+10=157 48+5=77",
        "29: 0+21=300 22+21=299 44+12=165",
        "54: 0+11=224 12+15=294 28+15=314 44+12=234",
        "25: 0+56=675",
        "31: 0+8=153 9+2=29 12+9=158 22+5=85 28+4=83 33+6=114 40+9=157 50+6=94",
        "34: 0+13=205 14+18=296 33+19=266",
        "54: 0+13=246 14+12=218 27+11=248 39+13=197",
        "30: 0+52=696",
        "35: 0+7=157 8+5=69 14+6=135 21+5=64 27+5=122 33+5=107 39+8=105 48+4=74",
        "26: 0+25=297 26+19=259 46+25=248",
        "45: 0+22=338 23+14=265 38+23=320 62+9=120",
        "22: 0+71=695",
        "22: 0+7=80 8+14=159 23+2=29 26+11=157 38+11=123 50+16=149 67+4=42",
        "20: 0+19=180 20+24=266 45+23=230 69+27=299 97+27=244",
        "36: 0+19=242 20+15=218 36+24=340 61+16=255 78+22=293 101+23=295",
        "11: 0+124=686",
        "17: 0+14=118 15+4=47 20+15=154 36+13=141 50+10=93 61+7=74 69+8=100 78+5=63 84+16=137 101+9=70 111+13=132",
        "27: 0+22=293 23+17=243 41+18=249",
        "54: 0+16=309 17+15=319 33+12=264 46+13=270",
        "23: 0+59=685",
        "36: 0+7=125 8+4=87 13+3=71 17+7=152 25+7=154 33+7=159 41+4=92 46+5=113 52+7=144",
        "25: 0+21=271 22+21=244 44+20=258 65+7=81",
        "44: 0+12=219 13+18=273 32+21=344 54+18=287",
        "19: 0+72=669",
        "28: 0+5=84 6+6=117 13+8=121 22+9=132 32+6=86 39+4=71 44+9=155 54+3=58 58+6=94 65+7=105",
        "47: 0+12=272 13+13=298",
        "72: 0+12=314 13+13=342",
        "25: 0+12=145 13+13=158",
        "24: 0+12=157 13+6=89 20+6=73",
    };
    size_t index = 0;
    for (const std::string& text : texts) {
        for (const Box& box : boxes) {
            // With four boxes to a text, the parity of the index is that of the box: the first and
            // third always use the regular font, the second and fourth the bold. An odd number of
            // boxes would change the pairing.
            const char* font = fonts[index % 2];
            const std::string got = FitOf(text, font, box);
            // Stops the test before a row past the table's end is read, as when a text or box is
            // added without its rows.
            ASSERT_LT(index, std::size(expected));
            EXPECT_EQ(got, expected[index]) << text << " in " << box.width << "x" << box.height << " at " << box.scale;
            ++index;
        }
    }
}

}  // namespace
