#pragma once
#include <string>
#include <string_view>

// Culture-independent case mapping of UTF-8 text, one code point to one code point (the simple mappings of
// the Unicode data): ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters change case; every other
// code point, and every byte of ill-formed UTF-8, is kept as it is. "İ" (U+0130) lowers to "i", "ı" (U+0131)
// uppers to "I", as the invariant culture maps them.
class TextCase {
public:
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);
};
