// What a ray cast found: the nearest collider along the ray and where it was struck.
// The pointers are valid for the frame of the query.
#pragma once

#include "platform/math/Vector3.h"

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, or null for a static collider
};

}  // namespace platform
