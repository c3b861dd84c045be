#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Rect.h"

namespace engine {

class Graphics;
class RectTransform;
class Texture;

// Something the UI draws in its object's RectTransform: images, texts, raw images. Graphics draw in
// hierarchy order (parents before children, siblings in order), later ones on top. A graphic with
// raycastTarget is hit by the pointer inside its rectangle (even when fully transparent) and hides whatever
// lies below from the pointer.
class Graphic : public Component {
public:
    ~Graphic() override;

    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color value) { color = value; }
    RectTransform* rectTransform() const;

    // Engine: the tint of a control's state (pressed, not interactable), multiplied with color when drawn.
    void SetTint(Color value) { tint = value; }
    Color Tint() const { return tint; }

    struct DrawContext {
        const Matrix4* toScreen = nullptr;  // the RectTransform's canvas units to screen pixels
        Rect rect;                          // the RectTransform's rectangle
        float alpha = 1.0f;                 // the canvas groups' opacity
        float scaleFactor = 1.0f;           // the canvas' scale factor
    };
    // Engine: draws the graphic. Called only while active and enabled, with a laid-out RectTransform.
    virtual void Draw(Graphics& graphics, const DrawContext& context) { (void)graphics, (void)context; }
    // Engine: the part of Draw's work that needs no graphics (a text's fitting, layout and picture), done ahead
    // with the context Draw will get; Draw then finds it done. Same results either way.
    virtual void PrepareDraw(const DrawContext& context) { (void)context; }
    // Engine: whether Draw would cover the whole screen (width x height pixels) with opaque pixels, hiding
    // everything drawn before it. False when unsure.
    virtual bool CoversScreen(const DrawContext& context, int width, int height) const {
        (void)context, (void)width, (void)height;
        return false;
    }
    // Engine: what a layout measures of the graphic for a preferred size (a fitter or a layout group reading
    // it): NoteMeasured keeps it, MeasureChanged tells whether it has changed since. The UI checks the graphics
    // it measured before every layout, so their fields need no setters.
    virtual bool MeasureChanged() const { return false; }
    virtual void NoteMeasured() {}

protected:
    Color DrawColor(const DrawContext& context) const;
    // A rectangle in the RectTransform's units, textured from a region (pixels, origin top-left) or solid.
    static void DrawLocalRect(Graphics& graphics, const DrawContext& context, const Rect& local, Texture* texture,
                              const Rect& source, Color color);

private:
    Color tint = Color::White();
    mutable RectTransform* cachedRect = nullptr;
    friend class LayoutRebuilder;
    bool measuredByLayout = false;  // in the layout's list of measured graphics
};

}  // namespace engine
