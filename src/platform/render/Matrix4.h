// A 4x4 float matrix, column-major as GL reads it: model placement, camera view and projection.
// Camera space is x right, y up, z forward (depth); the projections map it to GL clip space.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace platform {

// Builds placement, view and projection matrices and applies them to column vectors, so in a
// product A * B the right-hand matrix acts first. TRS and View both start from Rotation and then
// fill the fourth column with a translation. The factories begin from the identity and set just
// the entries their transform needs, which leaves the bottom row at 0 0 0 1 except in Perspective.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    static Matrix4 Identity() { return {}; }

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    // Expects a unit quaternion. A quarter turn about Z (z = w = 0.7071) has zz = wz = 0.5, so
    // column 0 becomes (0, 1, 0) and X lands on Y.
    static Matrix4 Rotation(Quaternion q) {
        Matrix4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.at(0, 0) = 1 - 2 * (yy + zz);
        r.at(0, 1) = 2 * (xy - wz);
        r.at(0, 2) = 2 * (xz + wy);
        r.at(1, 0) = 2 * (xy + wz);
        r.at(1, 1) = 1 - 2 * (xx + zz);
        r.at(1, 2) = 2 * (yz - wx);
        r.at(2, 0) = 2 * (xz - wy);
        r.at(2, 1) = 2 * (yz + wx);
        r.at(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }

    // Translation * rotation * scale.
    static Matrix4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        Matrix4 r = Rotation(q);
        // Scaling the columns equals multiplying by the scale on the right, so it acts before the
        // rotation, along the object's own axes.
        for (int row = 0; row < 3; ++row) {
            r.at(row, 0) *= s.x;
            r.at(row, 1) *= s.y;
            r.at(row, 2) *= s.z;
        }
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    // World to camera space for a camera at position with rotation (no scale).
    static Matrix4 View(Vector3 position, Quaternion rotation) {
        Matrix4 r = Rotation(Quaternion::Inverse(rotation));
        // The offset must be turned into camera axes too, because the rotation is applied before
        // this column is added.
        Vector3 t = r.MultiplyVector(-position);
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    // Camera space (z = depth) to GL clip space; depth near..far maps to -1..1.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        Matrix4 r;
        float f = 1.f / std::tan(fovYDegrees * 0.5f * Mathf::Deg2Rad);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // With near 1 and far 3 this is 2 and the next entry is -3: depth 1 gives -1 / 1 = -1,
        // depth 3 gives 3 / 3 = 1.
        r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.at(2, 3) = -2.f * farPlane * nearPlane / (farPlane - nearPlane);
        // Copies camera depth into w for the perspective divide; the identity's 1 in the corner
        // has to go, or w would be depth + 1.
        r.at(3, 2) = 1;
        r.at(3, 3) = 0;
        return r;
    }

    static Matrix4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
        Matrix4 r;
        r.at(0, 0) = 1.f / (halfHeight * aspect);
        r.at(1, 1) = 1.f / halfHeight;
        r.at(2, 2) = 2.f / (farPlane - nearPlane);
        r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }

    Vector4 operator*(Vector4 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
    }

    // Drops w without dividing, so it suits matrices whose bottom row is 0 0 0 1.
    Vector3 MultiplyPoint3x4(Vector3 p) const { return (*this * Vector4(p, 1)).Xyz(); }
    Vector3 MultiplyVector(Vector3 v) const { return (*this * Vector4(v, 0)).Xyz(); }
    // With the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = *this * Vector4(p, 1);
        // Under Perspective w is 0 for points at camera depth 0; they come back undivided.
        return r.w != 0.f ? r.Xyz() / r.w : r.Xyz();
    }
};

}  // namespace platform
