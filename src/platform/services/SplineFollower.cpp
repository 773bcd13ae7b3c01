// The follower's step: advance, place, tell the end once.
#include "platform/services/SplineFollower.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

void SplineFollower::SetDistance(float d) {
    distance_ = std::clamp(d, 0.f, spline.length());
    // Moving back before the end lets OnEndReached fire again on the next arrival.
    if (distance_ < spline.length()) endReached_ = false;
    Place();
}

void SplineFollower::Place() {
    if (spline.points().empty()) return;
    Vector3 p = spline.PositionAt(distance_);
    if (faceAlongPath)
        transform().SetPositionAndRotation(p, Quaternion::LookRotation(spline.TangentAt(distance_)));
    else
        transform().SetPosition(p);
}

void SplineFollower::OnFrame() {
    if (paused_ || endReached_ || spline.points().size() < 2) return;
    // Capped at the length, so a long frame cannot overshoot. A zero or negative speed leaves the
    // distance alone, but the object is still placed.
    if (speed > 0) distance_ = std::min(distance_ + speed * world().time().deltaTime, spline.length());
    Place();
    if (distance_ >= spline.length()) {
        // Set before raising, so a handler that calls SetDistance to start over keeps its cleared
        // flag.
        endReached_ = true;
        OnEndReached.Raise();
    }
}

}  // namespace platform
