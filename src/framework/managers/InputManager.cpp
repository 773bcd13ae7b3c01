#include "framework/managers/InputManager.h"

#include "framework/managers/UniversalInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace VorletGame::Managers {

void InputManager::OnCreate() {
    Singleton::OnCreate();
    if (!joystick) joystick = platform::Joystick::Find("Movement");
}

void InputManager::SetJoystickActive(bool state) {
    platform::Joystick* j = joystick.Get();
    if (!j) return;
    if (state) {
        j->sceneObject().SetActive(true);
        j->SetEnabled(true);
    } else if (j->isActiveAndEnabled()) {
        j->SetEnabled(false);
    }
}

void InputManager::OnFrame() {
    if (UniversalInput::touchCount() == 0) {
        _ignoringUiTouch = false;
        return;
    }
    if (didFirstTouch) return;
    platform::Touch touch = UniversalInput::GetTouch(0);
    if (touch.phase == platform::TouchPhase::Began) {
        platform::EventSystem* es = platform::EventSystem::current();
        platform::SceneObject* selected = es ? es->currentSelectedGameObject() : nullptr;
        _ignoringUiTouch = selected && selected->GetComponent<platform::RectTransform>();
    }
    if (_ignoringUiTouch) {
        if (touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled)
            _ignoringUiTouch = false;
        return;
    }
    didFirstTouch = true;
    if (onFirstTouch) onFirstTouch->Raise();
}

}  // namespace VorletGame::Managers
