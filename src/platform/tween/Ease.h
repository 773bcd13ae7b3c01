// Easing curves for tweens: progress 0..1 in, eased progress out (exactly 0 at 0 and 1 at 1).
// Back and Elastic curves take an optional overshoot/amplitude and period.
#pragma once

#include <cstdint>

namespace platform {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to 0..1. amount is the Back overshoot (1.70158) or the Elastic amplitude (1);
// period is the Elastic period (0.3, or 0.45 for InOut). Zero or less picks the default.
float Evaluate(Ease ease, float t, float amount = 0.f, float period = 0.f);
const char* EaseName(Ease ease);

}  // namespace platform
