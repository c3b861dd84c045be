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
// rectangle's width; otherwise only at "\n". Text that does not fit vertically overflows the rectangle.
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

    void SetText(std::string_view value) { text.assign(value); }
    const std::string& GetText() const { return text; }

    // Size the text wants, in canvas units at the canvas' scale factor: the widest line without wrapping,
    // and the height of the lines when wrapped to width (canvas units; <= 0 or no wrap: unwrapped).
    float PreferredWidth(float scaleFactor);
    float PreferredHeight(float width, float scaleFactor);
    // With the current canvas and rectangle.
    Vector2 PreferredSize();

    void Draw(Graphics& graphics, const DrawContext& context) override;
    const TextImageCache& DisplayCache() const { return display; }

private:
    int PixelSize(float scaleFactor) const;
    int WrapPixels(float width, float scaleFactor) const;

    TextImageCache display;  // wrapped to the rectangle: drawing and preferred height
    TextImageCache measure;  // unwrapped: preferred width
};

}  // namespace engine
