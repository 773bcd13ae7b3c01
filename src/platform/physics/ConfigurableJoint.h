// A joint between this object's Rigidbody and a connected body (or the world): each linear and
// angular axis is locked, limited or free, and two angular drives pull towards a target rotation.
// The pose at the first step after activation is the joint's rest pose.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

enum class ConfigurableJointMotion : uint8_t { Locked, Limited, Free };

// A limit distance (metres) or angle (degrees).
struct SoftJointLimit {
    float limit = 0.f;
};

// A spring towards the target: torque = positionSpring * angle error - positionDamper * speed,
// never more than maximumForce.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    float maximumForce = std::numeric_limits<float>::infinity();
};

class ConfigurableJoint : public Behaviour {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // None anchors the joint to the world. When a connected body is destroyed the joint holds
    // nothing.
    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);

    // In this object's local space (scaled).
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 a);
    // In the connected body's local space, or world space without one. Measured from the rest
    // pose while autoConfigureConnectedAnchor is on.
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 a);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    // The joint's X axis and Y axis in this object's local space; Z completes them.
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 a);
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vector3 a);

    ConfigurableJointMotion xMotion() const { return motion_[0]; }
    ConfigurableJointMotion yMotion() const { return motion_[1]; }
    ConfigurableJointMotion zMotion() const { return motion_[2]; }
    ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
    ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
    ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }
    // Sets all three linear or all three angular axes.
    void SetLinearMotion(ConfigurableJointMotion m);
    void SetAngularMotion(ConfigurableJointMotion m);

    // Limited linear axes may move this far each way from rest.
    SoftJointLimit linearLimit() const { return linearLimit_; }
    void SetLinearLimit(SoftJointLimit l);
    // Angular limits in degrees: X from low to high, Y and Z symmetric.
    SoftJointLimit lowAngularXLimit() const { return lowAngularXLimit_; }
    void SetLowAngularXLimit(SoftJointLimit l);
    SoftJointLimit highAngularXLimit() const { return highAngularXLimit_; }
    void SetHighAngularXLimit(SoftJointLimit l);
    SoftJointLimit angularYLimit() const { return angularYLimit_; }
    void SetAngularYLimit(SoftJointLimit l);
    SoftJointLimit angularZLimit() const { return angularZLimit_; }
    void SetAngularZLimit(SoftJointLimit l);

    // Drives turn this body, relative to the connected one, towards targetRotation (joint space).
    JointDrive angularXDrive() const { return angularXDrive_; }
    void SetAngularXDrive(JointDrive d);
    JointDrive angularYZDrive() const { return angularYZDrive_; }
    void SetAngularYZDrive(JointDrive d);
    Quaternion targetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quaternion q);

    // Above this force (newtons) the joint breaks: OnBreak is raised and the joint destroyed.
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    // Whether the two jointed bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    bool isBroken() const { return broken_; }
    // Whether the joint holds its bodies in the simulation now.
    bool IsConnected() const;

    Event<> OnBreak;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    void SetMotion(int axis, ConfigurableJointMotion m);
    // rebuild: the frames or bodies changed; otherwise only limits and drives.
    void Changed(bool rebuild);

    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
    Ref<Rigidbody> connectedBody_;
    bool hasConnectedBody_ = false;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    Vector3 axis_{1, 0, 0};
    Vector3 secondaryAxis_{0, 1, 0};
    ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit_;
    SoftJointLimit lowAngularXLimit_, highAngularXLimit_, angularYLimit_, angularZLimit_;
    JointDrive angularXDrive_, angularYZDrive_;
    Quaternion targetRotation_;
    float breakForce_ = kInfinity;
    bool enableCollision_ = false;
    bool broken_ = false;
};

}  // namespace platform
