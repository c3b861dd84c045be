#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {
class Transform;
}

// Shrinks a button while it is pressed and springs it back when released; asks for the click sound on a click of
// its usable button (ManagerSound plays one click a frame, none when the action was refused). It must come
// before the button on its object: the button's action may switch the object off, and then no later component
// of it hears the click.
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
