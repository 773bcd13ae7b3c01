// A curve over keys (time, value) with linear or smooth (Hermite, flat-tangent) interpolation,
// clamped outside its keys: for mappings edited as curves (mixer parameters, easing of values).
#pragma once

#include <vector>

#include "platform/math/Mathf.h"

namespace platform {

struct CurveKey {
    float time = 0;
    float value = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::vector<CurveKey> keys, bool smooth = false)
        : keys_(std::move(keys)), smooth_(smooth) {}
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return {{{t0, v0}, {t1, v1}}}; }
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1) {
        return {{{t0, v0}, {t1, v1}}, true};
    }

    float Evaluate(float t) const {
        if (keys_.empty()) return 0.f;
        if (t <= keys_.front().time) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        for (size_t i = 1; i < keys_.size(); ++i) {
            const CurveKey& a = keys_[i - 1];
            const CurveKey& b = keys_[i];
            if (t > b.time) continue;
            float span = b.time - a.time;
            float u = span > 0.f ? (t - a.time) / span : 1.f;
            if (smooth_) u = u * u * (3.f - 2.f * u);
            return a.value + (b.value - a.value) * u;
        }
        return keys_.back().value;
    }
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
    bool smooth_ = false;
};

}  // namespace platform
