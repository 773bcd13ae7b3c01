/*
 * Builds the chooser's entries once, at the first frame, and after that passes button taps on to
 * the listener. Which page is showing is not stored here: the login page's own active flag decides
 * which way a swap goes. A view, chooser, page or listener that is not set makes the step that
 * needs it do nothing.
 */
#include "ui/EditorPanel.h"

#include <string>
#include <vector>

#include "framework/managers/GameManager.h"
#include "levels/LevelSettings.h"
#include "platform/ui/Dropdown.h"
#include "ui/EditorGameSettings.h"
#include "ui/EditorHome.h"
#include "ui/EditorLogin.h"

namespace Game::Scripts::UI {

void EditorPanel::OnFirstFrame() {
    Panel::OnFirstFrame();
    const int count = Levels::LevelSettings::Current().totalLevelCount;
    std::vector<std::string> entries;
    // A count of 3 gives "Level #1" to "Level #3"; a count of zero or less gives an empty list.
    for (int i = 1; i <= count; ++i) entries.push_back("Level #" + std::to_string(i));
    if (EditorGameSettings* view = gameSettings.Get())
        if (platform::Dropdown* chooser = view->levelsDropdown.Get()) {
            chooser->ClearOptions();
            chooser->AddOptions(entries);
        }
}

void EditorPanel::LoadLevelButtonTapped() {
    EditorGameSettings* view = gameSettings.Get();
    platform::Dropdown* chooser = view ? view->levelsDropdown.Get() : nullptr;
    if (listener && chooser) listener->EditorPanelLoadLevelButtonTapped(this, chooser->value());
}

void EditorPanel::CloseButtonTapped() {
    VorletGame::Managers::GameManager::Instance()->ResumeGame();
    if (listener) listener->EditorPanelCloseButtonTapped(this);
}

void EditorPanel::TogglePage() {
    EditorLogin* login = loginPage.Get();
    EditorHome* home = homePage.Get();
    if (!login || !home) return;
    const bool loginShown = login->sceneObject().activeSelf();
    login->sceneObject().SetActive(!loginShown);
    home->sceneObject().SetActive(loginShown);
}

}  // namespace Game::Scripts::UI
