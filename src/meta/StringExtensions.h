#pragma once
#include <string>
#include <string_view>

// Text helpers shared by every caller (language files, the username field, the sign-in names). Texts are
// UTF-8; a byte sequence that is not valid UTF-8 is kept as it is, byte by byte.
class StringExtensions {
public:
    // Decodes the second level of XML entities of a language text: "&apos;", "&quot;", "&gt;", "&lt;" and,
    // last so that nothing is decoded twice, "&amp;".
    static std::string UnescapeXML(std::string_view s);
    // Without surrounding white space: every Unicode white-space character (tabs and line breaks, the no-break
    // space, the em and thin spaces, the ideographic space...), not only ASCII.
    static std::string Trim(std::string_view s);
    // Lower case by Unicode's simple case mapping, the same on every system whatever its locale: Latin
    // (Turkish and Spanish letters included), Greek and Cyrillic. "İ" becomes "i" and "I" becomes "i".
    static std::string ToLower(std::string_view s);
    // Upper case by the same mapping: "ı" becomes "I", "ß" stays.
    static std::string ToUpper(std::string_view s);

    // One code point of a UTF-8 text at `at`; `length` gets its byte count (1 for a byte that starts no
    // valid sequence, which decodes to itself as a code point in 0x80..0xFF with `valid` false).
    static char32_t DecodeAt(std::string_view s, size_t at, size_t& length, bool& valid);
    static void Append(std::string& out, char32_t codePoint);
    static bool IsWhiteSpace(char32_t c);
    static char32_t LowerOf(char32_t c);
    static char32_t UpperOf(char32_t c);
};
