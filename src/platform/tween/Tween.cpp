// The Tween handle: each call looks its record up by generation and does nothing when it is gone.
#include "platform/tween/Tween.h"

#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenCore.h"

namespace platform {

// Forwards calls on a tween handle to the record it names. Each method first resolves the handle
// with TweenCore::Live, which gives null once the tween is gone. Plain settings are then written
// straight into the record, while callbacks, From, Kill, Restart and Complete go to the owning
// core with the slot. Setters return the handle itself, dead or alive, so a chain runs on without
// checks, and queries on a dead handle read as false or zero.
Tween& Tween::SetEase(Ease ease) { return SetEase(ease, 0.f, 0.f); }

Tween& Tween::SetEase(Ease ease, float amount, float period) {
    if (TweenRecord* r = TweenCore::Live(*this)) {
        r->ease = ease;
        r->easeAmount = amount;
        r->easePeriod = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative values and NaN both fail the comparison and become no delay.
    if (TweenRecord* r = TweenCore::Live(*this)) r->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenRecord* r = TweenCore::Live(*this)) {
        // Any negative count becomes -1 and 0 becomes 1, so the core can test loops < 0 for
        // endless and multiply by loops otherwise.
        r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (TweenRecord* r = TweenCore::Live(*this)) r->realTime = realTime;
    return *this;
}

Tween& Tween::SetTarget(SceneObject* target, bool pauseWhileInactive) {
    if (TweenRecord* r = TweenCore::Live(*this)) {
        // Index 0 means no link. A null target clears this link, but the subject the tween writes
        // to is stored apart from it and still ends the tween when destroyed.
        r->targetIndex = target ? target->RefIndex() : 0;
        r->targetGeneration = target ? target->RefGeneration() : 0;
        r->targetIsBehaviour = false;
        r->pauseWhileInactive = pauseWhileInactive;
    }
    return *this;
}

Tween& Tween::SetTarget(Behaviour* target, bool pauseWhileInactive) {
    if (TweenRecord* r = TweenCore::Live(*this)) {
        r->targetIndex = target ? target->RefIndex() : 0;
        r->targetGeneration = target ? target->RefGeneration() : 0;
        // The core picks its cast by this flag when it asks whether the target is active, so it
        // must change together with the index.
        r->targetIsBehaviour = target != nullptr;
        r->pauseWhileInactive = pauseWhileInactive;
    }
    return *this;
}

Tween& Tween::SetPauseWhileInactive(bool pause) {
    if (TweenRecord* r = TweenCore::Live(*this)) r->pauseWhileInactive = pause;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenRecord* r = TweenCore::Live(*this)) r->autoKill = autoKill;
    return *this;
}

// Ignored after capture, because the end value has been worked out by then. From captures at once,
// so it closes this setting too.
Tween& Tween::SetRelative(bool relative) {
    if (TweenRecord* r = TweenCore::Live(*this))
        if (!r->captured) r->relative = relative;
    return *this;
}

Tween& Tween::From() {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(*this, &core, &slot)) core->From(slot);
    return *this;
}

namespace {
// Shared by the On... setters. An empty function switches that callback off.
void SetCallback(const Tween& t, TweenCallback which, std::function<void()> fn) {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(t, &core, &slot)) core->SetCallback(slot, which, std::move(fn));
}
}  // namespace

Tween& Tween::OnStart(std::function<void()> fn) {
    SetCallback(*this, TweenCallback::Start, std::move(fn));
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    SetCallback(*this, TweenCallback::Update, std::move(fn));
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    SetCallback(*this, TweenCallback::StepComplete, std::move(fn));
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    SetCallback(*this, TweenCallback::Complete, std::move(fn));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    SetCallback(*this, TweenCallback::Kill, std::move(fn));
    return *this;
}

void Tween::Kill(bool complete) {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(*this, &core, &slot)) core->Kill(slot, complete);
}

// A tween in a sequence has a parent and gets its time from it, so pausing or playing it alone
// does nothing.
void Tween::Pause() {
    if (TweenRecord* r = TweenCore::Live(*this))
        if (r->parent == 0) r->paused = true;
}

void Tween::Play() {
    if (TweenRecord* r = TweenCore::Live(*this))
        if (r->parent == 0) r->paused = false;
}

void Tween::Restart() {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(*this, &core, &slot)) core->Restart(slot);
}

void Tween::Complete() {
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    if (TweenCore::Live(*this, &core, &slot)) core->Complete(slot);
}

bool Tween::IsActive() const { return TweenCore::Live(*this) != nullptr; }

// Also true while the delay is being waited, since just the paused and completed flags count.
bool Tween::IsPlaying() const {
    const TweenRecord* r = TweenCore::Live(*this);
    return r && !r->paused && !r->completed;
}

bool Tween::IsComplete() const {
    const TweenRecord* r = TweenCore::Live(*this);
    return r && r->completed;
}

float Tween::Elapsed(bool includeLoops) const {
    const TweenRecord* r = TweenCore::Live(*this);
    if (!r) return 0.f;
    if (includeLoops) return static_cast<float>(r->position);
    // position runs over all loops and cycle counts the loops left behind: at 5 s with 2 s loops,
    // cycle is 2 and the result is 1 s.
    return static_cast<float>(r->position - static_cast<double>(r->duration) * r->cycle);
}

float Tween::Duration(bool includeLoops) const {
    const TweenRecord* r = TweenCore::Live(*this);
    if (!r) return 0.f;
    if (!includeLoops) return r->duration;
    // The delay is not part of either length: three loops of 2 s give 6 s.
    return r->loops < 0 ? std::numeric_limits<float>::infinity() : r->duration * static_cast<float>(r->loops);
}

int Tween::CompletedLoops() const {
    const TweenRecord* r = TweenCore::Live(*this);
    if (!r) return 0;
    // cycle stays on the last loop when a tween ends. After three loops it is still 2, so a
    // completed tween reports its loop count instead.
    return r->completed ? r->loops : r->cycle;
}

}  // namespace platform
