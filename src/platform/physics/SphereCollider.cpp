// Sphere collider settings; the shape itself is built by PhysicsWorld.
#include "platform/physics/SphereCollider.h"

namespace platform {

void SphereCollider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    GeometryChanged();
}

void SphereCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    GeometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center_;
    g.radius = radius_;
    return g;
}

}  // namespace platform
