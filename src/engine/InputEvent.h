#pragma once
#include <cstdint>
#include <string>

#include "engine/Vector2.h"

namespace engine {

enum class KeyCode { Backspace, Return, Escape };

// A raw input event, queued by the window (real touchscreen, mouse and keyboard), the script player or a bot,
// and applied by Input at the start of the next frame. Positions are screen pixels from the bottom-left.
struct InputEvent {
    enum class Type { FingerDown, FingerMove, FingerUp, FingerCancel, MouseDown, MouseUp, MouseMove, MouseWheel, Text, Key };
    // Finger ids are per source: the touchscreen's own ids, or the ids a script or bot chooses.
    enum class Source { Touchscreen, Injected, Mouse };

    Type type = Type::MouseMove;
    Source source = Source::Injected;
    int64_t id = 0;         // finger id of the source, or mouse button (0 left, 1 right, 2 middle)
    Vector2 position;
    float wheel = 0.0f;     // mouse-wheel steps, positive away from the user
    KeyCode key = KeyCode::Return;
    std::string text;       // typed text, UTF-8

    static InputEvent Finger(Type type, Source source, int64_t id, Vector2 position) {
        InputEvent e;
        e.type = type;
        e.source = source;
        e.id = id;
        e.position = position;
        return e;
    }
};

}  // namespace engine
