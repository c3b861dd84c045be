/*
 * Eases the target's scale between its resting size and a smaller pressed size. Pointer events
 * only flip two flags, at most one of them set, and OnUpdate does the moving, so a release in
 * mid-shrink turns back from the size reached. OnCreate must run before OnEnable, which restores
 * the size measured there.
 */
#include "meta/ButtonPopAnim.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "services/ManagerSound.h"

void ButtonPopAnim::OnCreate() {
    if (!target) target = &transform();
    scaleDefault = target->localScale;
    scaleDown = scaleDefault - engine::Vector3(scaleIncreaseValue, scaleIncreaseValue, scaleIncreaseValue);
}

void ButtonPopAnim::OnEnable() {
    isScalingDown = false;
    isScalingUp = false;
    if (target) target->localScale = scaleDefault;
}

void ButtonPopAnim::OnPointerDown(const engine::PointerEvent&) {
    isScalingDown = true;
    isScalingUp = false;
}

void ButtonPopAnim::OnPointerUp(const engine::PointerEvent&) {
    isScalingDown = false;
    isScalingUp = true;
}

void ButtonPopAnim::OnPointerClick(const engine::PointerEvent&) {
    // A dimmed (unusable) button does nothing, and says nothing.
    const auto* button = gameObject().GetComponent<engine::Button>();
    if (button && !button->IsInteractable()) return;
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundClick();
}

void ButtonPopAnim::MoveToward(engine::Vector3 goal, bool& flag) {
    // Each step covers a share of what is left, so the scale stops within distCheck of the goal,
    // not exactly on it. At 60 frames a second t is 15/60 = 0.25.
    if (engine::Vector3::Distance(target->localScale, goal) >= distCheck) {
        float t = std::clamp(time().deltaTime * speed, 0.0f, 1.0f);
        target->localScale = engine::Vector3::Lerp(target->localScale, goal, t);
    } else {
        flag = false;
    }
}

void ButtonPopAnim::OnUpdate() {
    if (!isAnim || !target) return;
    if (isScalingDown) MoveToward(scaleDown, isScalingDown);
    if (isScalingUp) MoveToward(scaleDefault, isScalingUp);
}
