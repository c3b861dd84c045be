#pragma once
#include <string>
#include <string_view>

// Culture-independent case mapping of UTF-8 text, one code point to one code point (the simple mappings of
// the Unicode data) for the scripts the game's players type: Latin-1, Latin Extended-A and the common part of B,
// Latin Extended Additional, Greek, Cyrillic and Armenian. Every other code point, and every byte of ill-formed
// UTF-8, is kept as it is. "İ" (U+0130) lowers to "i", "ı" (U+0131) uppers to "I", as the invariant culture
// maps them. The one place of case mapping: the hub's texts, the username rule and the analytics names use it.
class TextCase {
public:
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);

    static char32_t LowerOf(char32_t c);
    static char32_t UpperOf(char32_t c);
    // One code point of a UTF-8 text at `at`; `length` gets its byte count (1 for a byte that starts no
    // valid sequence, which decodes to itself as a code point in 0x80..0xFF with `valid` false).
    static char32_t DecodeAt(std::string_view s, size_t at, size_t& length, bool& valid);
    static void Append(std::string& out, char32_t codePoint);
};
