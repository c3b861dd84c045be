#pragma once
#include "engine/Component.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// A copy of a coin counter drawn in a popup's own layer, over its dimming backdrop: it takes the place and the
// look of the counter it is shown over (its pill, the pill's icon and the counter's text, as they are drawn in
// the screen beneath), frame by frame, so the balance the paid coins fly to stays in sight and counts up there.
// Its pieces are centred children of its object, which fills the popup's layer.
class LiftedCounter : public engine::Component {
public:
    engine::Image* pill = nullptr;  // (scene) the copy's pieces
    engine::Image* icon = nullptr;
    engine::Text* text = nullptr;

    // Shows the copy over `counter` (a counter's text, inside its pill); null hides it.
    void Over(engine::Text* counter);

private:
    // Puts `copy` at `original`'s place on the screen; false while either has no layout yet.
    bool PlaceOver(engine::RectTransform& copy, const engine::RectTransform& original);
};
