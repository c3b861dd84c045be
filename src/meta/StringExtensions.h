#pragma once
#include <string>
#include <string_view>

class StringExtensions {
public:
    // Decodes the second level of XML entities of a language text: "&apos;", "&quot;", "&gt;", "&lt;" and,
    // last so that nothing is decoded twice, "&amp;".
    static std::string UnescapeXML(std::string_view s);
    // Without surrounding white space.
    static std::string Trim(std::string_view s);
    // ASCII letters in lower case; other bytes (UTF-8 included) unchanged.
    static std::string ToLower(std::string_view s);
};
