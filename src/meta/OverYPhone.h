#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class AnimationPlayer;
}

// A menu's animations on tall phones: at creation, when the screen is taller than the layout was drawn for
// (Global::isOverYPhone), menuAnim and every player in anims switch to the clip named as their current one
// followed by "_over" (a player without such a clip is left with none). Then menuAnim plays, and plays again
// whenever it is enabled.
class OverYPhone : public engine::Component {
public:
    engine::AnimationPlayer* menuAnim = nullptr;
    std::vector<engine::AnimationPlayer*> anims;

protected:
    void OnCreate() override;
};
