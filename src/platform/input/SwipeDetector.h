// Reports swipes of the primary pointer: its screen movement while held, and the whole swipe
// (direction and distance as one vector) when it is released.
#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/math/Vector2.h"

namespace platform {

// Movements are window pixels (x right, y up), or 1080x1920 reference pixels when referencePixels
// is set, so that a swipe means the same on every screen. A press that starts over UI is ignored
// until it is released.
class SwipeDetector : public Behaviour {
public:
    enum class Direction { None, Left, Right, Up, Down };

    std::function<bool()> pointerOverUi;  // optional
    float deadZone = 0;                   // movement below this collects until it is reached
    float minSwipeDistance = 50;          // a release reports only swipes at least this long
    bool referencePixels = false;

    Event<Vector2> OnSwipe;     // while held: the movement since the last report
    Event<Vector2> OnSwipeEnd;  // at release: from the press to the release

    bool swiping() const { return tracking_; }
    // The movement from the press so far.
    Vector2 totalDelta() const { return total_; }
    // The dominant axis of a swipe; None for a zero vector.
    static Direction DirectionOf(Vector2 swipe);

    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override { tracking_ = false; }

private:
    Vector2 Scaled(Vector2 pixels) const;

    bool tracking_ = false;
    Vector2 total_, unreported_;
};

}  // namespace platform
