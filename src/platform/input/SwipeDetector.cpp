// The swipe detector: movement reports while held and one report of the whole swipe at release.
#include "platform/input/SwipeDetector.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace platform {

void SwipeDetector::OnCreate() { world().System<InputSystem>(); }

SwipeDetector::Direction SwipeDetector::DirectionOf(Vector2 s) {
    if (s.x == 0 && s.y == 0) return Direction::None;
    if (std::fabs(s.x) >= std::fabs(s.y)) return s.x > 0 ? Direction::Right : Direction::Left;
    return s.y > 0 ? Direction::Up : Direction::Down;
}

Vector2 SwipeDetector::Scaled(Vector2 pixels) const {
    if (!referencePixels) return pixels;
    Vector2 screen = Input::screenSize();
    return {pixels.x * 1080.f / screen.x, pixels.y * 1920.f / screen.y};
}

void SwipeDetector::OnFrame() {
    if (Input::GetMouseButtonDown()) {
        tracking_ = !(pointerOverUi && pointerOverUi());
        total_ = unreported_ = {};
    }
    if (!tracking_) return;
    // The press frame's delta is the jump to where the finger landed, not a swipe.
    if (!Input::GetMouseButtonDown() && (Input::GetMouseButton() || Input::GetMouseButtonUp())) {
        Vector2 d = Scaled(Input::mouseDelta());
        total_ += d;
        unreported_ += d;
        float length = unreported_.Magnitude();
        if (Input::GetMouseButton() && length > 0 && length >= deadZone) {
            Vector2 report = unreported_;
            unreported_ = {};
            OnSwipe.Raise(report);
        }
    }
    if (Input::GetMouseButtonUp()) {
        tracking_ = false;
        if (total_.Magnitude() >= minSwipeDistance && total_.SqrMagnitude() > 0) OnSwipeEnd.Raise(total_);
    }
}

}  // namespace platform
