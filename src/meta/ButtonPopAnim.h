#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {
class Transform;
}

// Shrinks a button while it is pressed and springs it back when released; plays the click sound on a click.
class ButtonPopAnim : public engine::Component {
public:
    float speed = 15.0f;
    engine::Vector3 scaleDefault;
    engine::Vector3 scaleDown;
    bool isScalingDown = false;
    bool isScalingUp = false;
    float distCheck = 0.025f;
    float scaleIncreaseValue = 0.15f;
    engine::Transform* target = nullptr;  // the object that is scaled; the button's own when left empty
    bool isAnim = true;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnPointerClick(const engine::PointerEvent& event) override;

private:
    void MoveToward(engine::Vector3 goal, bool& flag);
};
