#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Font;

// Where a text block sits in its rectangle (UI text), or relative to its object's position (text meshes).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class HorizontalAlignment { Left, Center, Right };

// 0 left, 0.5 centre, 1 right; 0 bottom, 0.5 middle, 1 top.
float AnchorX(TextAnchor anchor);
float AnchorY(TextAnchor anchor);
HorizontalAlignment AlignmentOf(TextAnchor anchor);

// Lines of a UTF-8 text in one font: explicit "\n" always breaks; with a wrap width, lines break between
// words, and a word wider than the width is broken between characters. Sizes are pixels of the font.
class TextLayout {
public:
    struct Line {
        uint32_t begin = 0;   // byte offset in the text
        uint32_t length = 0;  // bytes
        int width = 0;        // pixels
    };

    // A box the text must fit (pixels): the layout stops at the first line that shows it does not, as a trial
    // of best fit needs no more. The lines built up to there are the full layout's.
    struct Limits {
        float width = 0, height = 0;
        bool wholeWords = false;  // a word broken between characters does not fit
        bool operator==(const Limits&) const = default;
    };

    // wrapWidthPixels <= 0: no wrapping. lineSpacing multiplies the font's line skip. With limits, stops early
    // (Abandoned()) as soon as a line is wider than limits->width, the lines are higher than limits->height or
    // (wholeWords) a word is broken.
    void Build(const Font& font, std::string_view text, int wrapWidthPixels, float lineSpacing,
               const Limits* limits = nullptr);
    // The last Build stopped early: the text does not fit its limits, and Lines() are only the first ones.
    bool Abandoned() const { return abandoned; }

    const std::vector<Line>& Lines() const { return lines; }
    int Width() const { return width; }
    int Height() const { return static_cast<int>(lines.size()) * lineHeight; }
    int LineHeight() const { return lineHeight; }
    // True when a line ends inside a word (a word wider than the wrap width was broken between characters).
    // text must be the text the layout was built from.
    bool BreaksWords(std::string_view text) const;

    // The largest side of a text picture when the caller gives no box (about 64 MB of pixels at most).
    static constexpr int maxPictureSide = 4096;

    struct PictureSize {
        int width = 1;
        int height = 1;
    };
    // The picture of this layout cut to maxWidth x maxHeight pixels (at least 1 x 1).
    PictureSize Picture(int maxWidth = maxPictureSide, int maxHeight = maxPictureSide) const;

    // White glyphs on transparent pixels, Picture(maxWidth, maxHeight) RGBA rows from the top; each line
    // placed within the picture by alignment. Lines below the picture are not drawn; a line wider than the
    // picture shows the characters that fit, from its start. The cost follows the picture, not the text.
    // text must be the text the layout was built from.
    void Rasterize(const Font& font, std::string_view text, HorizontalAlignment alignment, std::vector<uint8_t>& rgba,
                   int maxWidth = maxPictureSide, int maxHeight = maxPictureSide) const;

private:
    std::vector<Line> lines;
    std::vector<int> prefixWidths;  // wrapping scratch: sum of single-character widths before each byte, filled
                                    // as far as the wrapping has read
    std::vector<uint32_t> cuts;     // wrapping scratch: candidate breaks inside a long word
    int width = 0;
    int lineHeight = 0;
    bool abandoned = false;
};

}  // namespace engine
