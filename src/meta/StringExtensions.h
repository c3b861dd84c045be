#pragma once
#include <string>
#include <string_view>

class StringExtensions {
public:
    // Decodes the second level of XML entities of a language text: "&apos;", "&quot;", "&gt;", "&lt;" and,
    // last so that nothing is decoded twice, "&amp;".
    static std::string UnescapeXML(std::string_view s);
};
