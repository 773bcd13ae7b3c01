/*
 * Handles a scene object's layer, active flag, behaviours and search by name. Activation is left
 * to the world: SetActive stores the flag and asks for a refresh, and AttachBehaviour passes on a
 * new behaviour only while the object is active and not being destroyed.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children and behaviours go with it; the world has run their handlers already.
    children_.clear();
    behaviours_.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) return;
    if (layer_ != layer) ++layerVersion_;
    layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& c : children_) c->SetLayerRecursively(layer);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    world_->RefreshActive(this);
}

void SceneObject::AttachBehaviour(std::unique_ptr<Behaviour> b, uint32_t tickMask) {
    Behaviour* raw = b.get();
    raw->owner_ = this;
    raw->tickMask_ = tickMask;
    // Owner, mask and list entry are in place before Enliven, so code it runs can already reach
    // the object.
    behaviours_.push_back(std::move(b));
    if (activeInHierarchy_ && !destroying_) world_->Enliven(raw);
}

// Each child's whole subtree is searched before the next child, so a deep match under the first
// beats a direct second child.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (SceneObject* f = c->FindChild(name)) return f;
    }
    return nullptr;
}

}  // namespace platform
