// The easing curves, written out from their usual closed forms.
#include "platform/tween/Ease.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
// With this value InBack dips to about -0.1 near t = 0.42, and OutBack rises to about 1.1 in
// mirror image.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas of equal curvature meet at height 1, at t = 1/d, 2/d and 2.5/d. Because n equals
// d * d, the first reaches 1 exactly at 1/d. Each later piece shifts t to its own lowest point and
// adds that point's height. For t = 0.5 the second piece applies: t becomes about -0.0455, and n *
// t * t + 0.75 gives about 0.7656. Changing n or d alone would break the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic shape with amplitude a >= 1 and period p; s is the phase that makes it start at 0.
float ElasticPhase(float a, float p) { return p / (2.f * kPi) * std::asin(1.f / a); }

}  // namespace

float Evaluate(Ease ease, float t, float amount, float period) {
    // The endpoints are returned as given so that every tween lands exactly on its end value.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            // The second half is the first turned about the midpoint. In this and the higher
            // powers below, the factor makes both halves meet at 0.5: 2 * 0.5^2, 4 * 0.5^3, 8 *
            // 0.5^4 and 16 * 0.5^5.
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 1.f - t;
            return 1.f - 4.f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            float u = 1.f - t;
            return 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.f - t;
            return 1.f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            float u = 1.f - t;
            return 1.f - 16.f * u * u * u * u * u;
        }
        case Ease::InExpo:
            // The formula tends to 2^-10, about 0.001, as t nears 0; the exact 0 comes from the
            // early return. OutExpo likewise stops about 0.001 short of 1.
            return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.f;
            return std::sqrt(1.f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t));
            // u runs from -1 to 0 over the second half, so the root starts at 0 and the curve
            // continues from 0.5.
            float u = 2.f * t - 2.f;
            return 0.5f * (std::sqrt(1.f - u * u) + 1.f);
        }
        case Ease::InBack: {
            float s = amount > 0.f ? amount : kBackOvershoot;
            return t * t * ((s + 1.f) * t - s);
        }
        case Ease::OutBack: {
            float s = amount > 0.f ? amount : kBackOvershoot;
            float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would also halve the overshoot. The factor
            // raises the default to about 2.595, bringing the dip and the peak back to about 0.1
            // beyond the ends.
            float s = (amount > 0.f ? amount : kBackOvershoot) * 1.525f;
            float u = 2.f * t;
            if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
            u -= 2.f;
            return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
        }
        case Ease::InElastic: {
            // An amplitude below 1 is raised to 1, because ElasticPhase takes asin(1 / a), which
            // is undefined for arguments above 1.
            float a = amount >= 1.f ? amount : 1.f, p = period > 0.f ? period : 0.3f;
            float s = ElasticPhase(a, p), u = t - 1.f;
            return -(a * std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p));
        }
        case Ease::OutElastic: {
            float a = amount >= 1.f ? amount : 1.f, p = period > 0.f ? period : 0.3f;
            float s = ElasticPhase(a, p);
            // At t = 0 the phase makes the sine -1/a, so the amplitude cancels and the curve
            // starts from 0. With the defaults s is 0.3 / 4 = 0.075; at t = 0.15 the sine is 1 and
            // the result is 1 + 2^-1.5, about 1.354.
            return a * std::exp2(-10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
        }
        case Ease::InOutElastic: {
            float a = amount >= 1.f ? amount : 1.f, p = period > 0.f ? period : 0.45f;
            // u runs from -1 to 1, and both branches give 0.5 at u = 0, where the sine is -1/a.
            float s = ElasticPhase(a, p), u = 2.f * t - 1.f;
            if (u < 0.f) return -0.5f * (a * std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p));
            return 0.5f * a * std::exp2(-10.f * u) * std::sin((u - s) * 2.f * kPi / p) + 1.f;
        }
        case Ease::InBounce:
            // OutBounce run backwards in time and flipped.
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t))
                            : 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so the order must match Ease exactly. A new curve needs its
    // name at the same position; a missing one would leave a null pointer at the end of the table.
    static const char* const names[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? names[i] : "?";
}

}  // namespace platform
