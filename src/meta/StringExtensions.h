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
    // Lower and upper case by Unicode's simple case mapping, the same on every system whatever its locale
    // (TextCase): "İ" becomes "i", "I" becomes "i", "ı" becomes "I", "ß" stays.
    static std::string ToLower(std::string_view s);
    static std::string ToUpper(std::string_view s);

    static bool IsWhiteSpace(char32_t c);
};
