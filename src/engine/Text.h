#pragma once
#include <string>
#include <string_view>

#include "engine/Graphic.h"
#include "engine/TextImageCache.h"
#include "engine/TextLayout.h"
#include "engine/Vector2.h"

namespace engine {

// A UI text: UTF-8 (every letter of the font, Turkish and Spanish included), fontSize in canvas units,
// coloured by color, placed in the rectangle by alignment. With wrap, lines break between words to fit the
// rectangle's width; otherwise only at "\n". Text that does not fit vertically overflows the rectangle, unless
// resizeTextForBestFit is set: then the text is drawn at the largest size from resizeTextMinSize to
// resizeTextMaxSize (canvas units) at which it fits the rectangle, without breaking a word, and at the smallest
// when none fits. The fitted size is searched again only when the text, font, rectangle or scale change.
// The picture of the text is made again only when the text, font, size, wrap width or spacing change;
// colour changes cost nothing.
class Text : public Graphic {
public:
    std::string text;
    std::string font{"fonts/DejaVuSans.ttf"};
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // A ring of outlineColor around the glyphs, outlineWidth canvas units wide (0: none), so a light text stays
    // readable over a light picture. Its opacity follows the text's.
    float outlineWidth = 0.0f;
    Color outlineColor{0.08f, 0.08f, 0.16f, 0.9f};

    void SetText(std::string_view value) { text.assign(value); }
    const std::string& GetText() const { return text; }

    // Size the text wants, in canvas units at the canvas' scale factor: the widest line without wrapping,
    // and the height of the lines when wrapped to width (canvas units; <= 0 or no wrap: unwrapped).
    float PreferredWidth(float scaleFactor);
    float PreferredHeight(float width, float scaleFactor);
    // With the current canvas and rectangle.
    Vector2 PreferredSize();

    // The size the text is drawn at in a rectangle of width x height canvas units: fontSize, or the best fit.
    int FittedFontSize(float width, float height, float scaleFactor);
    // Whether the text fits such a rectangle at `size` (canvas units): every line within the width, the lines
    // within the height, no word broken (with wrap).
    bool FitsAt(int size, float width, float height, float scaleFactor);
    // With the current canvas and rectangle.
    int FittedFontSize();

    void Draw(Graphics& graphics, const DrawContext& context) override;
    void PrepareDraw(const DrawContext& context) override;
    // The text, font, size, wrap and spacing.
    bool MeasureChanged() const override;
    void NoteMeasured() override;
    const TextImageCache& DisplayCache() const { return display; }

private:
    // The picture Draw shows for that context (fitted, laid out, rasterised as needed); null when there is none.
    Texture* DrawnImage(const DrawContext& context);

    int PixelSize(float scaleFactor) const;
    static int PixelSizeOf(int size, float scaleFactor);
    int WrapPixels(float width, float scaleFactor) const;

    TextImageCache display;  // wrapped to the rectangle: drawing and preferred height
    TextImageCache measure;  // unwrapped: preferred width
    TextImageCache trial{true};  // best fit: the sizes tried, measured on one face per font file

    // The last best fit, and what it was searched for.
    struct Fit {
        std::string text, font;
        float width = -1, height = -1, scaleFactor = -1, lineSpacing = -1;
        int minSize = -1, maxSize = -1;
        bool wrap = false;
        int size = 0;
    } fit;
    // What the layout last measured.
    struct Measured {
        std::string text, font;
        int fontSize = -1;
        bool wrap = false;
        float lineSpacing = -1;
    } measured;
};

}  // namespace engine
