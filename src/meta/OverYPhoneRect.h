#pragma once
#include "engine/Component.h"

namespace engine {
class RectTransform;
}

// A screen element that sits elsewhere on tall phones: on its first frame, when Global::isOverYPhone, its anchored
// position becomes the placeholder's. Otherwise nothing moves.
class OverYPhoneRect : public engine::Component {
public:
    engine::RectTransform* placeholder = nullptr;  // where the element belongs on a tall phone (scene)
    engine::RectTransform* thisRect = nullptr;     // the element's own, taken at creation

protected:
    void OnCreate() override;
    void OnStart() override;
};
