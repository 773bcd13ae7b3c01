// A sphere collider in its object's space: center and radius, scaled by the largest scale axis.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    ColliderGeometry geometry() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace platform
