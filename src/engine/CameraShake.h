#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

// A short decaying shake of a camera, kept as an offset in world units that the camera's owner adds last, after
// it has placed the camera: the framing never sees the shake, and the camera is back where the framing puts it
// as soon as the shake ends. Shake(amplitude, seconds) starts a shake, or keeps the stronger of a running one
// and the new one. The offset follows a fixed wobble (no randomness) whose size falls to zero over the
// duration. Game time: a pause holds it. Switching the component off ends the shake.
class CameraShake : public Component {
public:
    float frequency = 18.0f;  // wobbles per second

    void Shake(float amplitude, float seconds);
    void Stop();
    bool IsShaking() const { return elapsed < duration; }
    // The offset of this frame: zero when not shaking.
    Vector3 Offset() const;

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    float amplitude = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
};

}  // namespace engine
