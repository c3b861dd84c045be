#pragma once
#include <memory>

#include "engine/Graphic.h"
#include "engine/Texture.h"

namespace engine {

// A UI element that shows a whole texture (or the part uvRect selects) stretched over its rectangle:
// video frames (Texture::UpdatePixels each frame) and downloaded pictures.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // Fractions of the texture, origin at its top-left corner.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Draw(Graphics& graphics, const DrawContext& context) override;
};

}  // namespace engine
