// Tween: a cheap value handle to one running tween. A handle to a tween that ended, was killed or
// lost its target reads as inactive, and every call on it does nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace platform {

class Behaviour;
class SceneObject;

// How a tween with several loops plays each one after the first.
enum class LoopType : uint8_t {
    Restart,      // from the start value again
    Yoyo,         // back and forth; the ease is mirrored on the way back
    Incremental,  // each loop continues from where the last ended
};

class Tween {
public:
    Tween() = default;

    // Setters return the handle for chaining. Call them before the tween's first frame unless noted.
    Tween& SetEase(Ease ease);
    // amount: Back overshoot or Elastic amplitude; period: Elastic period.
    Tween& SetEase(Ease ease, float amount, float period = 0.f);
    // Game seconds (or real seconds with SetUpdate(true)) before it starts; counted once.
    Tween& SetDelay(float seconds);
    // count plays in all; -1 plays forever.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // true: advances on real time, independent of the time scale.
    Tween& SetUpdate(bool realTime);
    // Links the tween to an object: it dies silently (no callbacks) when the object is destroyed,
    // and Tweens::Kill(object) reaches it. Optionally it stands still while the object is inactive.
    Tween& SetTarget(SceneObject* target, bool pauseWhileInactive = false);
    Tween& SetTarget(Behaviour* target, bool pauseWhileInactive = false);
    Tween& SetPauseWhileInactive(bool pause);
    // Ended tweens are freed unless told otherwise (then they can be restarted).
    Tween& SetAutoKill(bool autoKill);
    // The end value counts from the start value (start + end).
    Tween& SetRelative(bool relative = true);
    // Plays from the given value to the current one; jumps to the given value now.
    // Call SetRelative before From when both are wanted.
    Tween& From();

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of each loop
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    // complete: jump to the end value and fire OnComplete first. OnKill fires either way.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    // Back to the start value (the delay is waited again) and playing.
    void Restart();
    // Jumps to the end value and fires OnComplete; then it ends (unless auto-kill is off).
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const;
    // Only seen with auto-kill off, or from inside OnComplete.
    bool IsComplete() const;
    // Seconds played (delay excluded); with includeLoops false, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // One loop's length, or all loops' (infinity when endless).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenCore;
    Tween(uint32_t system, uint32_t slot, uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}

    uint32_t system_ = 0, slot_ = 0, generation_ = 0;
};

}  // namespace platform
