#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

// Shows `target` exactly while any of `sources` is shown (the end popups share their claim and continue buttons).
class ShowWithAny : public engine::Component {
public:
    engine::GameObject* target = nullptr;
    std::vector<engine::GameObject*> sources;

protected:
    void OnLateUpdate() override;
};
