#pragma once
#include "engine/Component.h"
#include "engine/ParticleEmitter.h"

namespace engine {
class CameraShake;
class GameObject;
class Image;
}  // namespace engine
class ControllerPlayerSP;
class ManagerSound;

// The ride's feel, added on top of the run without touching its rules: a dust puff where the board lands, a
// dust burst, a camera shake and a thud where it crashes, sparks at the board and a flash of the jump gauge on a
// perfect jump, and the finish's moment when a run passes its level (a burst of confetti along the line, a white
// flash over the world, a shake and a fanfare, for finishMomentSeconds before the pass popup comes in). It sits
// on the rider's object, after the run's controller, and only watches the controller's
// state from frame to frame (a crash starts the crash path: hasFallen turns true; a landing hands the rider
// from physics back to the ramp path: waypointSystemBypass turns false with no crash and no finish); the jump
// button calls OnJumpRated after the run has rated the jump. Nothing here allocates per frame.
class RideFeel : public engine::Component {
public:
    ControllerPlayerSP* player = nullptr;     // (scene)
    engine::ParticleEmitter* dust = nullptr;  // (scene) world-space dust
    engine::ParticleEmitter* sparks = nullptr;  // (scene) world-space sparks
    engine::CameraShake* shake = nullptr;     // (scene) the framing camera's shake
    engine::Image* gaugeFlash = nullptr;      // (scene) a white ring over the jump gauge, hidden between flashes
    ManagerSound* sound = nullptr;            // (scene) the crash's thud and the finish's fanfare
    engine::ParticleEmitter* confetti = nullptr;  // (scene) world-space, thrown along the finish line
    engine::Image* finishFlash = nullptr;     // (scene) a white veil over the world, hidden between finishes
    engine::GameObject* finishLine = nullptr; // (scene)

    float boardDrop = 1.525f;  // world units from the rider's centre down to its wheels
    float flashSeconds = 0.4f;
    float crashShake = 0.55f;  // world units
    float crashShakeSeconds = 0.4f;
    engine::ParticleEmitter::Burst landingPuff;
    engine::ParticleEmitter::Burst crashBurst;
    engine::ParticleEmitter::Burst perfectSparks;
    engine::ParticleEmitter::Burst finishBurst;
    float finishFlashSeconds = 0.45f;
    float finishShake = 0.25f;
    // Real seconds from crossing the finish line to the pass popup's entrance.
    static constexpr float finishMomentSeconds = 0.6f;

    RideFeel();
    // The jump button's click: a perfect jump flashes the gauge and throws sparks from the board.
    void OnJumpRated();
    float FlashLeft() const { return flashLeft; }
    float FinishFlashLeft() const { return finishLeft; }

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Sample();
    void ShowFlash(float strength);
    engine::Vector3 Board() const;

    bool wasFallen = false;
    bool wasAirborne = false;
    bool wasFinished = false;
    float finishLeft = 0.0f;
    void ShowFinishFlash(float strength);
    void FinishMoment();
    float flashLeft = 0.0f;
};
