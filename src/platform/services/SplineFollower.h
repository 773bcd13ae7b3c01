// Walks its object along a Spline at a speed in units per second: the object stands on the path
// and faces along it. It can be paused and resumed, and tells once when it reaches the end.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/services/Spline.h"

namespace platform {

// The path is in world space. Each frame tick (game time) the follower advances speed x frame
// time, unless paused or at the end; a speed of 0 or less stands still. At the end it stays on
// the last point and raises OnEndReached once; moving it back (SetDistance) arms it again.
class SplineFollower : public Behaviour {
public:
    Spline spline;
    float speed = 1;
    bool faceAlongPath = true;  // turn the object to the path's tangent (world up)

    Event<> OnEndReached;

    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    float distance() const { return distance_; }
    // Places the object at once (clamped to the path).
    void SetDistance(float d);
    bool endReached() const { return endReached_; }
    Vector3 position() const { return spline.PositionAt(distance_); }
    Vector3 tangent() const { return spline.TangentAt(distance_); }

    void OnCreate() override { Place(); }
    void OnFrame() override;

private:
    void Place();

    float distance_ = 0;
    bool paused_ = false;
    bool endReached_ = false;
};

}  // namespace platform
