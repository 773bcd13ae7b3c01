// Touches the same way on touch devices and on devices with only a mouse, where one touch is
// synthesised from the mouse.
#pragma once

#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace VorletGame::Managers {

class UniversalInput {
public:
    static int touchCount();
    static platform::Touch GetTouch(int index);
    static std::vector<platform::Touch> Touches();
    static bool TouchSupported() { return platform::Input::touchSupported(); }
    static bool GetMouseButton(int button) { return platform::Input::GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return platform::Input::GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return platform::Input::GetMouseButtonUp(button); }
    // Buttons are the mouse's here: "Fire1" is the left button.
    static bool GetButton(const char* name);
    static bool GetButtonDown(const char* name);
    static bool GetButtonUp(const char* name);
};

// The mouse fallback's state: one per world, refreshed at most once per frame.
class SimulateTouchWithMouse {
public:
    std::optional<platform::Touch> Current();

private:
    void Refresh();
    float lastRefresh_ = 0;  // real (unscaled) clock
    platform::Vector2 lastPosition_;
    std::optional<platform::Touch> touch_;
};

}  // namespace VorletGame::Managers
