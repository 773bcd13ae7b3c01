// Scalar helpers with the engine's conventions (degrees, clamped lerps, the 0.00001 rule).
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.f;
    static constexpr float Rad2Deg = 180.f / PI;
    // Quaternion::Normalized takes any length below this as zero.
    static constexpr float Epsilon = 1e-5f;

    // A NaN value passes through, since both comparisons are false.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Also works with a above b: from 10 to 0, 2.5 gives 0.75. Equal ends give 0 instead of a
    // division by zero.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
    // Lands exactly on the target once it is within reach, so repeated calls do not swing around
    // it: 9 towards 10 by 3 gives 10.
    static float MoveTowards(float cur, float target, float maxDelta) {
        if (std::fabs(target - cur) <= maxDelta) return target;
        return cur + (target > cur ? maxDelta : -maxDelta);
    }
    static float Repeat(float t, float length) {
        // floor rounds down for negative t as well, so -30 over 360 gives 330. The clamp catches
        // rounding errors, and the result can therefore equal length itself.
        return Clamp(t - std::floor(t / length) * length, 0.f, length);
    }
    // Smallest signed difference between two angles in degrees.
    static float DeltaAngle(float a, float b) {
        // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. Exactly 180 stays
        // positive.
        float d = Repeat(b - a, 360.f);
        return d > 180.f ? d - 360.f : d;
    }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger value, about 0.001 at 1000; the fixed term, just
        // under 1e-6, takes over near zero, where a relative one would vanish.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
    }
    // Critically damped spring towards target; velocity is carried between calls.
    static float SmoothDamp(float cur, float target, float& velocity, float smoothTime, float dt,
                            float maxSpeed = 1e30f) {
        // The lower bound keeps omega finite when smoothTime is zero.
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.f / smoothTime;
        float x = omega * dt;
        float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = cur - target;
        float original = target;
        float maxChange = maxSpeed * smoothTime;
        // Limits the speed by shortening the gap; target is then moved to match, so the spring
        // pulls towards a nearer point.
        change = Clamp(change, -maxChange, maxChange);
        target = cur - change;
        float temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * exp;
        float out = target + (change + temp) * exp;
        // True when the step went past the goal. It tests against original because target may have
        // been moved nearer above.
        if ((original - cur > 0.f) == (out > original)) {
            out = original;
            velocity = (out - original) / dt;
        }
        return out;
    }
    // Saturates to the int range (NaN gives 0): sums of stored counters and money must not wrap.
    static int ClampToInt(double v) {
        if (!(v == v)) return 0;
        // The limits are applied as doubles before the cast, because converting an out-of-range
        // double to int is undefined: 3e9 gives 2147483647.
        return static_cast<int>(v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v));
    }
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // halves to even
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
};

}  // namespace platform
