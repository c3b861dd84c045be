#pragma once
#include <memory>

#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace engine {

// A UI picture: a sprite stretched over the rectangle (or a plain colour rectangle without one), tinted by
// color. Sliced images keep the sprite's borders at their size and stretch the middle. Filled images show
// fillAmount (0..1) of the picture: horizontally (from the left or right), vertically (from the bottom or
// top) or radially around the centre (from the bottom, right, top or left, clockwise or not).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;  // read clamped to 0..1
    bool preserveAspect = false;

    float FillAmount() const;
    void SetFillAmount(float value);
    // Sizes the RectTransform to the sprite's pixels (at 100 pixels per unit, one pixel per canvas unit).
    void SetNativeSize();

    void Draw(Graphics& graphics, const DrawContext& context) override;
    // A plain colour or an opaque picture shown whole, opaque, upright over the whole screen.
    bool CoversScreen(const DrawContext& context, int width, int height) const override;
    // The sprite and its size.
    bool MeasureChanged() const override;
    void NoteMeasured() override;

private:
    const Sprite* measuredSprite = nullptr;
    Rect measuredRect;
    float measuredPixelsPerUnit = 0.0f;
    void DrawSliced(Graphics& graphics, const DrawContext& context, Color color);
    void DrawRadial(Graphics& graphics, const DrawContext& context, Color color, float amount);
};

}  // namespace engine
