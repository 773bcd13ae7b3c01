// An object in a scene: a name, tag, layer, active flag, a transform, ordered children and
// behaviours. It owns its children and behaviours; everyone else holds Refs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/BehaviourPool.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Behaviour;
class Scene;
class World;

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;
    // From the pools of BehaviourPool.h: objects made and destroyed in play reuse their memory.
    static void* operator new(std::size_t size) { return BehaviourPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BehaviourPool::Free(p, size); }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);
    // Bumped when layer changes; physics re-filters at its next step.
    uint32_t layerVersion() const { return layerVersion_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    const PooledList<SceneObject>& children() const { return children_; }
    const PooledList<Behaviour>& behaviours() const { return behaviours_; }
    bool IsBeingDestroyed() const { return destroying_; }

    // Adds a behaviour; its creation and activation handlers run now when this object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The same, appended to `out`.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first, this object first. Inactive objects only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, appended to `out`: a caller that keeps its list allocates nothing once it has grown.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // A descendant by name, depth first; nullptr when absent.
    SceneObject* FindChild(std::string_view name) const;

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;

    void AttachBehaviour(std::unique_ptr<Behaviour> b, uint32_t tickMask);
    template <class T>
    static uint32_t TickMask();

    World* world_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint32_t layerVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool queuedForDestroy_ = false;
    bool dontDestroyOnLoad_ = false;
    Transform transform_;
    PooledList<SceneObject> children_;
    PooledList<Behaviour> behaviours_;
};

}  // namespace platform

#include "platform/core/Behaviour.h"

namespace platform {

namespace detail {
// Derives from T so that protected overrides are visible; the member pointer's class is
// Behaviour exactly when nothing overrode that tick.
template <class T>
struct TickProbe : T {
    static constexpr bool frame = !std::is_same_v<decltype(&TickProbe::OnFrame), void (Behaviour::*)()>;
    static constexpr bool physics =
        !std::is_same_v<decltype(&TickProbe::OnPhysicsTick), void (Behaviour::*)()>;
    static constexpr bool late = !std::is_same_v<decltype(&TickProbe::OnLateFrame), void (Behaviour::*)()>;
};
}  // namespace detail

template <class T>
uint32_t SceneObject::TickMask() {
    // A behaviour is put on a tick list only when its class overrides that tick.
    if constexpr (std::is_final_v<T>) {
        return Behaviour::kTickFrame | Behaviour::kTickPhysics | Behaviour::kTickLate;
    } else {
        uint32_t m = 0;
        if constexpr (detail::TickProbe<T>::frame) m |= Behaviour::kTickFrame;
        if constexpr (detail::TickProbe<T>::physics) m |= Behaviour::kTickPhysics;
        if constexpr (detail::TickProbe<T>::late) m |= Behaviour::kTickLate;
        return m;
    }
}

template <class T, class... A>
T* SceneObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto b = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = b.get();
    AttachBehaviour(std::move(b), TickMask<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& b : behaviours_)
        if (!b->destroyed_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (auto& b : behaviours_)
        if (!b->destroyed_)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    auto visit = [&](auto& self, const SceneObject& o) -> void {
        if (!includeInactive && !o.activeInHierarchy_) return;
        for (auto& b : o.behaviours_)
            if (!b->destroyed_)
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (auto& c : o.children_) self(self, *c);
    };
    visit(visit, *this);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace platform
