#include "engine/Time.h"

#include <algorithm>

namespace engine {

float Time::BeginFrame(double realDeltaSeconds) {
    double real = std::clamp(realDeltaSeconds, 0.0, static_cast<double>(maximumDeltaTime));
    unscaledDeltaTime = static_cast<float>(real);
    unscaledTime += real;
    double scaled = real * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    accumulator += scaled;
    return deltaTime;
}

int Time::TakePhysicsSteps() {
    // A tolerance of a microsecond keeps exactly one step per 1/60 s frame despite rounding of the accumulator.
    constexpr double tolerance = 1e-6;
    int steps = 0;
    while (accumulator + tolerance >= fixedDeltaTime && steps < maximumStepsPerFrame) {
        accumulator -= fixedDeltaTime;
        ++steps;
    }
    if (steps == maximumStepsPerFrame && accumulator + tolerance >= fixedDeltaTime) {
        accumulator = 0.0;  // drop what the cap could not simulate rather than spiral
    }
    if (accumulator < 0.0) accumulator = 0.0;
    return steps;
}

}  // namespace engine
