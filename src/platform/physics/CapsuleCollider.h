// A capsule collider in its object's space: center, radius, end-to-end height and the axis it
// lies along (0 X, 1 Y, 2 Z).
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // End to end, caps included; never less than twice the radius.
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderGeometry geometry() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace platform
