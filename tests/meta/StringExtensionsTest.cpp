#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "meta/StringExtensions.h"

namespace {

struct CaseMapping {
    const char* text;
    const char* lower;
    const char* upper;
};

TEST(StringExtensions, LowerAndUpperCaseFollowUnicodeWhateverTheLocale) {
    const CaseMapping cases[] = {
        {"ÖZGÜR Ünal", "özgür ünal", "ÖZGÜR ÜNAL"},
        {"İSTANBUL ılık", "istanbul ılık", "İSTANBUL ILIK"},  // dotted capital I and dotless small i
        {"ŞĞÇ şğç", "şğç şğç", "ŞĞÇ ŞĞÇ"},
        {"ÑANDÚ Ñu", "ñandú ñu", "ÑANDÚ ÑU"},
        {"ÀÉÎÕÙ Ÿÿ Łł Žž", "àéîõù ÿÿ łł žž", "ÀÉÎÕÙ ŸŸ ŁŁ ŽŽ"},
        {"ΣΟΦΊΑ σοφία ς", "σοφία σοφία ς", "ΣΟΦΊΑ ΣΟΦΊΑ Σ"},
        {"ПРИВЕТ Ёж", "привет ёж", "ПРИВЕТ ЁЖ"},
        {"Rider7 ß ×÷ 漢字 🛹", "rider7 ß ×÷ 漢字 🛹", "RIDER7 ß ×÷ 漢字 🛹"},  // no case: unchanged
        {"", "", ""},
    };
    for (const CaseMapping& c : cases) {
        EXPECT_EQ(StringExtensions::ToLower(c.text), c.lower) << c.text;
        EXPECT_EQ(StringExtensions::ToUpper(c.text), c.upper) << c.text;
    }
}

TEST(StringExtensions, EveryCaseRangeMapsBothWaysAndOnlyItsUpperCaseLetters) {
    // (upper, lower): the first letters of each range and of each pair, and a letter between two ranges.
    const std::pair<char32_t, char32_t> pairs[] = {
        {0x00C0, 0x00E0}, {0x00DE, 0x00FE}, {0x0100, 0x0101}, {0x012E, 0x012F}, {0x0132, 0x0133}, {0x0136, 0x0137},
        {0x0139, 0x013A}, {0x0147, 0x0148}, {0x014A, 0x014B}, {0x0176, 0x0177}, {0x0179, 0x017A}, {0x017D, 0x017E},
        {0x01CD, 0x01CE}, {0x01CF, 0x01D0}, {0x01DE, 0x01DF}, {0x01E0, 0x01E1}, {0x01F8, 0x01F9}, {0x01FA, 0x01FB},
        {0x0222, 0x0223}, {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0400, 0x0450}, {0x0410, 0x0430}, {0x0460, 0x0461},
        {0x0462, 0x0463}, {0x048A, 0x048B}, {0x04C1, 0x04C2}, {0x04C3, 0x04C4}, {0x04D0, 0x04D1}, {0x0531, 0x0561},
        {0x0532, 0x0562}, {0x1E00, 0x1E01}, {0x1EA0, 0x1EA1}, {0x1EA2, 0x1EA3}, {0x0178, 0x00FF}, {0x04C0, 0x04CF},
    };
    for (auto [upper, lower] : pairs) {
        EXPECT_EQ(StringExtensions::LowerOf(upper), lower) << std::hex << static_cast<uint32_t>(upper);
        EXPECT_EQ(StringExtensions::UpperOf(lower), upper) << std::hex << static_cast<uint32_t>(lower);
        EXPECT_EQ(StringExtensions::LowerOf(lower), lower) << std::hex << static_cast<uint32_t>(lower);
        EXPECT_EQ(StringExtensions::UpperOf(upper), upper) << std::hex << static_cast<uint32_t>(upper);
    }
    for (char32_t other : {char32_t(0x00D7), char32_t(0x0138), char32_t(0x0149), char32_t(0x03A2), char32_t(0x0557)}) {
        EXPECT_EQ(StringExtensions::LowerOf(other), other) << std::hex << static_cast<uint32_t>(other);
        EXPECT_EQ(StringExtensions::UpperOf(other), other) << std::hex << static_cast<uint32_t>(other);
    }
}

TEST(StringExtensions, BrokenUtf8IsKeptByteForByte) {
    const std::string broken = std::string("A\xC3") + "B\xFF\xE2\x82" + "C\xC0\xAF";  // cut and overlong sequences
    EXPECT_EQ(StringExtensions::ToLower(broken), std::string("a\xC3") + "b\xFF\xE2\x82" + "c\xC0\xAF");
    EXPECT_EQ(StringExtensions::Trim(" \xC3 "), "\xC3");
    EXPECT_EQ(StringExtensions::Trim("\x80 \xA0"), "\x80 \xA0");  // a lone continuation byte is not a space
}

TEST(StringExtensions, TrimRemovesEveryUnicodeWhiteSpaceAroundTheTextOnly) {
    struct Case { const char* text; const char* trimmed; };
    const Case cases[] = {
        {"  rider \t\r\n", "rider"},
        {"\u00A0rider\u00A0", "rider"},             // no-break space
        {"\u2003\u2009 ride r \u3000", "ride r"},   // em space, thin space, ideographic space
        {"\u202Fözgür\u205F\u0085", "özgür"},
        {"\u00A0\u2028\u2029\v\f", ""},
        {"a\u00A0b", "a\u00A0b"},                   // inside the text it stays
        {"\u00E0", "\u00E0"},                       // a letter whose second byte is 0xA0 is no space
        {"x\u1680", "x"},
        {"\u2000x\u200A", "x"},                    // the ends of the range of typographic spaces
        {"\u200B x", "\u200B x"},                   // a zero-width space is not white space
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StringExtensions::Trim(c.text), c.trimmed) << c.text;
}

TEST(StringExtensions, DecodesAndEncodesEveryLengthOfUtf8) {
    for (char32_t c : {U'a', char32_t(0x7F), char32_t(0x80), char32_t(0xE9), char32_t(0x7FF), char32_t(0x800),
                       char32_t(0x20AC), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x1F6F9), char32_t(0x10FFFF)}) {
        std::string text;
        StringExtensions::Append(text, c);
        size_t length = 0;
        bool valid = false;
        EXPECT_EQ(StringExtensions::DecodeAt(text, 0, length, valid), c);
        EXPECT_TRUE(valid);
        EXPECT_EQ(length, text.size());
    }
    size_t length = 0;
    bool valid = true;
    StringExtensions::DecodeAt("\xED\xA0\x80", 0, length, valid);  // a surrogate half
    EXPECT_FALSE(valid);
    EXPECT_EQ(length, 1u);
}

}  // namespace
