#include "state/TextCase.h"

#include <utility>

namespace {
// A range of letters in which upper and lower case alternate (upper at the even offset from `first` when
// `upperEven`), or in which every upper-case letter has its lower case at a fixed distance.
struct CaseRange {
    char32_t first;
    char32_t last;  // upper-case letters in [first, last]
    int delta;      // lower = upper + delta; 1 for an alternating range
    bool alternating;
};

// Simple case mapping (UnicodeData) of the scripts the game's players type: Latin-1, Latin Extended-A and B
// (the common part), Latin Extended Additional (Vietnamese), Greek, Cyrillic and Armenian.
constexpr CaseRange caseRanges[] = {
    {U'A', U'Z', 32, false},
    {0x00C0, 0x00D6, 32, false},
    {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x012F, 1, true},
    {0x0132, 0x0137, 1, true},
    {0x0139, 0x0148, 1, true},
    {0x014A, 0x0177, 1, true},
    {0x0179, 0x017E, 1, true},
    {0x01CD, 0x01DC, 1, true},
    {0x01DE, 0x01EF, 1, true},
    {0x01F8, 0x021F, 1, true},
    {0x0222, 0x0233, 1, true},
    {0x0391, 0x03A1, 32, false},
    {0x03A3, 0x03AB, 32, false},
    {0x0400, 0x040F, 80, false},
    {0x0410, 0x042F, 32, false},
    {0x0460, 0x0481, 1, true},
    {0x048A, 0x04BF, 1, true},
    {0x04C1, 0x04CE, 1, true},
    {0x04D0, 0x052F, 1, true},
    {0x0531, 0x0556, 48, false},
    {0x1E00, 0x1E95, 1, true},
    {0x1EA0, 0x1EFF, 1, true},
};

// Letters outside the ranges, as (upper, lower).
constexpr std::pair<char32_t, char32_t> casePairs[] = {
    {0x0178, 0x00FF},  // Ÿ ÿ
    {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE},
    {0x04C0, 0x04CF},
};

bool InRange(const CaseRange& r, char32_t c) {
    if (c < r.first || c > r.last) return false;
    return !r.alternating || (c - r.first) % 2 == 0;
}
}  // namespace

char32_t TextCase::DecodeAt(std::string_view s, size_t at, size_t& length, bool& valid) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    valid = true;
    if (lead < 0x80) return lead;
    size_t count = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, c = lead & 0x07, minimum = 0x10000;
    }
    if (count == 0 || at + count > s.size()) {
        valid = false;
        return lead;
    }
    for (size_t i = 1; i < count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            valid = false;
            return lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        valid = false;
        return lead;
    }
    length = count;
    return c;
}

void TextCase::Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t TextCase::LowerOf(char32_t c) {
    if (c == 0x0130) return U'i';  // İ: the simple mapping, without a combining dot
    for (const CaseRange& r : caseRanges) {
        if (InRange(r, c)) return c + static_cast<char32_t>(r.delta);
    }
    for (auto [upper, lower] : casePairs) {
        if (c == upper) return lower;
    }
    return c;
}

char32_t TextCase::UpperOf(char32_t c) {
    if (c == 0x0131) return U'I';  // ı
    if (c == 0x00B5) return 0x039C;  // micro sign
    if (c == 0x017F) return U'S';  // long s
    if (c == 0x03C2) return 0x03A3;  // final sigma
    for (const CaseRange& r : caseRanges) {
        const char32_t upper = c - static_cast<char32_t>(r.delta);
        if (c >= static_cast<char32_t>(r.delta) && InRange(r, upper)) return upper;
    }
    for (auto [upper, lower] : casePairs) {
        if (c == lower) return upper;
    }
    return c;
}

namespace {
template <typename Map>
std::string MapCodePoints(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();) {
        size_t length = 0;
        bool valid = false;
        const char32_t c = TextCase::DecodeAt(s, at, length, valid);
        if (valid) {
            TextCase::Append(out, map(c));
        } else {
            out += s[at];
        }
        at += length;
    }
    return out;
}
}  // namespace

std::string TextCase::ToLower(std::string_view text) { return MapCodePoints(text, LowerOf); }

std::string TextCase::ToUpper(std::string_view text) { return MapCodePoints(text, UpperOf); }
