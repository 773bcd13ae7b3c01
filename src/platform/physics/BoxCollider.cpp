// Box collider settings; the shape itself is built by PhysicsWorld.
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    GeometryChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    if (s == size_) return;
    size_ = s;
    GeometryChanged();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.size = size_;
    return g;
}

}  // namespace platform
