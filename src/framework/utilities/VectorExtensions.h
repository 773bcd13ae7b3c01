// Vector component helpers, nearest points on axes and lines, and the launch velocity that lands a
// thrown body on a target.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace VorletGame::Utilities::Extensions {

class VectorExtensions {
public:
    static platform::Vector2 XY(platform::Vector3 v) { return {v.x, v.y}; }

    static platform::Vector3 WithX(platform::Vector3 v, float x) { return {x, v.y, v.z}; }
    static platform::Vector3 WithY(platform::Vector3 v, float y) { return {v.x, y, v.z}; }
    static platform::Vector3 WithZ(platform::Vector3 v, float z) { return {v.x, v.y, z}; }
    static platform::Vector2 WithX(platform::Vector2 v, float x) { return {x, v.y}; }
    static platform::Vector2 WithY(platform::Vector2 v, float y) { return {v.x, y}; }
    static platform::Vector3 WithZ(platform::Vector2 v, float z) { return {v.x, v.y, z}; }

    static platform::Vector3 WithAddX(platform::Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static platform::Vector3 WithAddY(platform::Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static platform::Vector3 WithAddZ(platform::Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    static platform::Vector2 WithAddX(platform::Vector2 v, float x) { return {v.x + x, v.y}; }
    static platform::Vector2 WithAddY(platform::Vector2 v, float y) { return {v.x, v.y + y}; }

    // The projection of point onto the axis through the origin; the axis is normalised first unless
    // it already is.
    static platform::Vector3 NearestPointOnAxis(platform::Vector3 axisDirection, platform::Vector3 point,
                                                bool isNormalized = false);
    static platform::Vector3 NearestPointOnLine(platform::Vector3 lineDirection, platform::Vector3 point,
                                                platform::Vector3 pointOnLine, bool isNormalized = false);

    static bool IsNaNOrInfinity(platform::Vector3 v);
    static bool IsNaNOrInfinity(platform::Vector2 v);

    // The velocity that throws a body from objectPosition onto targetPosition at initAngle degrees above
    // the horizontal, under the current world's physics gravity. Zero for an angle of 0, and zero with
    // an error line when no such throw exists.
    static platform::Vector3 CalculateShootPhysics(platform::Vector3 objectPosition,
                                                   platform::Vector3 targetPosition, float initAngle);
    // The same under the given gravity.
    static platform::Vector3 CalculateShootPhysics(platform::Vector3 objectPosition,
                                                   platform::Vector3 targetPosition, float initAngle,
                                                   platform::Vector3 gravity);
};

}  // namespace VorletGame::Utilities::Extensions
