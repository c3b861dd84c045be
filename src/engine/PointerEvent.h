#pragma once
#include "engine/Vector2.h"

namespace engine {

class GameObject;

// A pointer (finger, or the mouse acting as finger 0) as the UI reports it to the components of the object
// that takes the pointer's events (GameObject::SendPointerDown/Up/Click). Positions are screen pixels with the
// origin at the bottom-left corner, like the touch records of Input.
struct PointerEvent {
    int pointerId = 0;                 // finger id of the touch
    Vector2 position;                  // where the pointer is now
    Vector2 pressPosition;             // where it went down
    Vector2 delta;                     // movement since the pointer's previous event, in pixels
    int clickCount = 1;                // the touch's tap count
    GameObject* pressTarget = nullptr; // the object that received the pointer down (null before it)
    GameObject* hitObject = nullptr;   // the raycast target under the pointer (the object itself or a child)
};

}  // namespace engine
