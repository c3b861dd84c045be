#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "state/TextCase.h"

namespace {

// Each row: a text, its lower case, its upper case.
TEST(TextCase, LettersOfEveryCoveredScriptChangeCaseAndEverythingElseStays) {
    struct Case {
        std::string text, lower, upper;
    };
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
        {"", "", ""},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(TextCase::ToLower(c.text), c.lower) << "row " << row;
        EXPECT_EQ(TextCase::ToUpper(c.text), c.upper) << "row " << row;
    }
}

}  // namespace
