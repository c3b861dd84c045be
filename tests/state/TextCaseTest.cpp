/*
 * Checks Unicode case mapping and the UTF-8 coding beneath it, from whole strings down to single
 * code points. The first test compares converted strings with a table, the second maps code points
 * at the edges of ranges, and the third encodes characters and reads them back. Malformed bytes
 * must pass through a conversion unchanged and be reported as invalid by the decoder.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "state/TextCase.h"

namespace {

// Each row: a text, its lower case, its upper case.
TEST(TextCase, LettersOfEveryCoveredScriptChangeCaseAndEverythingElseStays) {
    struct Case {
        std::string text, lower, upper;
    };
    // Some letters change in one direction only, so they cannot join the two-way pairs below: İ
    // lowers to i, ı rises to I, ſ to S and ς to Σ. After a broken sequence the next letter must
    // still change, as the z after E2 82 does.
    const Case cases[] = {
        {"Az@[`{", "az@[`{", "AZ@[`{"},
        {"aZ09", "az09", "AZ09"},
        {"ÀÞàþ×÷ß", "àþàþ×÷ß", "ÀÞÀÞ×÷ß"},
        {"µÿŸ", "µÿÿ", "ΜŸŸ"},
        {"Āā Įį İı", "āā įį iı", "ĀĀ ĮĮ İI"},
        {"Ĺĺ Ňň Ŋŋ Źź Žž ſ ĸ ŉ", "ĺĺ ňň ŋŋ źź žž ſ ĸ ŉ", "ĹĹ ŇŇ ŊŊ ŹŹ ŽŽ S ĸ ŉ"},
        {"ÇĞŞÖÜ çğşöü", "çğşöü çğşöü", "ÇĞŞÖÜ ÇĞŞÖÜ"},
        {"ΆΈΊΌΎΏ άέίόύώ", "άέίόύώ άέίόύώ", "ΆΈΊΌΎΏ ΆΈΊΌΎΏ"},
        {"ΑΩΪΫ αωϊϋ ς", "αωϊϋ αωϊϋ ς", "ΑΩΪΫ ΑΩΪΫ Σ"},
        {"ЀЏАЯ ѐџая", "ѐџая ѐџая", "ЀЏАЯ ЀЏАЯ"},
        {"€ 日本 😀 ǅ", "€ 日本 😀 ǅ", "€ 日本 😀 ǅ"},
        {"a\xE2\x82zA\xFF\xC0\xAF", "a\xE2\x82za\xFF\xC0\xAF", "A\xE2\x82ZA\xFF\xC0\xAF"},
        {"\xED\xA0\x80x", "\xED\xA0\x80x", "\xED\xA0\x80X"},
        {"\x84\x80\x80\x80x", "\x84\x80\x80\x80x", "\x84\x80\x80\x80X"},  // stray continuation bytes start nothing
        {"\xFC\x84\x80\x80", "\xFC\x84\x80\x80", "\xFC\x84\x80\x80"},   // nor does a lead of no length
        {"", "", ""},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(TextCase::ToLower(c.text), c.lower) << "row " << row;
        EXPECT_EQ(TextCase::ToUpper(c.text), c.upper) << "row " << row;
    }
}

TEST(TextCase, EveryCaseRangeMapsBothWaysAndOnlyItsUpperCaseLetters) {
    // (upper, lower): the first letters of each range and of each pair, and a letter between two ranges.
    const std::pair<char32_t, char32_t> pairs[] = {
        {0x00C0, 0x00E0}, {0x00DE, 0x00FE}, {0x0100, 0x0101}, {0x012E, 0x012F}, {0x0132, 0x0133}, {0x0136, 0x0137},
        {0x0139, 0x013A}, {0x0147, 0x0148}, {0x014A, 0x014B}, {0x0176, 0x0177}, {0x0179, 0x017A}, {0x017D, 0x017E},
        {0x01CD, 0x01CE}, {0x01CF, 0x01D0}, {0x01DE, 0x01DF}, {0x01E0, 0x01E1}, {0x01F8, 0x01F9}, {0x01FA, 0x01FB},
        {0x0222, 0x0223}, {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0400, 0x0450}, {0x0410, 0x0430}, {0x0460, 0x0461},
        {0x0462, 0x0463}, {0x048A, 0x048B}, {0x04C1, 0x04C2}, {0x04C3, 0x04C4}, {0x04D0, 0x04D1}, {0x0531, 0x0561},
        {0x0532, 0x0562}, {0x1E00, 0x1E01}, {0x1EA0, 0x1EA1}, {0x1EA2, 0x1EA3}, {0x0178, 0x00FF}, {0x04C0, 0x04CF},
        // the second letter of a range at a fixed distance maps as its first does (no alternation there)
        {0x00D9, 0x00F9}, {0x0392, 0x03B2},
    };
    // The last two expectations keep a letter that already has the wanted case: LowerOf(0x0100) is
    // 0x0101, but LowerOf(0x0101) must stay 0x0101.
    for (auto [upper, lower] : pairs) {
        EXPECT_EQ(TextCase::LowerOf(upper), lower) << std::hex << static_cast<uint32_t>(upper);
        EXPECT_EQ(TextCase::UpperOf(lower), upper) << std::hex << static_cast<uint32_t>(lower);
        EXPECT_EQ(TextCase::LowerOf(lower), lower) << std::hex << static_cast<uint32_t>(lower);
        EXPECT_EQ(TextCase::UpperOf(upper), upper) << std::hex << static_cast<uint32_t>(upper);
    }
    // Code points without a partner, inside or beside the ranges: 0x00D7 lies between 0x00C0 and
    // 0x00DE.
    for (char32_t other : {char32_t(0x00D7), char32_t(0x0138), char32_t(0x0149), char32_t(0x03A2), char32_t(0x0557)}) {
        EXPECT_EQ(TextCase::LowerOf(other), other) << std::hex << static_cast<uint32_t>(other);
        EXPECT_EQ(TextCase::UpperOf(other), other) << std::hex << static_cast<uint32_t>(other);
    }
}

TEST(TextCase, DecodesAndEncodesEveryLengthOfUtf8) {
    // The values sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000.
    for (char32_t c : {U'a', char32_t(0x7F), char32_t(0x80), char32_t(0xE9), char32_t(0x7FF), char32_t(0x800),
                       char32_t(0x20AC), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x1F6F9), char32_t(0x10FFFF)}) {
        std::string text;
        TextCase::Append(text, c);
        size_t length = 0;
        bool valid = false;
        EXPECT_EQ(TextCase::DecodeAt(text, 0, length, valid), c);
        EXPECT_TRUE(valid);
        EXPECT_EQ(length, text.size());
    }
    size_t length = 0;
    // Starts as true, so the check fails unless DecodeAt writes the flag. A length of 1 lets a
    // caller resume at the very next byte.
    bool valid = true;
    TextCase::DecodeAt("\xED\xA0\x80", 0, length, valid);  // a surrogate half
    EXPECT_FALSE(valid);
    EXPECT_EQ(length, 1u);
}

}  // namespace
