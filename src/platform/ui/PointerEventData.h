// One pointer's state as the UI event dispatcher hands it to handlers.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector2.h"

namespace platform {

struct PointerEventData {
    Vector2 position;               // window pixels, origin bottom-left
    Vector2 delta;                  // movement this frame
    Vector2 pressPosition;          // where the press began
    int pointerId = -1;             // -1 mouse, else the finger id
    Ref<SceneObject> pointerPress;  // the object that took the press
    Ref<SceneObject> pointerDrag;   // the object that takes the drag
    Ref<SceneObject> pointerEnter;  // the object under the pointer
    bool dragging = false;
    bool eligibleForClick = false;
};

}  // namespace platform
