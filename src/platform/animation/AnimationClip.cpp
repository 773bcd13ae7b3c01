// Keyframe storage and sampling of animation clips.
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

// Packs a rotation as xyzw so that it fits the value array shared by all properties.
Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuaternion(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// Finds the keys on either side of the time and blends them by the elapsed fraction: with keys at
// 1 and 3, time 1.5 gives t = 0.25.
Vector4 AnimationTrack::Sample(float time) const {
    if (times.empty()) return {};
    // This return and the next leave only times strictly between the first and last key, so hi and
    // lo below are both valid indexes. A track with a single key is answered here too.
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // Gives the first key later than the time, so a time exactly on a key starts that key's
    // segment. Among keys of equal time the last becomes lo, which keeps the divisor below above
    // zero.
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t lo = hi - 1;
    if (interpolation == Interpolation::Step) return values[lo];
    float t = (time - times[lo]) / (times[hi] - times[lo]);
    // Eases in and out of each key: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (interpolation == Interpolation::Smooth) t = t * t * (3.f - 2.f * t);
    // Blending the four components separately would not keep the quaternion at unit length.
    if (property == AnimatedProperty::LocalRotation)
        return FromQuaternion(Quaternion::Slerp(ToQuaternion(values[lo]), ToQuaternion(values[hi]), t));
    return values[lo] + (values[hi] - values[lo]) * t;
}

// A negative length becomes 0, which keeps the range that AddEvent clamps to valid.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(0.f, length)), loop_(loop) {}

AnimationClip& AnimationClip::AddTrack(AnimationTrack track, std::vector<std::pair<float, Vector4>> keys) {
    // Sample's binary search needs ascending times. The stable sort keeps keys of equal time in
    // the order given, so two keys at one time make a jump from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [t, v] : keys) {
        track.times.push_back(t);
        track.values.push_back(v);
    }
    tracks_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::AddPosition(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                                          Interpolation interpolation) {
    std::vector<std::pair<float, Vector4>> k;
    for (auto& key : keys) k.emplace_back(key.time, Vector4(key.value, 0));
    return AddTrack({std::move(path), AnimatedProperty::LocalPosition, {}, interpolation, {}, {}},
                    std::move(k));
}

AnimationClip& AnimationClip::AddRotation(std::string path, const std::vector<Keyframe<Quaternion>>& keys,
                                          Interpolation interpolation) {
    std::vector<std::pair<float, Vector4>> k;
    // Slerp works on unit quaternions, so keys of another length are normalized on entry.
    for (auto& key : keys) k.emplace_back(key.time, FromQuaternion(key.value.Normalized()));
    return AddTrack({std::move(path), AnimatedProperty::LocalRotation, {}, interpolation, {}, {}},
                    std::move(k));
}

// Angles become quaternions before any blending, so keys of 0 and 270 degrees about one axis turn
// 90 degrees backwards, not 270 forwards.
AnimationClip& AnimationClip::AddEulerRotation(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                                               Interpolation interpolation) {
    std::vector<Keyframe<Quaternion>> q;
    for (auto& key : keys) q.push_back({key.time, Quaternion::Euler(key.value)});
    return AddRotation(std::move(path), q, interpolation);
}

AnimationClip& AnimationClip::AddScale(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                                       Interpolation interpolation) {
    std::vector<std::pair<float, Vector4>> k;
    for (auto& key : keys) k.emplace_back(key.time, Vector4(key.value, 0));
    return AddTrack({std::move(path), AnimatedProperty::LocalScale, {}, interpolation, {}, {}}, std::move(k));
}

AnimationClip& AnimationClip::AddColor(std::string path, std::string binding,
                                       const std::vector<Keyframe<Color>>& keys,
                                       Interpolation interpolation) {
    std::vector<std::pair<float, Vector4>> k;
    for (auto& key : keys)
        k.emplace_back(key.time, Vector4(key.value.r, key.value.g, key.value.b, key.value.a));
    return AddTrack({std::move(path), AnimatedProperty::Color, std::move(binding), interpolation, {}, {}},
                    std::move(k));
}

AnimationClip& AnimationClip::AddFloat(std::string path, std::string binding,
                                       const std::vector<Keyframe<float>>& keys,
                                       Interpolation interpolation) {
    std::vector<std::pair<float, Vector4>> k;
    for (auto& key : keys) k.emplace_back(key.time, Vector4(key.value, 0, 0, 0));
    return AddTrack({std::move(path), AnimatedProperty::Float, std::move(binding), interpolation, {}, {}},
                    std::move(k));
}

AnimationClip& AnimationClip::AddEvent(float time, std::string method) {
    AnimationEvent e{Mathf::Clamp(time, 0.f, length_), std::move(method)};
    // Searching for the first later event keeps the list sorted and places a new event after those
    // of the same time: 1 added to 0.5, 1, 2 goes just before the 2.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
    return *this;
}

}  // namespace platform
