/*
 * Helpers for UTF-8 text: entity decoding, trimming and case mapping. Trim decodes whole
 * characters from both ends, while the case functions hand over to TextCase.
 */
#include "meta/StringExtensions.h"

#include "state/TextCase.h"

namespace {
// Continues after each inserted text, so a replacement is never searched again. The searched text
// must not be empty, since it would match at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}
}  // namespace

std::string StringExtensions::UnescapeXML(std::string_view s) {
    std::string text(s);
    if (text.empty()) return text;
    ReplaceAll(text, "&apos;", "'");
    ReplaceAll(text, "&quot;", "\"");
    ReplaceAll(text, "&gt;", ">");
    ReplaceAll(text, "&lt;", "<");
    // Coming last, this turns "&amp;lt;" into "&lt;" and leaves it there; done first, it would end
    // as "<".
    ReplaceAll(text, "&amp;", "&");
    return text;
}

bool StringExtensions::IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string StringExtensions::Trim(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size()) {
        size_t length = 0;
        bool valid = false;
        const char32_t c = TextCase::DecodeAt(s, begin, length, valid);
        if (!valid || !IsWhiteSpace(c)) break;
        begin += length;
    }
    // From the end: step back to the start of each character.
    size_t end = s.size();
    while (end > begin) {
        // Continuation bytes have the form 10xxxxxx, so the step back passes them to reach the
        // lead byte, at most four bytes in all. The ideographic space E3 80 80 is found from its
        // last byte in two steps.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        size_t length = 0;
        bool valid = false;
        const char32_t c = TextCase::DecodeAt(s, start, length, valid);
        // The decoded character must end exactly at end; otherwise stray bytes follow it, and they
        // are kept.
        if (!valid || start + length != end || !IsWhiteSpace(c)) break;
        end = start;
    }
    return std::string(s.substr(begin, end - begin));
}

std::string StringExtensions::ToLower(std::string_view s) { return TextCase::ToLower(s); }

std::string StringExtensions::ToUpper(std::string_view s) { return TextCase::ToUpper(s); }
