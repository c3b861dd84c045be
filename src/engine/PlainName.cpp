/*
 * Filters a byte string one code point at a time: the decoder returns how many bytes to advance,
 * and the loop copies those bytes unchanged unless they encode a control. A zero length makes the
 * loop step one byte and try again, so one bad byte costs no valid text after it.
 */
#include "engine/PlainName.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {
// Decodes one UTF-8 sequence at text[i]; 0 bytes when it is broken (overlong, surrogate, truncated).
size_t Decode(std::string_view text, size_t i, uint32_t& codePoint) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead >> 5) == 0x6) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead >> 4) == 0xE) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead >> 3) == 0x1E) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop below, since byte() does no bounds check of its own.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum catches overlong forms: C1 81 decodes to 0x41, below the two-byte minimum 0x80,
    // so it is rejected.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }
}  // namespace

std::string PlainName::Clean(std::string_view name, size_t maxCharacters) {
    std::string result;
    // A code point takes at most four bytes, so this is enough for the whole result.
    result.reserve(std::min(name.size(), maxCharacters * 4));
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < maxCharacters;) {
        uint32_t codePoint = 0;
        const size_t length = Decode(name, i, codePoint);
        if (length == 0) {
            ++i;  // a broken byte is dropped
            continue;
        }
        if (!IsControl(codePoint)) {
            result.append(name.substr(i, length));
            // Only kept characters count towards the limit; dropped bytes and controls do not.
            ++characters;
        }
        i += length;
    }
    return result;
}

}  // namespace engine
