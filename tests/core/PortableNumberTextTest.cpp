/*
 * Compares the portable number writer and parser with the standard library, taking std::to_chars
 * and std::from_chars as the reference. Fixed values and random bit patterns go through both
 * writers and must give the same text. A list of well-formed and malformed texts goes through both
 * parsers, which must accept the same ones and agree on value and sign.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/PortableNumberText.h"

using engine::PortableNumberText;

namespace {
template <typename T>
std::string Standard(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // The end pointer gives the length, as to_chars writes no terminating zero.
    return std::string(buffer, result.ptr);
}

template <typename T>
std::string Portable(T value) {
    char buffer[32];
    return std::string(buffer, PortableNumberText::WriteShortest(value, buffer));
}

std::optional<double> StandardParse(std::string_view text) {
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12abc" would pass as 12
    // without the check of the end; "1e400" fails by its error code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

// The web build writes its numbers (log lines, stored values) this way: they must be the desktop's texts exactly.
TEST(PortableNumberText, WritesWhatToCharsWrites) {
    // 0.001 and 0.0001 lie on either side of a change of notation: 1e-03 is no shorter than 0.001,
    // which stays fixed, while 1e-04 is one character shorter than 0.0001.
    const double doubles[] = {1.0, 0.1, 17.5, 1130.66, 100.0, 1e20, 1e21, 1.5e-7, 0.001, 0.0001, 123456789012.0,
                              1e16, 1e15, 12345678901234567.0, 5e-324, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(), 0.3, 2.0 / 3.0, -42.25, 9007199254740993.0};
    for (double d : doubles) {
        EXPECT_EQ(Portable(d), Standard(d)) << d;
        const float single = static_cast<float>(d);
        // As a float the largest double becomes infinite and 5e-324 becomes zero; such results are
        // left out.
        if (std::isfinite(single) && single != 0) {
            EXPECT_EQ(Portable(single), Standard(single)) << d;
        }
    }
    const float floats[] = {16.300001f, 16.400002f, 1e-7f, 3.4e38f, 1.17549435e-38f, 1e-45f, 0.7f, 1234567.0f,
                            12345678.0f, 123456789.0f, 1e10f};
    for (float f : floats) EXPECT_EQ(Portable(f), Standard(f)) << f;
    // Random bit patterns over the whole range, and values of the sizes the game writes.
    std::mt19937_64 random(7);
    // The seed is fixed, so a failing bit pattern comes back on the next run.
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        uint32_t fbits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(d) && d != 0) {
            ASSERT_EQ(Portable(d), Standard(d)) << bits;
        }
        if (std::isfinite(f) && f != 0) {
            ASSERT_EQ(Portable(f), Standard(f)) << fbits;
        }
        const float game = std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(random);
        if (game != 0) {
            ASSERT_EQ(Portable(game), Standard(game)) << game;
        }
    }
}

TEST(PortableNumberText, ParsesWhatFromCharsParses) {
    const char* texts[] = {"1", "-1", "0.5", ".5", "5.", "1e5", "1E-5", "1e+5", "-0", "inf", "-Infinity", "nan", "NaN",
                           "1e400", "-1e400", "1e-400", "", "-", ".", "e5", "1e", "1e+", "0x10", "+1", " 1", "1 ",
                           "1.2.3", "12abc", "--1", "1e5.5", "00012.50", "4.9e-324", "infinit", "nanx"};
    for (const char* text : texts) {
        const auto standard = StandardParse(text);
        const auto portable = PortableNumberText::ParseDouble(text);
        // A disagreement ends the test here, since both optionals are dereferenced below.
        ASSERT_EQ(portable.has_value(), standard.has_value()) << "'" << text << "'";
        if (!standard) continue;
        if (std::isnan(*standard)) {
            EXPECT_TRUE(std::isnan(*portable)) << text;
        } else {
            EXPECT_EQ(*portable, *standard) << text;
            // -0 and 0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(*portable), std::signbit(*standard)) << text;
        }
    }
}
