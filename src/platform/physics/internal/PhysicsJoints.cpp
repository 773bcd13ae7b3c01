// Joints: configurable joints as Bullet 6-dof spring constraints, their limits, drives, force caps
// and breaking, and the ConfigurableJoint entry points.
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace platform {
using namespace bullet;

// Drops the Bullet constraint of each joint that spans this body slot, because a constraint refers
// to its bodies directly and must not outlast them. The record stays and is marked for rebuild.
// Its captured frames stay too, so the joint returns with the same rest pose.
void PhysicsWorld::Impl::DetachJointsOf(int bodySlot) {
    for (auto& j : joints) {
        if (!j.joint || !j.c || (j.own != bodySlot && j.connected != bodySlot)) continue;
        dynamics.removeConstraint(j.c.get());
        j.c.reset();
        j.own = j.connected = -1;
        j.rebuild = true;
        structureDirty = true;
    }
}

// Builds a right-handed orthonormal basis by two cross products: x is the axis, z is perpendicular
// to both inputs, and y is recomputed so a slanted secondary is squared up. Axis (0,0,2) with
// secondary (0,1,0) gives x (0,0,1), y (0,1,0), z (-1,0,0).
btMatrix3x3 PhysicsWorld::Impl::JointBasis(Vector3 axis, Vector3 secondary) {
    btVector3 x = Bt(axis);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = Bt(secondary);
    btVector3 z = x.cross(y);
    // A zero secondary lands here as well, since its cross product is also zero.
    if (z.length2() < 1e-12f) {
        // Secondary along the primary: pick any perpendicular.
        y = std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        z = x.cross(y);
    }
    z.normalize();
    y = z.cross(x);
    // The constructor takes rows, so the three axes end up as columns and the matrix turns joint
    // space into object space.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Null unless the body is registered with this world and its Bullet body has been built.
PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::LiveBody(Rigidbody* rb) {
    if (!rb || rb->slot_ < 0 || rb->physics_ != owner) return nullptr;
    BodyRec& b = B(rb->slot_);
    return b.body ? &b : nullptr;
}

// Copies limits, drives and the break threshold onto an existing constraint, so r.c must be set.
// Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5.
void PhysicsWorld::Impl::ApplyJointParams(JointRec& r) {
    ConfigurableJoint& j = *r.joint;
    btGeneric6DofSpring2Constraint& c = *r.c;
    r.params = false;
    using M = ConfigurableJointMotion;
    for (int i = 0; i < 3; ++i) {
        // Bullet reads equal bounds as locked and a lower bound above the upper as free, hence the
        // 1, -1 for free axes.
        const M m = j.motion_[i];
        const float l = std::fabs(j.linearLimit_.limit);
        if (m == M::Locked)
            c.setLimit(i, 0, 0);
        else if (m == M::Limited)
            c.setLimit(i, -l, l);
        else
            c.setLimit(i, 1, -1);
    }
    const float d2r = Mathf::Deg2Rad;
    const float lo[3] = {j.lowAngularXLimit_.limit * d2r, -std::fabs(j.angularYLimit_.limit) * d2r,
                         -std::fabs(j.angularZLimit_.limit) * d2r};
    const float hi[3] = {j.highAngularXLimit_.limit * d2r, std::fabs(j.angularYLimit_.limit) * d2r,
                         std::fabs(j.angularZLimit_.limit) * d2r};
    for (int i = 0; i < 3; ++i) {
        // The X limits are set separately and may arrive swapped. Low 30 and high -10 become -10
        // to 30; passed on unsorted, they would mean a free axis.
        const M m = j.motion_[3 + i];
        if (m == M::Locked)
            c.setLimit(3 + i, 0, 0);
        else if (m == M::Limited)
            c.setLimit(3 + i, std::min(lo[i], hi[i]), std::max(lo[i], hi[i]));
        else
            c.setLimit(3 + i, 1, -1);
    }
    btVector3 target;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(Bt(j.targetRotation_)), target);
    r.limitedForce = false;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = i == 0 ? j.angularXDrive_ : j.angularYZDrive_;
        // A drive with only a damper still needs the spring enabled, with zero stiffness.
        const bool on = j.motion_[3 + i] != M::Locked && (d.positionSpring > 0.f || d.positionDamper > 0.f);
        c.enableSpring(3 + i, on);
        if (!on) continue;
        c.setStiffness(3 + i, d.positionSpring);
        c.setDamping(3 + i, d.positionDamper);
        c.setEquilibriumPoint(3 + i, target[i]);
        // Only a finite cap on a real spring makes PreStepJoints call ApplyForceCaps.
        if (std::isfinite(d.maximumForce) && d.positionSpring > 0.f) r.limitedForce = true;
    }
    const float bf = j.breakForce_;
    // Bullet compares impulses, so the force is multiplied by the step: 500 at a step of 0.02 s
    // gives 10. A negative or non-finite force means unbreakable.
    c.setBreakingImpulseThreshold(std::isfinite(bf) && bf >= 0.f ? bf * fixedDt() : SIMD_INFINITY);
}

// Bullet's springs have no force cap: soften the spring while the error would exceed it.
void PhysicsWorld::Impl::ApplyForceCaps(JointRec& r) {
    ConfigurableJoint& j = *r.joint;
    btGeneric6DofSpring2Constraint& c = *r.c;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = i == 0 ? j.angularXDrive_ : j.angularYZDrive_;
        if (!std::isfinite(d.maximumForce) || d.positionSpring <= 0.f ||
            j.motion_[3 + i] == ConfigurableJointMotion::Locked)
            continue;
        const float error = std::fabs(c.getAngle(i) - c.getRotationalLimitMotor(i)->m_equilibriumPoint);
        const float wanted = d.positionSpring * error;
        // With spring 100, cap 20 and error 0.5, the wanted 50 exceeds the cap, so stiffness drops
        // to 40 and the pull is 20. It is worked out from the drive, not from the last stiffness,
        // so the full spring returns as the error shrinks.
        const float k = wanted > d.maximumForce && error > 0.f ? d.maximumForce / error : d.positionSpring;
        c.setStiffness(3 + i, k);
    }
}

// Replaces the constraint with one built from the joint's current settings, or leaves the joint
// without one if it is broken, waiting for a body or connected to itself.
void PhysicsWorld::Impl::RebuildJoint(JointRec& r) {
    r.rebuild = false;
    ConfigurableJoint& j = *r.joint;
    if (j.broken_) return;
    if (r.c) {
        dynamics.removeConstraint(r.c.get());
        r.c.reset();
        r.own = r.connected = -1;
    }
    Rigidbody* ownRb = nullptr;
    for (auto& beh : j.sceneObject().behaviours())
        if (auto* rb = dynamic_cast<Rigidbody*>(beh.get()); rb && rb->slot_ >= 0 && rb->physics_ == owner) {
            ownRb = rb;
            break;
        }
    BodyRec* own = LiveBody(ownRb);
    // A null here has two meanings: without hasConnectedBody_ the joint is anchored to the world,
    // with it the joint must wait.
    Rigidbody* connRb = j.connectedBody_.Get();
    BodyRec* conn = LiveBody(connRb);
    // Waiting for a body; retried after the next structural change.
    if (!own || (j.hasConnectedBody_ && !conn)) {
        r.rebuild = true;
        return;
    }
    if (conn == own) {
        Log::Error("ConfigurableJoint on \"" + j.name() + "\" is connected to its own body");
        // The rebuild flag stays clear, so the error is not logged again until another rebuild is
        // requested.
        return;
    }
    // The frames are taken from the poses at the first successful build and then kept, so a later
    // rebuild does not adopt a displaced pose as the rest pose.
    if (!r.captured) {
        const Transform& ot = ownRb->transform();
        // WorldPose carries no scale, so the anchor is scaled here.
        r.frameOwn = btTransform(JointBasis(j.axis_, j.secondaryAxis_),
                                 Bt(Vector3::Scale(j.anchor_, ot.lossyScale())));
        const btTransform jointWorld = WorldPose(ot) * r.frameOwn;
        if (conn) {
            const Transform& ct = connRb->transform();
            const btTransform rel = WorldPose(ct).inverse() * jointWorld;
            r.frameConn =
                j.autoConnectedAnchor_
                    ? rel
                    : btTransform(rel.getBasis(), Bt(Vector3::Scale(j.connectedAnchor_, ct.lossyScale())));
            // Writes the derived anchor back in unscaled units: an offset of 3 under scale 2 is
            // stored as 1.5. A zero scale yields 0 instead of dividing by it.
            if (j.autoConnectedAnchor_) {
                const Vector3 s = ct.lossyScale();
                auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
                const Vector3 p = Vec(rel.getOrigin());
                j.connectedAnchor_ = {div(p.x, s.x), div(p.y, s.y), div(p.z, s.z)};
            }
        } else {
            r.frameConn = j.autoConnectedAnchor_ ? jointWorld
                                                 : btTransform(jointWorld.getBasis(), Bt(j.connectedAnchor_));
            if (j.autoConnectedAnchor_) j.connectedAnchor_ = Vec(jointWorld.getOrigin());
        }
        r.captured = true;
    }
    // The captured frames are relative to the scene objects, while Bullet wants them relative to
    // each body's mass frame.
    const btTransform frameInB = own->localPoseInv * r.frameOwn;
    btRigidBody& bodyA = conn ? *conn->body : btTypedConstraint::getFixedBody();
    const btTransform frameInA = conn ? conn->localPoseInv * r.frameConn : r.frameConn;
    r.c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, *own->body, frameInA, frameInB, RO_XYZ);
    ApplyJointParams(r);
    dynamics.addConstraint(r.c.get(), conn && !j.enableCollision_);
    // DetachJointsOf finds the constraint through these slots.
    r.own = ownRb->slot_;
    r.connected = conn ? connRb->slot_ : -1;
    own->body->activate();
    if (conn) conn->body->activate();
}

void PhysicsWorld::Impl::RebuildJoints() {
    for (auto& j : joints)
        if (j.joint && j.rebuild) RebuildJoint(j);
    bodyRebuilt = false;
}

// Parameters go first: ApplyJointParams restores full stiffness and decides limitedForce, which
// the cap then relies on.
void PhysicsWorld::Impl::PreStepJoints() {
    for (auto& j : joints) {
        if (!j.joint || !j.c) continue;
        if (j.params) {
            ApplyJointParams(j);
            // Sleeping bodies would not feel the new settings.
            j.c->getRigidBodyA().activate();
            j.c->getRigidBodyB().activate();
        }
        if (j.limitedForce) ApplyForceCaps(j);
    }
}

// Bullet disables a constraint whose impulse reaches the threshold. Such joints lose it here, and
// broken_ keeps RebuildJoint from making another. The record keeps its slot until RemoveJoint.
void PhysicsWorld::Impl::CollectBrokenJoints() {
    for (auto& j : joints) {
        if (!j.joint || !j.c || j.c->isEnabled()) continue;
        dynamics.removeConstraint(j.c.get());
        j.c.reset();
        j.own = j.connected = -1;
        j.joint->broken_ = true;
        broken.emplace_back(j.joint);
    }
}

// ---- ConfigurableJoint entry points -----------------------------------------------------

void PhysicsWorld::AddJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    if (j.slot_ >= 0) return;
    // Alloc may grow the vector, so the record reference is taken only afterwards.
    const int slot = Impl::Alloc(m.joints, m.freeJoints);
    Impl::JointRec& r = m.J(slot);
    r.joint = &j;
    r.rebuild = true;
    j.slot_ = slot;
    ++m.liveJoints;
    // No constraint is made yet; the record waits for RebuildJoints.
    m.structureDirty = true;
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    const int slot = j.slot_;
    if (slot < 0) return;
    Impl::JointRec& r = m.J(slot);
    if (r.c) {
        // The world holds a raw pointer, so the constraint leaves it before the record reset below
        // frees it. Both bodies are woken because what held them is gone.
        m.dynamics.removeConstraint(r.c.get());
        r.c->getRigidBodyA().activate();
        r.c->getRigidBodyB().activate();
    }
    r = Impl::JointRec{};
    m.freeJoints.push_back(slot);
    --m.liveJoints;
    j.slot_ = -1;
}

// A rebuild also discards the captured frames, so they are taken afresh from the current poses.
// Other changes only refresh parameters on the live constraint.
void PhysicsWorld::JointChanged(ConfigurableJoint& j, bool rebuild) {
    Impl& m = *impl_;
    if (j.slot_ < 0) return;
    Impl::JointRec& r = m.J(j.slot_);
    if (rebuild) {
        r.captured = false;
        r.rebuild = true;
        m.structureDirty = true;
    } else {
        r.params = true;
    }
}

// Also false while the joint waits for a body and after it breaks.
bool PhysicsWorld::JointConnected(const ConfigurableJoint& j) const {
    return j.slot_ >= 0 && impl_->J(j.slot_).c != nullptr;
}

}  // namespace platform
