// A scripted component on a scene object, driven by the world's lifecycle (see World.h):
// creation, activation, first frame, physics/frame/late ticks, deactivation, destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BehaviourPool.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Behaviour : public Object {
public:
    static constexpr uint32_t kTickFrame = 1, kTickPhysics = 2, kTickLate = 4;

    Behaviour() = default;
    ~Behaviour() override;

    // Behaviours come from size-classed pools (see BehaviourPool.h) so that ticks walk dense memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
    static void operator delete(void* p, std::size_t, std::align_val_t al) noexcept {
        ::operator delete(p, al);
    }

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Created, enabled and on an object active in hierarchy.
    bool isActiveAndEnabled() const { return active_; }
    bool started() const { return started_; }
    // Its creation handler ran and its destruction handler has not.
    bool created() const { return created_ && !destroyed_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines, owned by this behaviour; they stop when its object is deactivated or it is
    // destroyed. Starting one on an inactive behaviour logs a warning and returns none.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed invocation of a published method by name, on game time. Pending invocations survive
    // deactivation and end with the behaviour.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;
    // Calls a published method now; false (and an error line) when there is none by that name.
    bool CallMethod(std::string_view method);
    bool HasMethod(std::string_view method) const;

    SceneObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr) const;
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr) const;

    // Lifecycle handlers.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsTick() {}
    virtual void OnLateFrame() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}
    // The application is about to quit (raised once, before the final save) or goes to the
    // background (paused) and comes back; every created behaviour hears it, active or not.
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The hierarchy moved around a created behaviour: its object or an ancestor went under another
    // parent (SetParent), or its object's children were added, removed or reordered. For caches
    // only: a handler must not change the hierarchy.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    // Contact reports, delivered after each physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Every physics step while a trigger overlap lasts, after the step that reported its enter.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

protected:
    // Makes a method callable by name (Invoke, animation events, scene bindings).
    void PublishMethod(std::string name, std::function<void()> fn);

private:
    friend class World;
    friend class SceneObject;

    struct Method {
        std::string name;
        std::shared_ptr<std::function<void()>> fn;
    };

    // Flags first: the tick passes read them next to the vtable pointer.
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;  // its destruction handler ran
    uint32_t tickMask_ = 0;
    SceneObject* owner_ = nullptr;
    int tickSlot_[3] = {-1, -1, -1};
    PooledVector<Method> methods_;
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {

template <class T>
T* Behaviour::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Behaviour::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Behaviour::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace platform
