/*
 * Counts game time from pointer down and raises the channel when the count passes the limit,
 * unless the pointer is released first.
 */
#include "ui/EditorButton.h"

#include "platform/core/World.h"

namespace Game::Scripts::UI {

void EditorButton::OnPointerDown(platform::PointerEventData&) {
    _currentTime = 0;
    _isPressing = true;
}

void EditorButton::OnPointerUp(platform::PointerEventData&) { _isPressing = false; }

void EditorButton::OnFrame() {
    if (!_isPressing) return;
    _currentTime += world().time().deltaTime;
    if (_currentTime > seconds) {
        // Ends the hold, so keeping the finger down does not raise again.
        _isPressing = false;
        if (onPressedOverSeconds) onPressedOverSeconds->Raise();
    }
}

}  // namespace Game::Scripts::UI
