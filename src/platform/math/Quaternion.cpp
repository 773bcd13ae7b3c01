/*
 * Builds rotations from angles, axes and directions, blends between them and turns them back into
 * Euler angles. Most results pass through Normalized, which keeps them at unit length and replaces
 * a degenerate one with the identity. A quaternion and its negative are the same rotation, so the
 * blends and Angle look at the sign of the dot product to take the shorter way. Slerp and
 * RotateTowards both only choose a fraction and leave the work to SlerpUnclamped. Euler and
 * EulerAngles depend on the same axis order and must be changed together.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace platform {

// The rightmost factor applies first: roll about forward, then pitch about right, then yaw about
// up.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, Vector3 a) { return AngleAxis(deg, a); };
    return axis(yDeg, Vector3::Up()) * axis(xDeg, Vector3::Right()) * axis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.f) return Identity();
    // A quaternion holds half the angle: 90 degrees gives a sine and cosine of 45, both about
    // 0.707.
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to divide by without blowing up rounding noise.
    if (m < Mathf::Epsilon) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // Also catches a zero up vector. The 0.9 test below picks an axis that is clearly not parallel
    // to f, so the second cross product cannot vanish.
    if (r.SqrMagnitude() < 1e-12f) {
        // Up parallel to forward: pick any perpendicular.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves for a component that is at least one half in size and divides by four
    // times it, so s stays at 2 or more. One formula for all cases would divide by nearly zero for
    // some half turns.
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite directions have no single axis, and the general formula below would give a zero
    // quaternion. Any perpendicular axis serves for the half turn; Up steps in when a lies along
    // Right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product and 1 + d are the half-angle quaternion times a common factor, so
    // normalizing is enough and no trigonometry is needed. At 90 degrees both parts have length 1
    // and become 0.707.
    return Quaternion{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.f) {  // the shortest way
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) almost zero, and the division below would lose its
    // precision. Lerp does not clamp t, so extrapolation still works here.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.f, 1.f));
    float s = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a, b)), 1.f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences under about
    // 0.16 degrees read as 0, which makes RotateTowards finish on the target.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees to go and a limit of 30, this blends by a third; the cap at 1 prevents
    // overshooting.
    return SlerpUnclamped(from, to, std::fmin(1.f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Y * X * Z: read the rotation matrix.
    Quaternion q = Normalized();
    float sinX = 2.f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Within about a quarter degree of straight up or down, yaw and roll turn about the same axis
    // and cannot be told apart. Roll is set to 0 and yaw takes up both: Euler(90, 30, 10) reads
    // back as (90, 20, 0).
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        ez = 0.f;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    // Brings angles into 0..360, so -30 becomes 330. Values a hair below 360 become 0, so that
    // rounding noise around zero does not show up as a full turn.
    auto wrap = [](float a) {
        float r = std::fmod(a, 360.f);
        if (r < 0.f) r += 360.f;
        return r >= 359.9999f ? 0.f : r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace platform
