// The developer panel's login page: a keypad enters digits shown as "*", okay checks them against
// the developer code's hash from the deployment settings. The game is paused while it is open.
#pragma once

#include <string>

#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class EditorPanel;

class EditorLogin : public platform::Behaviour {
public:
    // DeveloperCode::Hash() of the expected code, from the deployment settings; "" accepts no code.
    std::string passwordHash;
    std::string currentPassword;  // the digits typed so far; never shown or logged
    platform::Ref<platform::UiText> virtualPassword;
    platform::Ref<platform::SceneObject> wrongEffect;  // flashed for 0.1 s of real time on a wrong code
    platform::Ref<EditorPanel> editorPanel;            // none: the panel above this page

    void OnPressedKey(const std::string& number);
    void OnRemoveButton();
    void OnOkayButton();
    // Asks the developer panel to swap to its home page.
    void OpenHomePage();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    platform::Routine FlashWrongEffect();
};

}  // namespace Game::Scripts::UI
