#include <gtest/gtest.h>

#include <string>

#include "engine/LogLine.h"
#include "engine/NumberText.h"

using engine::LogLine;

// Texts and numbers as NumberText writes them, appended in order.
TEST(LogLine, PiecesAppendAsNumberTextWritesThem) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{17.5f, "17.5"}, {16.0f, "16"}, {-0.0f, "0"}, {1130.66f, "1130.66"}};
    for (const Case& c : cases) {
        EXPECT_EQ((LogLine("SetSpeed: ") << c.value).View(), std::string("SetSpeed: ") + c.text);
        EXPECT_EQ(engine::NumberText::Shortest(c.value), c.text);
    }
    LogLine line;
    line << "a" << 'b' << -12 << ' ' << 4000000000LL << ' ' << true << ' ' << 0.25 << std::string("!");
    EXPECT_EQ(line.View(), "ab-12 4000000000 True 0.25!");
    EXPECT_FALSE(line.Cut());
}

// A line longer than the buffer is cut, marked, and never ends inside a UTF-8 sequence.
TEST(LogLine, ALongLineIsCutAtACharacter) {
    LogLine line;
    std::string text;
    for (size_t i = 0; i < LogLine::capacity; ++i) text += "\xC3\xA7";  // "ç", two bytes each
    line << "x" << text << "never seen";
    EXPECT_TRUE(line.Cut());
    EXPECT_LE(line.View().size(), LogLine::capacity);
    EXPECT_GE(line.View().size(), LogLine::capacity - 4);
    ASSERT_TRUE(line.View().ends_with("..."));
    const std::string_view body = line.View().substr(1, line.View().size() - 4);
    EXPECT_EQ(body.size() % 2, 0u) << "whole characters only";
    EXPECT_EQ(line.View().find("never"), std::string_view::npos);
}
