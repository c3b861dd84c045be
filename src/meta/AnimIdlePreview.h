#pragma once
#include "meta/FlipBook.h"
#include "state/Global.h"

namespace engine {
class Image;
}

// The market's flip-book: loops skater poses on its own UI image in its own colour variant, whatever skater the
// hub shows.
class AnimIdlePreview : public FlipBook {
public:
    engine::Image* sprite = nullptr;                                // taken at creation
    Global::SkaterType skaterType = Global::SkaterType::Original;  // set by the scene

protected:
    void OnCreate() override;
    void ShowPose(int index) override;
};
