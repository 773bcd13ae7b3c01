/*
 * Answers touch queries from the real touch screen where there is one, and otherwise from a single
 * touch built from the left mouse button. The synthesised touch lives in a per-world system and is
 * brought up to date on demand by whichever query comes first. Named buttons bypass touches and
 * read the mouse buttons directly.
 */
#include "framework/managers/UniversalInput.h"

#include <cstring>

#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"

namespace VorletGame::Managers {
namespace {

// Holds the fallback per world, so that a new world starts without an old touch.
class MouseTouchState : public platform::WorldSystem {
public:
    explicit MouseTouchState(platform::World&) {}
    SimulateTouchWithMouse simulator;
};

SimulateTouchWithMouse& Simulator() {
    return platform::World::Current()->System<MouseTouchState>().simulator;
}

// Any name other than "Fire2" or "Fire3", even an unknown one, means the left button, 0.
int ButtonIndex(const char* name) {
    if (std::strcmp(name, "Fire2") == 0) return 1;
    if (std::strcmp(name, "Fire3") == 0) return 2;
    return 0;
}

}  // namespace

void SimulateTouchWithMouse::Refresh() {
    // Real time, so the touch still ends while the game is paused (a tap on a menu that pauses it).
    auto now = static_cast<float>(platform::World::Current()->time().unscaledTime);
    // A second query in the same frame must not recompute: the position would equal lastPosition_,
    // giving a zero delta and losing the movement.
    if (now - lastRefresh_ <= 0.01f) return;  // at most once per frame
    lastRefresh_ = now;
    platform::Vector2 pos = platform::Input::mousePosition();
    platform::Vector2 delta = pos - lastPosition_;
    lastPosition_ = pos;
    platform::Touch t;
    t.fingerId = 0;
    t.position = pos;
    t.deltaPosition = delta;
    if (platform::Input::GetMouseButtonDown(0)) {
        t.phase = platform::TouchPhase::Began;
    } else if (platform::Input::GetMouseButton(0)) {
        // The length is squared, so the limit is a move of 0.1: a delta of (0.1, 0.1) gives 0.02,
        // Moved, while (0.05, 0.05) gives 0.005, Stationary.
        t.phase =
            delta.SqrMagnitude() >= 0.01f ? platform::TouchPhase::Moved : platform::TouchPhase::Stationary;
    } else if (platform::Input::GetMouseButtonUp(0)) {
        t.phase = platform::TouchPhase::Ended;
    } else {
        // The Ended touch stays readable until this later refresh, which finds the button idle and
        // drops it.
        touch_.reset();
        return;
    }
    touch_ = t;
}

std::optional<platform::Touch> SimulateTouchWithMouse::Current() {
    Refresh();
    return touch_;
}

int UniversalInput::touchCount() {
    if (platform::Input::touchSupported()) return platform::Input::touchCount();
    return Simulator().Current() ? 1 : 0;
}

platform::Touch UniversalInput::GetTouch(int index) {
    if (platform::Input::touchSupported()) return platform::Input::GetTouch(index);
    // The index is ignored here, and with no touch the result is a default Touch, so check
    // touchCount() first.
    return Simulator().Current().value_or(platform::Touch{});
}

std::vector<platform::Touch> UniversalInput::Touches() {
    std::vector<platform::Touch> out;
    int n = touchCount();
    for (int i = 0; i < n; ++i) out.push_back(GetTouch(i));
    return out;
}

bool UniversalInput::GetButton(const char* name) { return GetMouseButton(ButtonIndex(name)); }
bool UniversalInput::GetButtonDown(const char* name) { return GetMouseButtonDown(ButtonIndex(name)); }
bool UniversalInput::GetButtonUp(const char* name) { return GetMouseButtonUp(ButtonIndex(name)); }

}  // namespace VorletGame::Managers
