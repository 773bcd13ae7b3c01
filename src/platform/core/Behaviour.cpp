/*
 * Connects a scripted component to the object that owns it and to that object's world. Activation,
 * routines, timed invocations and instantiation are passed on to the world, always reached through
 * owner_, so none of them work before an owner is set. What is kept here is the enabled flag and
 * the list of methods published by name, which CallMethod searches and runs.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/BehaviourPool.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// Free picks the size class from size, so both calls must get the same one; the virtual destructor
// supplies the real type's size even through a base pointer. For example, 200 bytes rounds up to a
// 208-byte block both times.
void* Behaviour::operator new(std::size_t size) { return BehaviourPool::Allocate(size); }
void Behaviour::operator delete(void* p, std::size_t size) noexcept { BehaviourPool::Free(p, size); }

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const { return owner_->transform(); }
World& Behaviour::world() const { return owner_->world(); }
const std::string& Behaviour::name() const { return owner_->name(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the world is told, so handlers it runs already see the new value. On a destroyed
    // behaviour or an inactive object, enabling changes only this flag.
    enabled_ = enabled;
    if (destroyed_) return;
    if (enabled) {
        if (owner_->activeInHierarchy()) world().Enliven(this);
    } else {
        world().Deaden(this, false);  // routines keep running on a disabled behaviour
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return world().StartRoutine(this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) world().StopRoutine(this, handle);
}
void Behaviour::StopAllRoutines() { world().StopRoutinesOf(this); }

void Behaviour::Invoke(std::string_view method, float delay) {
    world().ScheduleInvoke(this, method, delay, 0, false);
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
    world().ScheduleInvoke(this, method, delay, rate, true);
}
void Behaviour::CancelInvoke(std::string_view method) { world().CancelInvokes(this, method, false); }
void Behaviour::CancelInvoke() { world().CancelInvokes(this, {}, true); }
bool Behaviour::IsInvoking(std::string_view method) const { return world().HasInvoke(this, method, false); }
bool Behaviour::IsInvoking() const { return world().HasInvoke(this, {}, true); }

void Behaviour::PublishMethod(std::string name, std::function<void()> fn) {
    // Pooled: behaviours publish theirs when made, and many are made in play.
    auto shared =
        std::allocate_shared<std::function<void()>>(PoolAllocator<std::function<void()>>(), std::move(fn));
    // Publishing a name again swaps its callable in place, so names stay unique.
    for (auto& m : methods_)
        if (m.name == name) {
            m.fn = std::move(shared);
            return;
        }
    methods_.push_back({std::move(name), std::move(shared)});
}

bool Behaviour::HasMethod(std::string_view method) const {
    for (auto& m : methods_)
        if (m.name == method) return true;
    return false;
}

bool Behaviour::CallMethod(std::string_view method) {
    for (auto& m : methods_)
        if (m.name == method) {
            // Holds a share of the callable, so it outlives its own call even if it republishes
            // its name or the list reallocates.
            auto fn = m.fn;
            (*fn)();
            return true;
        }
    Log::Error("No method \"" + std::string(method) + "\" on " + name());
    return false;
}

SceneObject* Behaviour::Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                                    Transform* parent) const {
    return world().Instantiate(t, position, rotation, parent);
}

SceneObject* Behaviour::Instantiate(const Template& t, Transform* parent) const {
    return world().Instantiate(t, parent);
}

}  // namespace platform
