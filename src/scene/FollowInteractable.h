#pragma once
#include "engine/Component.h"

namespace engine {
class Selectable;
}

// Keeps `target` interactable exactly while `source` is (a second control for the same action looks and
// behaves like the first: the prize wheel's labelled spin button follows the wheel's hub).
class FollowInteractable : public engine::Component {
public:
    engine::Selectable* source = nullptr;
    engine::Selectable* target = nullptr;

protected:
    void OnLateUpdate() override;
};
