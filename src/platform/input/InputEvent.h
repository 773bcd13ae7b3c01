// Platform-neutral input events: the window translates SDL events into these, scripted input
// makes the same ones, and the input system turns them into per-frame state.
#pragma once

#include <string>

#include "platform/math/Vector2.h"

namespace platform {

struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, Wheel };
    Kind kind = Kind::PointerMove;
    // Pointer: window pixels, origin bottom-left (y up). Mouse is finger -1 with button 0/1/2;
    // touches carry their finger id >= 0 and button 0.
    Vector2 position;
    int finger = -1;
    int button = 0;
    std::string key;   // SDL key name for KeyDown/KeyUp ("A", "Space", "Escape", "F11", ...)
    std::string text;  // UTF-8 for Text
    float wheel = 0;
};

}  // namespace platform
