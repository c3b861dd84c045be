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

}  // namespace
