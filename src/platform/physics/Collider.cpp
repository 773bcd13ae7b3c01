// Collider registration and settings, forwarded to the PhysicsWorld that simulates the shape.
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// Ties a collider's active life to the PhysicsWorld: activation registers it, and deactivation or
// destruction takes it out. Setters store their value first and then notify the world, but just
// while the collider holds a slot; otherwise the value waits in the fields.
void Collider::OnActivate() {
    physics_ = &world().System<PhysicsWorld>();
    physics_->AddCollider(*this);
}

void Collider::OnDeactivate() {
    // physics_ is null until the first activation, so a collider that never became active has
    // nothing to remove.
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider::OnDestroyed() {
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (physics_ && slot_ >= 0) physics_->ColliderChanged(*this, true);
}

void Collider::SetMaterial(PhysicsMaterial m) {
    material_ = m;
    if (physics_ && slot_ >= 0) physics_->ColliderChanged(*this, false);
}

void Collider::GeometryChanged() {
    if (physics_ && slot_ >= 0) physics_->ColliderChanged(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (physics_ && slot_ >= 0) return physics_->AttachedBody(*this);
    // Not simulated: the body it would join.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (auto& b : o->behaviours())
            if (auto* rb = dynamic_cast<Rigidbody*>(b.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace platform
