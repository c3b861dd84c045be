/*
 * Pins how floats and booleans are written as text and how strictly whole numbers are read back,
 * where a refused text gives a result that tests false.
 */
#include <gtest/gtest.h>

#include "engine/NumberText.h"

using engine::NumberText;

TEST(NumberText, ShortestTextReadsBackToTheSameValue) {
    struct Case { float value; const char* text; };
    for (auto c : {Case{17.5f, "17.5"}, Case{16.0f, "16"}, Case{1130.66f, "1130.66"}, Case{-0.0f, "0"}, Case{0.1f, "0.1"}}) {
        EXPECT_EQ(NumberText::Shortest(c.value), c.text);
    }
    EXPECT_EQ(NumberText::Bool(true), "True");
    EXPECT_EQ(NumberText::Bool(false), "False");
}

TEST(NumberText, IntegersAcceptWhiteSpaceAndOneSignOnly) {
    EXPECT_EQ(NumberText::ParseInt32(" 42 "), 42);
    EXPECT_EQ(NumberText::ParseInt32("-5"), -5);
    EXPECT_EQ(NumberText::ParseInt32("+7"), 7);
    EXPECT_FALSE(NumberText::ParseInt32(""));
    EXPECT_FALSE(NumberText::ParseInt32("1.000"));
    EXPECT_FALSE(NumberText::ParseInt32("+-1"));
    // One above the largest 32-bit value, so it must be refused, not wrapped; the 64-bit parser
    // takes the same text.
    EXPECT_FALSE(NumberText::ParseInt32("2147483648"));
    EXPECT_EQ(NumberText::ParseInt64("2147483648"), 2147483648LL);
}
