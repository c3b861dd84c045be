/*
 * Checks that fills put off and merged by a ScreenVeil look nearly the same as fills blended at
 * once. Two equal screens get the same steps: one draws each step directly, the other hands its
 * fills to a veil, reveals each box before drawing it and finishes the veil at the end. The two
 * pixel arrays are then compared channel by channel. A second test pins the exact arithmetic of
 * BlendRow, on which the directly drawn picture rests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ScreenVeil.h"

using engine::ScreenVeil;

namespace {

// A small screen: every pixel starts a colour of its own.
struct Screen {
    static constexpr int width = 40, height = 30;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height);
    Screen() {
        // Multiplying by an odd number and keeping the low 24 bits gives the 1200 indices 1200
        // different colours.
        for (int i = 0; i < width * height; ++i) pixels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u & 0xffffffu);
    }
    // Points into the vector, so it is good only while this Screen lives and the vector keeps its
    // storage.
    ScreenVeil::Target Target() { return {pixels.data(), width, width, height}; }
};

// Rounds to the nearest step: 0.72 gives 183.6, then 184.1 with the half added, cut to 184.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// What a stack looks like drawn one step after another: a fill over the whole screen, or an opaque box drawn.
struct Step {
    // Decides which fields count: a fill reads only tint, a box only box and colour.
    bool fill;
    ScreenVeil::Tint tint;
    ScreenVeil::Box box;
    uint32_t colour;
};

// The right and bottom edges are exclusive, and the parts of a box off the screen are cut away.
void DrawBox(Screen& screen, const ScreenVeil::Box& box, uint32_t colour) {
    for (int y = std::max(0, box.top); y < std::min(Screen::height, box.bottom); ++y) {
        for (int x = std::max(0, box.left); x < std::min(Screen::width, box.right); ++x) {
            screen.pixels[y * Screen::width + x] = colour;
        }
    }
}

void DrawInOrder(Screen& screen, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (!s.fill) {
            DrawBox(screen, s.box, s.colour);
            continue;
        }
        for (int y = 0; y < Screen::height; ++y) {
            ScreenVeil::BlendRow(screen.pixels.data() + y * Screen::width, Screen::width, Channel(s.tint.r),
                                 Channel(s.tint.g), Channel(s.tint.b), Channel(s.tint.a));
        }
    }
}

void DrawVeiled(Screen& screen, const std::vector<Step>& steps) {
    ScreenVeil veil;
    for (const Step& s : steps) {
        if (s.fill) {
            veil.Add(s.tint, screen.Target());
        } else {
            // Has to come before the box is drawn: the box covers the fills added so far, and only
            // later fills may tint it.
            veil.Reveal(s.box, screen.Target());
            DrawBox(screen, s.box, s.colour);
        }
    }
    // Without this, a list that ends in a fill would be compared while that fill may still be put
    // off.
    veil.Finish(screen.Target());
    EXPECT_FALSE(veil.Pending());
}

TEST(ScreenVeil, AStackOfBackdropsPutOffAndMergedLooksLikeTheBackdropsBlendedInTurn) {
    const ScreenVeil::Tint dim{0.05f, 0.06f, 0.12f, 0.72f}, red{0.9f, 0.1f, 0.1f, 0.4f}, pale{0.8f, 0.8f, 0.9f, 0.25f};
    const ScreenVeil::Box panel{10, 5, 30, 25}, button{2, 26, 20, 29}, corner{0, 0, 3, 3}, outside{-5, 20, 6, 40};
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"one backdrop", {{true, dim, {}, 0}}},
        {"one backdrop under a panel", {{true, dim, {}, 0}, {false, {}, panel, 0xff336699u}}},
        {"two backdrops in a row", {{true, dim, {}, 0}, {true, red, {}, 0}}},
        {"a popup over a popup",
         {{true, dim, {}, 0}, {false, {}, panel, 0xff336699u}, {true, red, {}, 0}, {false, {}, button, 0xffeeddccu}}},
        {"three popups, their panels apart",
         {{true, dim, {}, 0},
          {false, {}, panel, 0xff336699u},
          {true, red, {}, 0},
          {false, {}, button, 0xffeeddccu},
          {true, pale, {}, 0},
          {false, {}, corner, 0xff112233u}}},
        {"three backdrops, then a box reaching off the screen",
         {{true, dim, {}, 0}, {true, red, {}, 0}, {true, pale, {}, 0}, {false, {}, outside, 0xff445566u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen inOrder, veiled;
        DrawInOrder(inOrder, c.steps);
        DrawVeiled(veiled, c.steps);
        int worst = 0;
        for (size_t i = 0; i < inOrder.pixels.size(); ++i) {
            // Shifts 0, 8 and 16 cover the colour channels; alpha is not compared.
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>(inOrder.pixels[i] >> shift & 0xff);
                const int b = static_cast<int>(veiled.pixels[i] >> shift & 0xff);
                worst = std::max(worst, std::abs(a - b));
            }
        }
        // Merged fills round at other points than fills blended one by one, hence the small
        // tolerance.
        EXPECT_LE(worst, 2) << "a channel differs by " << worst;
    }
}

// Each term is rounded down on its own before the sum. In the fourth case green is 32 * 71 / 255 =
// 8 plus 15 * 184 / 255 = 10, so 18 (0x12); rounding only the sum would give 19.
TEST(ScreenVeil, ABlendedRowMatchesTheRenderersFillAndAnOpaqueTintCovers) {
    struct Case {
        uint32_t under;
        uint8_t r, g, b, a;
        uint32_t expected;
    };
    // d * (255 - a) / 255 + c * a / 255 per channel, rounded down; alpha: d * (255 - a) / 255 + a.
    const Case cases[] = {
        {0xff000000u, 255, 255, 255, 255, 0xffffffffu},
        {0xffffffffu, 0, 0, 0, 128, 0xff7f7f7fu},
        {0x00000000u, 200, 100, 50, 100, 0x644e2713u},
        {0xff102030u, 13, 15, 31, 184, 0xff0d1223u},
        {0x80ff0000u, 0, 255, 0, 1, 0x80fe0100u},
    };
    // Seven pixels: four at a time, then one at a time.
    for (const Case& c : cases) {
        // The eighth pixel lies outside the row passed on and must keep its colour.
        uint32_t pixel[8];
        std::fill_n(pixel, 8, c.under);
        ScreenVeil::BlendRow(pixel, 7, c.r, c.g, c.b, c.a);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(pixel[i], c.expected) << std::hex << c.under << " pixel " << i;
        EXPECT_EQ(pixel[7], c.under) << "past the row's end";
    }
}

}  // namespace
