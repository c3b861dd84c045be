#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class SpriteRenderer;
}

// Loops a flip-book of skater poses on its own sprite renderer, in the colour the hub shows now: the sprite is
// looked up at every pose, so a newly chosen skater appears at the next pose. Each pose stays changeMS seconds of
// game time (the flip-book stands still at time scale 0); enabling starts again from the first pose at once,
// disabling keeps the last pose. The hub (Maintainer::Instance) must exist while it is enabled.
class AnimIdle : public engine::Component {
public:
    engine::SpriteRenderer* spriteRenderer = nullptr;  // taken at creation
    float changeMS = 0.1f;                              // seconds per pose, read once at creation
    std::optional<engine::WaitForSeconds> changeWFS;   // built at creation
    std::vector<int> moves{0, 1, 2, 3};                // sprite indexes; read again at every pass

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ChangeSprite();

    std::vector<int> pass;  // the pass being shown
};
