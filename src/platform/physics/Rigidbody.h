// A body that Bullet moves: mass, velocity, forces, kinematic moves and sleep. Colliders on its
// object, and on children that have no body of their own, make up its shape.
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class PhysicsWorld;

enum class ForceMode : uint8_t {
    Force,           // newtons, over the step
    Acceleration,    // metres per second squared, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Axes the simulation may not move or turn the body along (world axes), as bit flags.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

class Rigidbody : public Behaviour {
public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Slowing of linear and angular speed per second (0 keeps all speed).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // A steady acceleration on top of gravity (metres per second squared, whatever the mass), with
    // or without useGravity: extra weight, or lift. Unlike an AddForce every step it lets the body
    // rest and sleep where it settles; setting a new value wakes it.
    Vector3 constantAcceleration() const { return constantAcceleration_; }
    void SetConstantAcceleration(Vector3 acceleration);
    // A kinematic body follows its transform and MovePosition; it pushes others but nothing pushes
    // it. The switch takes effect at the next step; making a body non-kinematic releases it.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    // Once it has come to rest it is held where it lies, as a kinematic body that does not move:
    // out of the solver and out of its island, while what lands on it rests on it. For a heap of
    // small bodies poured one by one, where each new one would keep the whole heap awake. Turning
    // it off, waking the body, a force, a velocity, a move or a new gravity releases it, at rest.
    bool holdAtRest() const { return holdAtRest_; }
    void SetHoldAtRest(bool hold);
    bool IsHeld() const;

    // World space; angular velocity in radians per second.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Where the simulation holds the body (its object's pivot).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Kinematic: the body travels there during the next step, with the velocity that takes, and
    // pushes what is in the way. Dynamic: the body is placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();
    // Stops the body and lets it sleep until something touches or wakes it.
    void Sleep();

    // Raised after each physics step that moved the body (an awake body), once the step's contact
    // reports are delivered: the way to watch where a body goes without asking every frame.
    Event<> OnMoved;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    void PropertiesChanged();

    PhysicsWorld* physics_ = nullptr;  // set while registered
    int slot_ = -1;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    Vector3 constantAcceleration_;
    bool isKinematic_ = false;
    bool holdAtRest_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_, angularVelocity_;  // held until the body enters the simulation
};

}  // namespace platform
