// Tweens: the factory of every tween kind, and kill/query by target. Transform tweens link to
// their object (they die with it); getter/setter tweens run in the current world and link to
// nothing unless given SetTarget. A tween first moves in the next tween phase (phase 6), which is
// this frame's when it is made earlier in the frame; start values are read then, after any delay.
// Configure a tween before putting it in a sequence: the sequence takes its length when added.
#pragma once

#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {

class Behaviour;
class SceneObject;
class Transform;

enum class RotateMode : uint8_t {
    Shortest,   // slerp to the end rotation the shortest way
    Beyond360,  // interpolates the Euler angles themselves, so 0 -> 720 spins twice
};

class Tweens {
public:
    // Position: world and local, all axes or one.
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Local scale.
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    // Rotation in degrees; relative rotations turn about the object's own axes.
    static Tween Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween Rotate(Transform& t, Quaternion to, float duration);
    static Tween LocalRotate(Transform& t, Vector3 euler, float duration,
                             RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform& t, Quaternion to, float duration);
    // Arcs from the current world (local) position to `to`, `jumps` times, peaking `height` up.
    static Tween Jump(Transform& t, Vector3 to, float height, int jumps, float duration);
    static Tween LocalJump(Transform& t, Vector3 to, float height, int jumps, float duration);

    // Punches swing out along `punch` and settle back on the start value. vibrato: swings over the
    // duration; elasticity 0..1: how far each swing goes back past the start.
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.f);
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);
    static Tween PunchScale(Transform& t, float punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);
    static Tween PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.f);
    // Shakes move between random offsets (from platform::Random) up to `strength` per axis and end
    // on the start value. vibrato: shakes per second; randomness: degrees each shake may turn away
    // from straight back; fadeOut: strength falls to zero over the duration.
    static Tween ShakePosition(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, float strength = 90.f, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);

    // Values behind a getter/setter pair; the start is read when the tween starts.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                    float duration);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    // A value with no getter: from `from` to `to`, handed to `set` each frame.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set);
    // The alpha of a colour only; the rest is read fresh each frame so other changes survive.
    static Tween Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                      float duration);
    // A fill amount, kept within 0..1 even through overshooting eases.
    static Tween Fill(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    // Writes `full` letter by letter (UTF-8 code points); set is called only when the text changes.
    // Types at an even pace (Linear) unless given an ease.
    static Tween Text(std::function<void(const std::string&)> set, std::string full, float duration);

    // A plain wait, for OnComplete or a routine's WaitTween.
    static Tween Delay(float seconds);
    static Tween DelayedCall(float seconds, std::function<void()> fn);
    static Sequence NewSequence();

    // Kills the tweens linked to an object; returns how many.
    static int Kill(SceneObject* target, bool complete = false);
    static int Kill(Behaviour* target, bool complete = false);
    static int Kill(Transform& target, bool complete = false);
    static bool IsTweening(const SceneObject* target);
    static bool IsTweening(const Behaviour* target);
};

}  // namespace platform
