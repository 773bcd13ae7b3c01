// Base of the shapes that take part in physics. A collider joins the nearest enabled Rigidbody on
// its object or a parent; without one it is static and follows its transform when moved.
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsMaterial.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

// The shape a collider asks for, in its object's local units (scaled by its lossy scale).
struct ColliderGeometry {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.f;     // capsule, end to end
    int direction = 1;      // capsule axis: 0 X, 1 Y, 2 Z
};

class Collider : public Behaviour {
public:
    // A trigger reports overlaps (OnTriggerEnter/Exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(PhysicsMaterial m);

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderGeometry geometry() const = 0;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    // Shape subclasses call this from their setters.
    void GeometryChanged();

private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;  // set while registered
    int slot_ = -1;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
};

}  // namespace platform
