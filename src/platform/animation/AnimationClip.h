// A clip made in code: keyframed tracks on objects below an animator, and named events on its
// timeline. Clips are shared between animators and never changed by them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace platform {

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Color, Float };

// How a track moves from one key to the next.
enum class Interpolation : uint8_t { Linear, Step, Smooth };

template <class T>
struct Keyframe {
    float time;
    T value;
};

struct AnimationTrack {
    std::string path;  // "" is the animator's own object, "Arm/Hand" a descendant
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string binding;  // colour and float tracks: the name the animator's setter is bound under
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;     // ascending
    std::vector<Vector4> values;  // xyz, quaternion xyzw, rgba, or x alone

    // Before the first key the first value holds, after the last the last one.
    Vector4 Sample(float time) const;
};

struct AnimationEvent {
    float time;
    std::string method;  // published by a behaviour on the animator's object
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }  // by time

    // Keys may come in any order. Rotation keys are slerped, so each segment turns the short way:
    // a full turn needs keys less than 180 degrees apart.
    AnimationClip& AddPosition(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                               Interpolation interpolation = Interpolation::Linear);
    AnimationClip& AddRotation(std::string path, const std::vector<Keyframe<Quaternion>>& keys,
                               Interpolation interpolation = Interpolation::Linear);
    AnimationClip& AddEulerRotation(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                                    Interpolation interpolation = Interpolation::Linear);
    AnimationClip& AddScale(std::string path, const std::vector<Keyframe<Vector3>>& keys,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& AddColor(std::string path, std::string binding, const std::vector<Keyframe<Color>>& keys,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& AddFloat(std::string path, std::string binding, const std::vector<Keyframe<float>>& keys,
                            Interpolation interpolation = Interpolation::Linear);
    // Times outside 0..length are clamped into it.
    AnimationClip& AddEvent(float time, std::string method);

private:
    AnimationClip& AddTrack(AnimationTrack track, std::vector<std::pair<float, Vector4>> keys);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace platform
