// The developer panel: a login page with a keypad and a home page of tool views, laid over the
// game. It fills the level chooser with "Level #1".."Level #N" and reports load and close taps.
#pragma once

#include "ui/Panel.h"

namespace Game::Scripts::UI {

class EditorLogin;
class EditorHome;
class EditorGameSettings;

class EditorPanel : public Panel {
public:
    platform::Ref<EditorLogin> loginPage;  // active, and the home page inactive, at the first display
    platform::Ref<EditorHome> homePage;
    platform::Ref<EditorGameSettings> gameSettings;
    IEditorPanel* listener = nullptr;

    // Reports the chooser's selected entry (0-based) as the sequence index to load.
    void LoadLevelButtonTapped();
    // Resumes the game, then reports the close.
    void CloseButtonTapped();
    // Swaps the two pages, login first.
    void TogglePage();

protected:
    void OnFirstFrame() override;
};

}  // namespace Game::Scripts::UI
