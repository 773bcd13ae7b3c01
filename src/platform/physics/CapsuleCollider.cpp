// Capsule collider settings; the shape itself is built by PhysicsWorld.
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

namespace platform {

// Stores a capsule's settings and hands them out together as one ColliderGeometry. Setters skip
// unchanged values and otherwise store before calling GeometryChanged, so geometry() already gives
// the new shape when the physics world is told.
void CapsuleCollider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    GeometryChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Checked before the store, so direction_ stays 0, 1 or 2; a bad axis leaves the old one in
    // place.
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider: direction must be 0 (X), 1 (Y) or 2 (Z)");
        return;
    }
    if (axis == direction_) return;
    direction_ = axis;
    GeometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center_;
    g.radius = radius_;
    g.height = height_;
    g.direction = direction_;
    return g;
}

}  // namespace platform
