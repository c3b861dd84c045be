#pragma once

namespace engine {

// Easing of a tween: maps linear progress 0..1 to eased progress 0..1 (none of these overshoots).
// Tweens that set no ease use Ease::OutQuad (fast start, gentle stop), as common phone tween libraries do.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

// Eased progress for linear progress t (clamped to 0..1).
float EaseValue(Ease ease, float t);

}  // namespace engine
