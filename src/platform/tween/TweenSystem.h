// The world system that advances every tween once a frame, after timed routines (phase 6), on
// game time or real time per tween. Made on demand by the Tweens factory.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/WorldSystem.h"

namespace platform {

class Object;
class TweenCore;
class World;

class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    void OnAfterRoutines(World& world) override;
    // Advances every tween by these frame times; OnAfterRoutines passes the world's.
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Kills the tweens linked to target (a scene object or behaviour); returns how many.
    int KillAll(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    // Live tweens, those driven by sequences included.
    size_t ActiveCount() const;
    // Records made so far; they are reused, so this stays flat in steady play.
    size_t Capacity() const;

    // The pool itself, for the tween library's own files.
    TweenCore& core() { return *core_; }

private:
    std::unique_ptr<TweenCore> core_;
};

}  // namespace platform
