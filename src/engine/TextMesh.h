#pragma once
#include <string>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/TextImageCache.h"
#include "engine/TextLayout.h"

namespace engine {

// Text in the world (name tags, floating trophy texts, the finish line's label). The text is drawn from a
// picture made at fontSize pixels per em and scaled so that one em is characterSize world units, times the
// object's scale. anchor says which point of the text block sits on the object's position; alignment places
// the lines within the block. The picture is made again only when the text, font or size change.
class TextMesh : public Renderer {
public:
    std::string text;
    std::string font{"fonts/DejaVuSans.ttf"};
    int fontSize = 64;            // pixels per em of the picture
    float characterSize = 0.5f;   // world units per em
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    Color color = Color::White();
    // A ring of outlineColor around the glyphs, outlineWidth em wide (0: none); its opacity follows the text's.
    float outlineWidth = 0.0f;
    Color outlineColor{0.08f, 0.08f, 0.16f, 0.9f};

    void SetText(std::string_view value) { text.assign(value); }
    // Size of the text block in world units (before the object's scale).
    Vector2 WorldSize();

    void Draw(Graphics& graphics, const Camera::View& view) override;
    const TextImageCache& Cache() const { return cache; }

private:
    TextImageCache cache;
};

}  // namespace engine
