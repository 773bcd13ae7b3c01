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
    if (didFirstTouch || UniversalInput::touchCount() == 0) return;
    platform::Touch touch = UniversalInput::GetTouch(0);
    if (touch.phase == platform::TouchPhase::Began) {
        platform::EventSystem* es = platform::EventSystem::current();
        platform::SceneObject* selected = es ? es->currentSelectedGameObject() : nullptr;
        if (selected && selected->GetComponent<platform::RectTransform>()) return;
    }
    didFirstTouch = true;
    if (onFirstTouch) onFirstTouch->Raise();
}

}  // namespace VorletGame::Managers
