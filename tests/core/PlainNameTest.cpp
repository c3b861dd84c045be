#include <gtest/gtest.h>

#include <string>

#include "engine/PlainName.h"

using engine::PlainName;

TEST(PlainName, ControlCharactersAndBrokenBytesAreDroppedAndTheLengthCapped) {
    struct Case {
        std::string name;
        size_t maxCharacters;
        std::string expected;
    };
    const Case cases[] = {
        {"ana", 32, "ana"},
        {"", 32, ""},
        {"a\nb\r\tc\x7f" "d", 32, "abcd"},
        {"line\xE2\x80\xA8sep\xE2\x80\xA9par", 32, "lineseppar"},  // U+2028, U+2029
        {"c1\xC2\x85" "end", 32, "c1end"},                            // U+0085 (next line)
        {"Türkçe İşığ ñ", 32, "Türkçe İşığ ñ"},
        {"ğğğğ", 3, "ğğğ"},                                            // cut between characters, not bytes
        {"bad\xFF\xC3", 32, "bad"},                                    // a stray byte, a truncated sequence
        {"over\xC0\xAFlong", 32, "overlong"},                          // an overlong "/"
        {std::string(100000, 'n'), 15, std::string(15, 'n')},
        {"\n\n\n" + std::string(40, 'z'), 32, std::string(32, 'z')},  // dropped characters do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        EXPECT_EQ(PlainName::Clean(c.name, c.maxCharacters), c.expected);
    }
}
