#pragma once
#include "meta/FlipBook.h"

namespace engine {
class SpriteRenderer;
}

// The menu skater's flip-book, on its own sprite renderer, in the colour the hub shows now: the sprite is looked
// up at every pose, so a newly chosen skater appears at the next pose. The hub (Maintainer::Instance) must exist
// while it is enabled.
class AnimIdle : public FlipBook {
public:
    engine::SpriteRenderer* spriteRenderer = nullptr;  // taken at creation

protected:
    void OnCreate() override;
    void ShowPose(int index) override;
};
