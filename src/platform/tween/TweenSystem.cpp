// Hooks the tween pool into the world's frame.
#include "platform/tween/TweenSystem.h"

#include "platform/core/World.h"
#include "platform/tween/TweenCore.h"

namespace platform {

// Owns a TweenCore and passes every call on to it: OnAfterRoutines hands over both frame times of
// the world, and kills, queries and counts go straight through.
TweenSystem::TweenSystem(World& world) : core_(std::make_unique<TweenCore>(world)) {}
// Defined here because the header only forward-declares TweenCore, and unique_ptr needs the full
// type to delete it.
TweenSystem::~TweenSystem() = default;

void TweenSystem::OnAfterRoutines(World& world) {
    const TimeState& t = world.time();
    core_->Advance(t.deltaTime, t.unscaledDeltaTime);
}

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    core_->Advance(deltaTime, unscaledDeltaTime);
}

int TweenSystem::KillAll(const Object* target, bool complete) { return core_->KillAll(target, complete); }
int TweenSystem::KillAll(bool complete) { return core_->KillAll(complete); }
bool TweenSystem::IsTweening(const Object* target) const { return core_->IsTweening(target); }
size_t TweenSystem::ActiveCount() const { return core_->AliveCount(); }
size_t TweenSystem::Capacity() const { return core_->Capacity(); }

}  // namespace platform
