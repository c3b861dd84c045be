#pragma once
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

// Loops a flip-book of skater poses: every changeMS seconds of game time the next index of moves is shown by
// ShowPose (the flip-book stands still at time scale 0). Enabling starts again from the first pose at once,
// disabling keeps the last pose. A replaced moves array counts from the next pass; an empty one shows nothing
// and still waits a pose, so the frame goes on.
class FlipBook : public engine::Component {
public:
    float changeMS = 0.1f;                             // seconds per pose, read once at creation
    std::optional<engine::WaitForSeconds> changeWFS;  // built at creation
    std::vector<int> moves{0, 1, 2, 3};               // sprite indexes; read again at every pass

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Puts the pose of sprite index `index` on screen; called once per pose.
    virtual void ShowPose(int index) = 0;

private:
    engine::Routine ChangeSprite();

    std::vector<int> pass;  // the pass being shown
};
