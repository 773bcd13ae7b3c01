// Pointer, touch and key state of the current frame, from SDL events in a window or from scripted
// input (tests, --script). Read through `Input::` (the current world's InputSystem).
#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // window pixels, origin bottom-left (y up), as screen points are
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Key names are SDL's key names ("A", "Space", "Escape", "Left", "F11", ...).
class Input {
public:
    // Primary pointer: the left mouse button or the first touch.
    static bool GetMouseButtonDown(int button = 0);  // went down this frame
    static bool GetMouseButton(int button = 0);      // held
    static bool GetMouseButtonUp(int button = 0);    // went up this frame
    static Vector2 mousePosition();                  // window pixels, origin bottom-left
    static Vector2 mouseDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();
    static bool GetKeyDown(const std::string& key);
    static bool GetKey(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    static std::string inputString();  // text typed this frame
    static Vector2 screenSize();       // window pixels
};

}  // namespace platform
