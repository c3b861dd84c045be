#pragma once
#include <string_view>

#include "engine/Input.h"
#include "engine/Vector2.h"

namespace engine {

// Synthetic input for scripts, bots and tests. The events go into Input's queue like the window's, so they
// take exactly the player's path (touch records, tap counts, UI pointer events) and apply at the next frame.
// Positions are screen pixels from the bottom-left (FromTopLeft converts a point read off a screenshot).
class InputInjector {
public:
    explicit InputInjector(Input& input = Input::Main()) : input(input) {}

    void TouchDown(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchUp(int finger, Vector2 position);
    void TouchCancel(int finger);
    // Button 0 left, 1 right, 2 middle.
    void MouseDown(Vector2 position, int button = 0);
    void MouseUp(Vector2 position, int button = 0);
    void MouseMove(Vector2 position);
    void Scroll(float wheelSteps);
    void TypeText(std::string_view utf8);
    void PressKey(KeyCode key);

    // A point given in pixels from the screen's top-left corner, in Input's frame (from the bottom-left).
    static Vector2 FromTopLeft(float x, float y);

private:
    Input& input;
};

}  // namespace engine
