#include "engine/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Font.h"

namespace engine {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Byte length of the UTF-8 sequence that starts with lead (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

float AnchorX(TextAnchor anchor) {
    switch (static_cast<int>(anchor) % 3) {
        case 0: return 0.0f;
        case 1: return 0.5f;
        default: return 1.0f;
    }
}

float AnchorY(TextAnchor anchor) {
    switch (static_cast<int>(anchor) / 3) {
        case 0: return 1.0f;
        case 1: return 0.5f;
        default: return 0.0f;
    }
}

HorizontalAlignment AlignmentOf(TextAnchor anchor) {
    switch (static_cast<int>(anchor) % 3) {
        case 0: return HorizontalAlignment::Left;
        case 1: return HorizontalAlignment::Center;
        default: return HorizontalAlignment::Right;
    }
}

void TextLayout::Build(const Font& font, std::string_view text, int wrapWidth, float lineSpacing) {
    lines.clear();
    width = 0;
    lineHeight = std::max(1, static_cast<int>(std::lround(font.LineSkip() * (lineSpacing > 0 ? lineSpacing : 1.0f))));
    if (text.empty()) return;

    auto measure = [&](size_t begin, size_t end) { return font.MeasureWidth(text.substr(begin, end - begin)); };
    auto emit = [&](size_t begin, size_t end) {
        Line line;
        line.begin = static_cast<uint32_t>(begin);
        line.length = static_cast<uint32_t>(end - begin);
        line.width = measure(begin, end);
        width = std::max(width, line.width);
        lines.push_back(line);
    };

    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        if (wrapWidth <= 0) {
            emit(paragraphStart, paragraphEnd);
        } else {
            size_t lineStart = paragraphStart;
            size_t lineEnd = lineStart;  // end of the last word that fits
            size_t cursor = lineStart;
            bool emitted = false;
            while (cursor < paragraphEnd) {
                size_t wordEnd = cursor;
                while (wordEnd < paragraphEnd && IsSpace(text[wordEnd])) ++wordEnd;
                if (wordEnd == paragraphEnd) break;  // only trailing spaces are left
                while (wordEnd < paragraphEnd && !IsSpace(text[wordEnd])) ++wordEnd;
                if (measure(lineStart, wordEnd) <= wrapWidth) {
                    lineEnd = wordEnd;
                    cursor = wordEnd;
                    continue;
                }
                if (lineEnd == lineStart) {
                    // A single word wider than the line: keep as many characters as fit (at least one).
                    size_t wordStart = lineStart;
                    while (wordStart < wordEnd && IsSpace(text[wordStart])) ++wordStart;
                    size_t cut = wordStart + SequenceLength(static_cast<unsigned char>(text[wordStart]));
                    while (cut < wordEnd) {
                        size_t next = cut + SequenceLength(static_cast<unsigned char>(text[cut]));
                        if (measure(wordStart, std::min(next, wordEnd)) > wrapWidth) break;
                        cut = std::min(next, wordEnd);
                    }
                    emit(wordStart, cut);
                    emitted = true;
                    lineStart = lineEnd = cursor = cut;
                    continue;
                }
                emit(lineStart, lineEnd);
                emitted = true;
                lineStart = lineEnd;
                while (lineStart < paragraphEnd && IsSpace(text[lineStart])) ++lineStart;
                lineEnd = cursor = lineStart;
            }
            if (lineEnd > lineStart || !emitted) {
                size_t begin = lineStart;
                while (emitted && begin < lineEnd && IsSpace(text[begin])) ++begin;
                emit(begin, lineEnd);
            }
        }
        if (paragraphEnd == text.size()) break;
        paragraphStart = paragraphEnd + 1;
    }
}

void TextLayout::Rasterize(const Font& font, std::string_view text, HorizontalAlignment alignment,
                           std::vector<uint8_t>& rgba) const {
    const int w = std::max(1, width);
    const int h = std::max(1, Height());
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        if (line.length == 0) continue;
        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(font.Handle(), font.Terminated(text.substr(line.begin, line.length)), white);
        if (!glyphs) continue;
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!converted) continue;
        int offsetX = 0;
        if (alignment == HorizontalAlignment::Center) offsetX = (w - line.width) / 2;
        if (alignment == HorizontalAlignment::Right) offsetX = w - line.width;
        const int offsetY = static_cast<int>(index) * lineHeight;
        SDL_LockSurface(converted);
        for (int y = 0; y < converted->h; ++y) {
            const int ty = offsetY + y;
            if (ty < 0 || ty >= h) continue;
            const uint8_t* src = static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch;
            for (int x = 0; x < converted->w; ++x) {
                const int tx = offsetX + x;
                if (tx < 0 || tx >= w) continue;
                uint8_t& alpha = rgba[(static_cast<size_t>(ty) * w + tx) * 4 + 3];
                alpha = std::max(alpha, src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(converted);
        SDL_FreeSurface(converted);
    }
}

}  // namespace engine
