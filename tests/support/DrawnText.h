#pragma once

#include "engine/Rect.h"

namespace engine {
class Text;
}

// Where the letters of a UI text are drawn, in screen pixels from the bottom-left: its lines at the size the text is
// fitted to (its best fit, or its size), placed in its laid-out rectangle by its alignment. `scale` is the canvas'
// scale factor (screen pixels per canvas unit).
engine::Rect DrawnTextRect(engine::Text& text, float scale);
