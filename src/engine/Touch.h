#pragma once
#include "engine/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as Input reports it for the current frame. Positions are screen pixels with the
// origin at the bottom-left corner. A touch is reported with phase Began in the frame it starts, Moved or
// Stationary while it lasts, and Ended or Canceled in the frame it stops (that frame still counts it).
struct Touch {
    int fingerId = -1;        // the lowest id free when the finger went down (0 for the first finger)
    Vector2 position;
    Vector2 rawPosition;      // where it began
    Vector2 deltaPosition;    // movement during this frame
    float deltaTime = 0.0f;   // real seconds since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0;         // 1, or one more than the previous tap's when it follows it closely (see Input)
};

}  // namespace engine
