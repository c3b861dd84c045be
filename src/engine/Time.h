#pragma once
#include <cstdint>

namespace engine {

// The scene's clocks. Game time and its delta follow the time scale; real (unscaled) time does not.
// Both advance once per frame in BeginFrame, by the real frame time clamped to maximumDeltaTime.
// During a physics step, deltaTime reads the fixed step length.
class Time {
public:
    double time = 0.0;              // game seconds since the scene started
    float deltaTime = 0.0f;         // game seconds of this frame (fixedDeltaTime inside physics steps)
    double unscaledTime = 0.0;      // real seconds since the scene started
    float unscaledDeltaTime = 0.0f; // real seconds of this frame
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 0.25f;   // clamp of one frame's real time (a return from the background)
    int maximumStepsPerFrame = 8;     // cap of physics steps per frame
    double fixedTime = 0.0;           // game time of the last physics step
    uint64_t frameCount = 0;

    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }

    // Advances both clocks by one frame of realDeltaSeconds (clamped) and returns the game delta.
    float BeginFrame(double realDeltaSeconds);
    // Number of physics steps due this frame; consumes them from the accumulator.
    int TakePhysicsSteps();

private:
    float timeScale = 1.0f;
    double accumulator = 0.0;
};

}  // namespace engine
