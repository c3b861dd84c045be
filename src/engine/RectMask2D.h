#pragma once
#include "engine/Component.h"

namespace engine {

// Cuts the drawing and the pointer hits of everything below its object to its RectTransform's rectangle on
// the screen (the viewport of a scrolling list).
class RectMask2D : public Component {};

}  // namespace engine
