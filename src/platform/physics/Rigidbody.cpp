// Rigidbody settings and commands, forwarded to the PhysicsWorld that simulates the body.
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// AddBody only takes a slot and marks the body for building; the Bullet body is made later, when
// PhysicsWorld syncs. From here on slot_ is 0 or more, which is what the other methods test before
// they forward.
void Rigidbody::OnActivate() {
    physics_ = &world().System<PhysicsWorld>();
    physics_->AddBody(*this);
}

void Rigidbody::OnDeactivate() {
    if (physics_) physics_->RemoveBody(*this);
}

// May follow OnDeactivate. RemoveBody sets slot_ to -1 and returns at once on a negative slot, so
// a second call does nothing.
void Rigidbody::OnDestroyed() {
    if (physics_) physics_->RemoveBody(*this);
}

// With no slot the new value just stays in its field, and RebuildBody reads it when the body is
// made.
void Rigidbody::PropertiesChanged() {
    if (physics_ && slot_ >= 0) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    // A zero mass means an immovable body to Bullet, so 0, a negative value or NaN all end up as
    // 1e-7.
    mass_ = mass > 1e-7f ? mass : 1e-7f;
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag > 0.f ? drag : 0.f;
    PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag > 0.f ? drag : 0.f;
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    PropertiesChanged();
}

void Rigidbody::SetConstantAcceleration(Vector3 acceleration) {
    // BodyGravityChanged releases and wakes the body, so setting the same value on every frame
    // would keep it from sleeping.
    if (acceleration == constantAcceleration_) return;
    constantAcceleration_ = acceleration;
    if (physics_ && slot_ >= 0) physics_->BodyGravityChanged(*this);
}

// PreStepBodies compares this field with its own copy and makes the switch there.
void Rigidbody::SetKinematic(bool kinematic) { isKinematic_ = kinematic; }

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    PropertiesChanged();
}

void Rigidbody::SetHoldAtRest(bool hold) {
    if (hold == holdAtRest_) return;
    holdAtRest_ = hold;
    // Turning it on needs no call: PostStepBodies reads the flag after each step.
    if (!hold && physics_ && slot_ >= 0) physics_->BodyRelease(*this);
}

bool Rigidbody::IsHeld() const { return physics_ && slot_ >= 0 && physics_->BodyHeld(*this); }

Vector3 Rigidbody::velocity() const {
    // velocity_ counts only until the body is built; RebuildBody hands it to Bullet and zeroes it.
    return physics_ && slot_ >= 0 ? physics_->BodyVelocity(*this, false) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (physics_ && slot_ >= 0)
        physics_->SetBodyVelocity(*this, v, false);
    else
        velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    return physics_ && slot_ >= 0 ? physics_->BodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (physics_ && slot_ >= 0)
        physics_->SetBodyVelocity(*this, w, true);
    else
        angularVelocity_ = w;
}

Vector3 Rigidbody::position() const {
    return physics_ && slot_ >= 0 ? physics_->BodyPosition(*this) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return physics_ && slot_ >= 0 ? physics_->BodyRotation(*this) : transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Without a slot the force is dropped, not kept for later as a velocity is.
    if (physics_ && slot_ >= 0) physics_->BodyAddForce(*this, force, mode, false);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (physics_ && slot_ >= 0) physics_->BodyAddForceAtPosition(*this, force, worldPoint, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (physics_ && slot_ >= 0) physics_->BodyAddForce(*this, torque, mode, true);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (physics_ && slot_ >= 0)
        physics_->BodyMove(*this, &p, nullptr);
    else
        transform().SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (physics_ && slot_ >= 0)
        physics_->BodyMove(*this, nullptr, &q);
    else
        transform().SetRotation(q);
}

bool Rigidbody::IsSleeping() const { return physics_ && slot_ >= 0 && physics_->BodySleeping(*this); }

void Rigidbody::WakeUp() {
    if (physics_ && slot_ >= 0) physics_->BodySetSleeping(*this, false);
}

void Rigidbody::Sleep() {
    if (physics_ && slot_ >= 0) physics_->BodySetSleeping(*this, true);
}

}  // namespace platform
