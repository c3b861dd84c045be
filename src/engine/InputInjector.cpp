/*
 * Packs each call into an InputEvent and posts it to the Input given at construction. No finger or
 * button state is kept here, so the caller must use the same finger number from down to up.
 */
#include "engine/InputInjector.h"

#include <string>

#include "engine/Device.h"

namespace engine {
using Type = InputEvent::Type;

void InputInjector::TouchDown(int finger, Vector2 position) {
    input.Post(InputEvent::Finger(Type::FingerDown, InputEvent::Source::Injected, finger, position));
}

void InputInjector::TouchMove(int finger, Vector2 position) {
    input.Post(InputEvent::Finger(Type::FingerMove, InputEvent::Source::Injected, finger, position));
}

void InputInjector::TouchUp(int finger, Vector2 position) {
    input.Post(InputEvent::Finger(Type::FingerUp, InputEvent::Source::Injected, finger, position));
}

void InputInjector::TouchCancel(int finger) {
    // The position stays empty because Input ends a canceled touch where it last was.
    input.Post(InputEvent::Finger(Type::FingerCancel, InputEvent::Source::Injected, finger, {}));
}

void InputInjector::MouseDown(Vector2 position, int button) {
    // The button number travels in the event's id field.
    input.Post(InputEvent::Finger(Type::MouseDown, InputEvent::Source::Mouse, button, position));
}

void InputInjector::MouseUp(Vector2 position, int button) {
    input.Post(InputEvent::Finger(Type::MouseUp, InputEvent::Source::Mouse, button, position));
}

void InputInjector::MouseMove(Vector2 position) {
    input.Post(InputEvent::Finger(Type::MouseMove, InputEvent::Source::Mouse, 0, position));
}

void InputInjector::Scroll(float wheelSteps) {
    InputEvent e;
    e.type = Type::MouseWheel;
    e.wheel = wheelSteps;
    input.Post(std::move(e));
}

void InputInjector::TypeText(std::string_view utf8) {
    InputEvent e;
    e.type = Type::Text;
    // The event owns a copy, so the caller's text may go away before the frame that applies it.
    e.text = std::string(utf8);
    input.Post(std::move(e));
}

void InputInjector::PressKey(KeyCode key) {
    InputEvent e;
    e.type = Type::Key;
    e.key = key;
    input.Post(std::move(e));
}

// Only y is flipped: on a screen 1000 pixels high, y 200 becomes 800.
Vector2 InputInjector::FromTopLeft(float x, float y) { return {x, static_cast<float>(Device::ScreenHeight()) - y}; }

}  // namespace engine
