#pragma once
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

// The prize wheel's screen. Each turn costs one spin and pays one of four coin prizes, drawn first with equal
// chances; the wheel then turns over turnSeconds along its curve to an angle inside that prize's quarter.
class SpinWheel : public engine::Component {
public:
    static constexpr const char* logTag = "SpinWheel";
    static constexpr float turnSeconds = 2.5f;
    static constexpr int prizes[4] = {250, 50, 25, 5000};  // by prize index (the wheel's quarters)

    int angle = 0;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    bool spinning = false;
    engine::Button* spinButton = nullptr;
    engine::Button* closeButton = nullptr;
    int randIndex = 0;
    engine::Transform* wheel = nullptr;  // the picture that turns; this object when left empty

    void Spin();

protected:
    void OnEnable() override;

private:
    void SpinTheWheel();
    engine::Routine Turn();
    void SetButtonsUsable(bool usable);
    engine::Transform& Wheel();
};
