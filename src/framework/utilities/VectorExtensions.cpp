// Nearest points, finiteness checks and the launch velocity solver.
#include "framework/utilities/VectorExtensions.h"

#include <cmath>
#include <string>

#include "framework/utilities/TextConversion.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

namespace VorletGame::Utilities::Extensions {

using platform::Vector2;
using platform::Vector3;

// The dot product is a distance along the axis only for unit length. Axis (0,0,2) and point
// (3,4,5) normalise to (0,0,1) and give (0,0,5); passing isNormalized as true for that axis would
// give (0,0,20).
Vector3 VectorExtensions::NearestPointOnAxis(Vector3 axisDirection, Vector3 point, bool isNormalized) {
    if (!isNormalized) axisDirection.Normalize();
    return axisDirection * Vector3::Dot(point, axisDirection);
}

// Projects the offset from pointOnLine, then adds that point back. An upward line through (1,0,0)
// and point (4,5,0) give (1,5,0).
Vector3 VectorExtensions::NearestPointOnLine(Vector3 lineDirection, Vector3 point, Vector3 pointOnLine,
                                             bool isNormalized) {
    if (!isNormalized) lineDirection.Normalize();
    return pointOnLine + lineDirection * Vector3::Dot(point - pointOnLine, lineDirection);
}

// One bad component is enough to reject the vector.
bool VectorExtensions::IsNaNOrInfinity(Vector3 v) {
    return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
}

bool VectorExtensions::IsNaNOrInfinity(Vector2 v) { return !std::isfinite(v.x) || !std::isfinite(v.y); }

Vector3 VectorExtensions::CalculateShootPhysics(Vector3 objectPosition, Vector3 targetPosition,
                                                float initAngle) {
    // Without a world there are no project settings; their default gravity stands in.
    const platform::PhysicsSettings* settings = platform::Physics::Settings();
    const Vector3 gravity = settings ? settings->gravity() : platform::PhysicsSettings().gravity();
    return CalculateShootPhysics(objectPosition, targetPosition, initAngle, gravity);
}

// Solves the throw in a vertical plane first, then turns it towards the target. Only gravity's
// magnitude is used; its pull is taken to be along -Y.
Vector3 VectorExtensions::CalculateShootPhysics(Vector3 objectPosition, Vector3 targetPosition,
                                                float initAngle, Vector3 gravity) {
    if (initAngle == 0) return Vector3::Zero();
    const float g = gravity.Magnitude();
    const float angle = initAngle * platform::Mathf::Deg2Rad;
    const Vector3 planarTarget{targetPosition.x, 0, targetPosition.z};
    const Vector3 planarObject{objectPosition.x, 0, objectPosition.z};
    const float distance = Vector3::Distance(planarTarget, planarObject);
    // Positive when the throw starts above the target, which lowers the speed needed.
    const float height = objectPosition.y - targetPosition.y;

    // For distance 10, equal heights, 45 degrees and g 9.81 this is 1.414 * sqrt(49.05), about
    // 9.9, or 7 up and 7 forward. A target too high makes the divisor zero or negative, giving an
    // infinity or NaN that the check below catches.
    const float speed = (1 / std::cos(angle)) *
                        std::sqrt(0.5f * g * distance * distance / (distance * std::tan(angle) + height));
    const Vector3 velocity{0, speed * std::sin(angle), speed * std::cos(angle)};

    // Angle has no sign, so the X comparison supplies it: a target straight along +X gives 90,
    // along -X gives -90. With equal X the angle is 0 or 180, where the sign makes no difference.
    const float turn = Vector3::Angle(Vector3::Forward(), planarTarget - planarObject) *
                       (targetPosition.x > objectPosition.x ? 1.f : -1.f);
    const Vector3 result = platform::Quaternion::AngleAxis(turn, Vector3::Up()) * velocity;
    // A target out of reach at this angle (or the body's own position) has no throw: its speed is not a
    // number, and a body launched with it would leave the world.
    if (IsNaNOrInfinity(result)) {
        platform::Log::Error("CalculateShootPhysics: no launch at " + TextConversion::Of(initAngle) +
                             " degrees reaches the target; returning zero");
        return Vector3::Zero();
    }
    return result;
}

}  // namespace VorletGame::Utilities::Extensions
