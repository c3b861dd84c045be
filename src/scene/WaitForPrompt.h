#pragma once
#include <functional>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

// Holds back an action while a prompt is up: Arm() asks for `action` once, and it runs in the first frame, after
// the frame's updates, in which `prompt` is no longer shown (at once in the next one when it already is not).
// Lives on an object that stays active (the canvas).
class WaitForPrompt : public engine::Component {
public:
    engine::GameObject* prompt = nullptr;
    std::function<void()> action;

    void Arm() { armed = true; }
    bool Armed() const { return armed; }

protected:
    void OnLateUpdate() override;

private:
    bool armed = false;
};
