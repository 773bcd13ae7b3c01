// The physics system of a world: owns the Bullet simulation, keeps bodies, colliders and joints in
// step with their scene objects, steps once per fixed step and delivers contact reports after it.
// Made on demand by the first Rigidbody, Collider or ConfigurableJoint that becomes active.
//
// Each step: structural changes (added, removed, re-shaped, re-layered, kinematic switches) are
// applied, moved transforms are read, Bullet steps once by the fixed step, dynamic bodies write
// their transforms, then trigger and collision reports are delivered from a diff of the touching
// pairs against the previous step. Handlers may create, destroy or deactivate anything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class ConfigurableJoint;
class Rigidbody;
enum class ForceMode : uint8_t;

class PhysicsWorld : public WorldSystem {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    PhysicsSettings& settings() { return settings_; }
    const PhysicsSettings& settings() const { return settings_; }

    // The nearest collider on a layer in layerMask hit by the ray within maxDistance. Triggers only
    // when hitTriggers. A ray that starts inside a shape does not hit that shape.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit& out,
                 bool hitTriggers = false);
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& out,
                 bool hitTriggers = false);
    // Colliders overlapping the sphere, each once, in a stable order; returns how many.
    int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                      bool hitTriggers = false);

    // One fixed step; the world calls it after the physics ticks.
    void OnPhysicsStep(World& world, float dt) override;
    void OnSceneUnload(World& world) override;
    void OnEndOfFrame(World& world) override;

    // Counters for tests and benchmarks: what is in the simulation now.
    int BodyCount() const;
    int ColliderCount() const;
    int JointCount() const;
    int TouchingPairCount() const;
    int64_t stepCount() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class ConfigurableJoint;
    struct Impl;

    // Rigidbody.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyPropertiesChanged(Rigidbody& rb);
    void BodyGravityChanged(Rigidbody& rb);
    Vector3 BodyVelocity(const Rigidbody& rb, bool angular);
    void SetBodyVelocity(Rigidbody& rb, Vector3 v, bool angular);
    Vector3 BodyPosition(const Rigidbody& rb);
    Quaternion BodyRotation(const Rigidbody& rb);
    void BodyAddForce(Rigidbody& rb, Vector3 f, ForceMode mode, bool torque);
    void BodyAddForceAtPosition(Rigidbody& rb, Vector3 f, Vector3 point, ForceMode mode);
    void BodyMove(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);
    bool BodySleeping(const Rigidbody& rb);
    void BodySetSleeping(Rigidbody& rb, bool sleep);
    bool BodyHeld(const Rigidbody& rb);
    void BodyRelease(Rigidbody& rb);
    // Collider.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c, bool triggerChanged);
    Rigidbody* AttachedBody(const Collider& c);
    // ConfigurableJoint.
    void AddJoint(ConfigurableJoint& j);
    void RemoveJoint(ConfigurableJoint& j);
    void JointChanged(ConfigurableJoint& j, bool rebuild);
    bool JointConnected(const ConfigurableJoint& j) const;

    World& world_;
    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
