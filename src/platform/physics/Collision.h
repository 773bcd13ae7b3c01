// A collision report as one side sees it: the other collider, its body and object, how fast they
// met and where they touch. Handed to Behaviour::OnCollisionEnter; valid for that call only.
#pragma once

#include <array>
#include <span>

#include "platform/math/Vector3.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vector3 point;         // midway between the two surfaces
    Vector3 normal;        // from the other collider towards this one
    float separation = 0;  // negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;  // what one Bullet manifold holds

    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, null when it is static
    SceneObject* sceneObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity;            // the other body's velocity minus this one's, before the impact
    Vector3 impulse;                     // total impulse the contact applied in the step
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    std::span<const ContactPoint> Contacts() const {
        return {contacts.data(), static_cast<size_t>(contactCount)};
    }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace platform
