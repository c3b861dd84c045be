/*
 * Each update lowers the z angle by speed times unscaled time (300 * 0.02 seconds is 6 degrees)
 * and wraps it with fmod, so the number cannot grow without limit.
 */
#include "scene/Spinner.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

void Spinner::OnUpdate() {
    auto& angles = transform().localEulerAngles;
    angles.z = std::fmod(angles.z - degreesPerSecond * time().unscaledDeltaTime, 360.0f);
}
