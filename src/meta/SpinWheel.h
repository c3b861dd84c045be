#pragma once
#include <cstdint>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

// The prize wheel's screen. Each turn costs one spin and pays one of four coin prizes, drawn first with equal
// chances; the wheel then turns over turnSeconds along its curve to an angle inside that prize's quarter.
// The spin and the prize are stored together when the turn starts, so a turn cut short (the game quit or
// killed, the screen closed) never loses the spin without its coins. The coin counters keep the old balance
// while the wheel turns and count up to the new one when it stops, where the gain popup announces the prize.
class SpinWheel : public engine::Component {
public:
    static constexpr const char* logTag = "SpinWheel";
    static constexpr float turnSeconds = 2.5f;
    static constexpr int prizes[4] = {250, 50, 25, 5000};  // by prize index (the wheel's quarters)
    static constexpr float segmentDegrees = 90.0f;          // a tick each time a quarter's edge passes the pointer

    int angle = 0;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    bool spinning = false;
    engine::Button* spinButton = nullptr;
    engine::Button* closeButton = nullptr;
    int randIndex = 0;
    engine::Transform* wheel = nullptr;  // the picture that turns; this object when left empty
    // (scene) A child of the wheel covering the quarter of prize 0 at rotation 0: turned onto the prize's
    // quarter and shown when a turn stops, hidden when the next starts or the screen opens.
    engine::GameObject* prizeHighlight = nullptr;
    int64_t paidCoins = 0;  // what the current (or last) turn stored

    void Spin();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SpinTheWheel();
    engine::Routine Turn();
    void SetButtonsUsable(bool usable);
    void ShowPrize(bool shown);
    void ReleaseCoins();
    engine::Transform& Wheel();

    bool coinsHeld = false;  // the counters show the balance from before the turn
};
