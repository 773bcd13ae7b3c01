// Announces the player's first touch on the game world (not on a UI element) once per loaded
// level, and owns the on-screen movement joystick.
#pragma once

#include <memory>

#include "framework/events/GameEvent.h"
#include "framework/managers/Singleton.h"

namespace platform {
class Joystick;
}

namespace VorletGame::Managers {

class InputManager : public Utilities::Singleton<InputManager> {
public:
    std::shared_ptr<Events::GameEvent> onFirstTouch;
    platform::Ref<platform::Joystick> joystick;
    bool didFirstTouch = false;

    void SetJoystickActive(bool state);
    // The joystick, looked up by its name "Movement" while none is set, so that one made after
    // this manager (a level's own) is still found.
    platform::Joystick* GetJoystick();
    void OnLevelLoad() { didFirstTouch = false; }

protected:
    void OnInstanceCreate() override;
    void OnFrame() override;
};

class AnalyticsManager : public Utilities::Singleton<AnalyticsManager> {
public:
    void OnLevelLoad() {}
    void OnLevelSuccess() {}
    void OnLevelFail() {}
};

class LanguageManager : public Utilities::Singleton<LanguageManager> {};

}  // namespace VorletGame::Managers
