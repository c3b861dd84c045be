#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "state/Global.h"

namespace engine {
class Image;
}

// The market's flip-book: loops skater poses on its own UI image in its own colour variant, whatever skater the
// hub shows. Timing and lifecycle as AnimIdle: poses of changeMS game seconds, from the first pose at every
// enabling, the last pose kept when disabled.
class AnimIdlePreview : public engine::Component {
public:
    engine::Image* sprite = nullptr;  // taken at creation
    float changeMS = 0.1f;
    std::optional<engine::WaitForSeconds> changeWFS;
    Global::SkaterType skaterType = Global::SkaterType::Original;  // set by the scene
    std::vector<int> moves{0, 1, 2, 3};

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ChangeSprite();

    std::vector<int> pass;  // the pass being shown
};
