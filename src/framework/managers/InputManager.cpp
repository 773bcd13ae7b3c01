#include "framework/managers/InputManager.h"

#include "framework/managers/UniversalInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace VorletGame::Managers {

void InputManager::OnInstanceCreate() {
    if (!joystick) joystick = platform::Joystick::Find("Movement");
}

platform::Joystick* InputManager::GetJoystick() {
    if (!joystick) joystick = platform::Joystick::Find("Movement");
    return joystick.Get();
}

void InputManager::SetJoystickActive(bool state) {
    platform::Joystick* j = GetJoystick();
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
    // Only a touch that begins off the UI counts, at the frame it begins: the later frames of a
    // tap on a button (held, lifted, or standing still while the menu it opened pauses the game)
    // never do.
    const platform::Touch touch = UniversalInput::GetTouch(0);
    if (touch.phase != platform::TouchPhase::Began) return;
    if (const platform::EventSystem* es = platform::EventSystem::current()) {
        const platform::SceneObject* selected = es->currentSelectedGameObject();
        if (selected && selected->GetComponent<platform::RectTransform>()) return;
        if (es->IsPointerOverGameObject()) return;
    }
    didFirstTouch = true;
    if (onFirstTouch) onFirstTouch->Raise();
}

}  // namespace VorletGame::Managers
