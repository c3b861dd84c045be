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

void TextLayout::Build(const Font& font, std::string_view text, int wrapWidth, float lineSpacing,
                       const Limits* limits) {
    lines.clear();
    width = 0;
    abandoned = false;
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
        if (limits && (line.width > limits->width || Height() > limits->height ||
                       (limits->wholeWords && line.length > 0 && end < text.size() && !IsSpace(text[end]) &&
                        text[end] != '\n'))) {
            abandoned = true;
        }
    };

    // Wrapping asks "does this span fit?" many times. An exact measure costs the span's length, so spans far
    // wider than the line (an unbroken word of thousands of letters) are rejected by the sum of the single
    // characters' widths first: kerning never halves a text, so a span whose sum exceeds twice the width
    // (plus a few letters) cannot fit. That keeps every exact measure to about one line and the whole
    // layout linear in the text's length.
    // The sums are made as far as the wrapping reads (a trial that stops early measures no more letters).
    size_t summed = 0;  // prefixWidths[i] holds for i < summed, and for text.size() once summed reaches it
    int sum = 0;
    if (wrapWidth > 0) prefixWidths.assign(text.size() + 1, 0);
    auto prefix = [&](size_t at) {
        while (summed <= at && summed < text.size()) {
            const size_t next = std::min(text.size(), summed + SequenceLength(static_cast<unsigned char>(text[summed])));
            for (size_t k = summed; k < next; ++k) prefixWidths[k] = sum;
            if (text[summed] != '\n') sum += measure(summed, next);
            summed = next;
        }
        if (summed == text.size()) prefixWidths[text.size()] = sum;
        return prefixWidths[at];
    };
    const long long rejectAbove = 2LL * wrapWidth + 4LL * font.PixelSize();
    auto fits = [&](size_t begin, size_t end) {
        if (static_cast<long long>(prefix(end)) - prefix(begin) > rejectAbove) return false;
        return measure(begin, end) <= wrapWidth;
    };

    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        if (wrapWidth <= 0) {
            emit(paragraphStart, paragraphEnd);
            if (abandoned) return;
        } else {
            size_t lineStart = paragraphStart;
            size_t lineEnd = lineStart;  // end of the last word that fits
            size_t cursor = lineStart;
            bool emitted = false;
            // The last word found: a word broken over several lines is scanned once, not once per line.
            size_t knownWordStart = 0, knownWordEnd = 0;
            while (cursor < paragraphEnd) {
                size_t wordEnd = cursor;
                while (wordEnd < paragraphEnd && IsSpace(text[wordEnd])) ++wordEnd;
                if (wordEnd == paragraphEnd) break;  // only trailing spaces are left
                if (wordEnd >= knownWordStart && wordEnd < knownWordEnd) {
                    wordEnd = knownWordEnd;
                } else {
                    knownWordStart = wordEnd;
                    while (wordEnd < paragraphEnd && !IsSpace(text[wordEnd])) ++wordEnd;
                    knownWordEnd = wordEnd;
                }
                if (fits(lineStart, wordEnd)) {
                    lineEnd = wordEnd;
                    cursor = wordEnd;
                    continue;
                }
                if (lineEnd == lineStart) {
                    // A single word wider than the line: keep as many characters as fit (at least one).
                    size_t wordStart = lineStart;
                    while (wordStart < wordEnd && IsSpace(text[wordStart])) ++wordStart;
                    size_t first = wordStart + SequenceLength(static_cast<unsigned char>(text[wordStart]));
                    first = std::min(first, wordEnd);
                    // Candidate cuts after the first character, up to where the widths' sum rules out a fit.
                    cuts.clear();
                    for (size_t cut = first; cut < wordEnd;) {
                        size_t next = std::min(wordEnd, cut + SequenceLength(static_cast<unsigned char>(text[cut])));
                        if (static_cast<long long>(prefix(next)) - prefix(wordStart) > rejectAbove) break;
                        cuts.push_back(static_cast<uint32_t>(next));
                        cut = next;
                    }
                    // Widths grow with the cut: the last cut that fits, by bisection.
                    auto fitting = std::partition_point(cuts.begin(), cuts.end(),
                                                        [&](uint32_t cut) { return measure(wordStart, cut) <= wrapWidth; });
                    size_t cut = fitting == cuts.begin() ? first : *(fitting - 1);
                    emit(wordStart, cut);
                    if (abandoned) return;
                    emitted = true;
                    lineStart = lineEnd = cursor = cut;
                    continue;
                }
                emit(lineStart, lineEnd);
                if (abandoned) return;
                emitted = true;
                lineStart = lineEnd;
                while (lineStart < paragraphEnd && IsSpace(text[lineStart])) ++lineStart;
                lineEnd = cursor = lineStart;
            }
            if (lineEnd > lineStart || !emitted) {
                size_t begin = lineStart;
                while (emitted && begin < lineEnd && IsSpace(text[begin])) ++begin;
                emit(begin, lineEnd);
                if (abandoned) return;
            }
        }
        if (paragraphEnd == text.size()) break;
        paragraphStart = paragraphEnd + 1;
    }
}

TextLayout::PictureSize TextLayout::Picture(int maxWidth, int maxHeight) const {
    return {std::clamp(width, 1, std::max(1, maxWidth)), std::clamp(Height(), 1, std::max(1, maxHeight))};
}

bool TextLayout::BreaksWords(std::string_view text) const {
    for (const Line& line : lines) {
        const size_t end = static_cast<size_t>(line.begin) + line.length;
        if (line.length > 0 && end < text.size() && !IsSpace(text[end]) && text[end] != '\n') return true;
    }
    return false;
}

void TextLayout::Rasterize(const Font& font, std::string_view text, HorizontalAlignment alignment,
                           std::vector<uint8_t>& rgba, int maxWidth, int maxHeight) const {
    const PictureSize picture = Picture(maxWidth, maxHeight);
    const int w = picture.width;
    const int h = picture.height;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        const int offsetY = static_cast<int>(index) * lineHeight;
        if (offsetY >= h) break;
        if (line.length == 0) continue;
        std::string_view shown = text.substr(line.begin, line.length);
        int offsetX = 0;
        if (alignment == HorizontalAlignment::Center) offsetX = (w - std::min(line.width, w)) / 2;
        if (alignment == HorizontalAlignment::Right) offsetX = w - std::min(line.width, w);
        if (Font::DrawnFromLetters(shown)) {
            // Letter by letter from the font's pictures of them, each as wide as its width; those that fit.
            int x = offsetX;
            for (size_t at = 0; at < shown.size();) {
                const size_t length = SequenceLength(static_cast<unsigned char>(shown[at]));
                uint32_t letter = static_cast<unsigned char>(shown[at]);
                if (length == 2) letter = ((letter & 0x1Fu) << 6) | (static_cast<unsigned char>(shown[at + 1]) & 0x3Fu);
                at += length;
                const int letterWidth = font.LetterWidth(letter);
                if (x + letterWidth > w) break;
                const Font::LetterPicture& picture = font.PictureOf(letter);
                for (int y = 0; y < picture.height && offsetY + y < h; ++y) {
                    const uint8_t* from = picture.coverage.data() + static_cast<size_t>(y) * picture.width;
                    uint8_t* to = rgba.data() + (static_cast<size_t>(offsetY + y) * w + x) * 4 + 3;
                    for (int i = 0; i < picture.width; ++i) to[i * 4] = std::max(to[i * 4], from[i]);
                }
                x += letterWidth;
            }
            continue;
        }
        int shownWidth = line.width;
        if (line.width > w) {
            // Only the characters that fit the picture are drawn.
            int extent = 0, count = 0;
            if (TTF_MeasureUTF8(font.Handle(), font.Terminated(shown), w, &extent, &count) != 0) continue;
            size_t bytes = 0;
            for (int c = 0; c < count && bytes < shown.size(); ++c)
                bytes += SequenceLength(static_cast<unsigned char>(shown[bytes]));
            shown = shown.substr(0, std::min(bytes, shown.size()));
            if (shown.empty()) continue;
            shownWidth = w;
        }
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font.Handle(), font.Terminated(shown), white);
        if (!glyphs) continue;
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!converted) continue;
        if (alignment == HorizontalAlignment::Center) offsetX = (w - shownWidth) / 2;
        if (alignment == HorizontalAlignment::Right) offsetX = w - shownWidth;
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
