// Joint settings, forwarded to the PhysicsWorld that holds the Bullet constraint.
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// Registers the joint with the PhysicsWorld on activation, removes it on deactivation or
// destruction, and passes setting changes on in between. Setters store the value first and then
// call Changed, whose flag separates changes that need the constraint rebuilt from those that
// adjust the existing one. Without a slot in the physics world, a change is just stored.
void ConfigurableJoint::OnActivate() {
    physics_ = &world().System<PhysicsWorld>();
    physics_->AddJoint(*this);
}

void ConfigurableJoint::OnDeactivate() {
    if (physics_) physics_->RemoveJoint(*this);
}

void ConfigurableJoint::OnDestroyed() {
    if (physics_) physics_->RemoveJoint(*this);
}

void ConfigurableJoint::Changed(bool rebuild) {
    if (physics_ && slot_ >= 0) physics_->JointChanged(*this, rebuild);
}

bool ConfigurableJoint::IsConnected() const {
    return physics_ && slot_ >= 0 && physics_->JointConnected(*this);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // Remembers that a body was asked for. connectedBody_ reads as null once that body is
    // destroyed, and without this flag the joint would look as if it were anchored to the world.
    hasConnectedBody_ = body != nullptr;
    Changed(true);
}

void ConfigurableJoint::SetAnchor(Vector3 a) {
    anchor_ = a;
    Changed(true);
}

void ConfigurableJoint::SetConnectedAnchor(Vector3 a) {
    connectedAnchor_ = a;
    // While the connected anchor is measured from the rest pose, this stored value is not what
    // places the joint, so a rebuild would gain nothing.
    if (!autoConnectedAnchor_) Changed(true);
}

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConnectedAnchor_ = on;
    Changed(true);
}

void ConfigurableJoint::SetAxis(Vector3 a) {
    axis_ = a;
    Changed(true);
}

void ConfigurableJoint::SetSecondaryAxis(Vector3 a) {
    secondaryAxis_ = a;
    Changed(true);
}

void ConfigurableJoint::SetMotion(int axis, ConfigurableJointMotion m) {
    // Indices 0 to 2 are linear X, Y, Z and 3 to 5 angular X, Y, Z. Nothing checks the range here;
    // the inline setters keep to it by passing constants.
    motion_[axis] = m;
    Changed(false);
}

void ConfigurableJoint::SetLinearMotion(ConfigurableJointMotion m) {
    for (int i = 0; i < 3; ++i) motion_[i] = m;
    Changed(false);
}

void ConfigurableJoint::SetAngularMotion(ConfigurableJointMotion m) {
    for (int i = 3; i < 6; ++i) motion_[i] = m;
    Changed(false);
}

void ConfigurableJoint::SetLinearLimit(SoftJointLimit l) {
    linearLimit_ = l;
    Changed(false);
}

void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit l) {
    lowAngularXLimit_ = l;
    Changed(false);
}

void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit l) {
    highAngularXLimit_ = l;
    Changed(false);
}

void ConfigurableJoint::SetAngularYLimit(SoftJointLimit l) {
    angularYLimit_ = l;
    Changed(false);
}

void ConfigurableJoint::SetAngularZLimit(SoftJointLimit l) {
    angularZLimit_ = l;
    Changed(false);
}

void ConfigurableJoint::SetAngularXDrive(JointDrive d) {
    angularXDrive_ = d;
    Changed(false);
}

void ConfigurableJoint::SetAngularYZDrive(JointDrive d) {
    angularYZDrive_ = d;
    Changed(false);
}

void ConfigurableJoint::SetTargetRotation(Quaternion q) {
    // Kept at unit length because Quaternion's Inverse and its product with a vector hold for unit
    // quaternions only.
    targetRotation_ = q.Normalized();
    Changed(false);
}

void ConfigurableJoint::SetBreakForce(float f) {
    breakForce_ = f;
    Changed(false);
}

void ConfigurableJoint::SetEnableCollision(bool on) {
    enableCollision_ = on;
    // Bullet takes this choice when a constraint is added to its world, so a change goes through
    // the rebuild path.
    Changed(true);
}

}  // namespace platform
