// Holds the six panels, is the single listener of their buttons, shows and hides them on the
// level events and pauses the game while the settings panel is open.
#pragma once

#include "framework/managers/Singleton.h"
#include "game/economy/GamePanel.h"
#include "ui/MenuPanels.h"

namespace VorletGame::Managers {

// Implements the listener interfaces of all six panels, so one object receives their taps and can
// change several panels in answer to one of them. The singleton gives other code a way to reach
// the panels through the accessors below.
class MenuManager : public Utilities::Singleton<MenuManager>,
                    public Game::Scripts::UI::IGamePanel,
                    public Game::Scripts::UI::ISettingsPanel,
                    public Game::Scripts::UI::ILevelFailedPanel,
                    public Game::Scripts::UI::ILevelSucceededPanel,
                    public Game::Scripts::UI::ITutorialPanel,
                    public Game::Scripts::UI::IEditorPanel {
public:
    // Each reference may be empty, and the handlers then skip that panel.
    platform::Ref<Game::Scripts::UI::GamePanel> gamePanel;
    platform::Ref<Game::Scripts::UI::SettingsPanel> settingsPanel;
    platform::Ref<Game::Scripts::UI::LevelFailedPanel> levelFailedPanel;
    platform::Ref<Game::Scripts::UI::LevelSucceededPanel> levelSucceededPanel;
    platform::Ref<Game::Scripts::UI::TutorialPanel> tutorialPanel;
    platform::Ref<Game::Scripts::UI::EditorPanel> editorPanel;

    // The accessors return null when the panel is unset, so callers must check. Each shares its
    // name with the panel's class, and inside this class the short name means the method; that is
    // why the types are written out in full.
    Game::Scripts::UI::GamePanel* GamePanel() const { return gamePanel.Get(); }
    Game::Scripts::UI::SettingsPanel* SettingsPanel() const { return settingsPanel.Get(); }
    Game::Scripts::UI::LevelFailedPanel* LevelFailedPanel() const { return levelFailedPanel.Get(); }
    Game::Scripts::UI::LevelSucceededPanel* LevelSucceededPanel() const { return levelSucceededPanel.Get(); }
    Game::Scripts::UI::TutorialPanel* TutorialPanel() const { return tutorialPanel.Get(); }
    Game::Scripts::UI::EditorPanel* EditorPanel() const { return editorPanel.Get(); }

    // Level events, bound by the scene.
    void OnLevelLoad();
    // Hides the tutorial panel only; the game panel stays as OnLevelLoad left it.
    void OnLevelStart();
    void OnLevelSuccess();
    void OnLevelFail();
    // Deliberately empty body: damage changes no panel.
    void OnPlayerTakeDamage() {}
    // Passes the value on to the game panel unchanged, with no range check here.
    void UpdateLevelProgressBar(float percentage);
    void HideAllPanels();

    // The handlers ignore the panel passed in and work on the references held above.
    void GamePanelSettingsButtonTapped(Game::Scripts::UI::GamePanel* gamePanel) override;
    void GamePanelEditorButtonTapped(Game::Scripts::UI::GamePanel* gamePanel) override;
    void SettingsPanelCloseButtonTapped(Game::Scripts::UI::SettingsPanel* settingsPanel) override;
    void LevelFailedPanelTryAgainButtonTapped(Game::Scripts::UI::LevelFailedPanel* levelFailedPanel) override;
    void LevelSucceededPanelNextButtonTapped(
        Game::Scripts::UI::LevelSucceededPanel* levelSucceededPanel) override;
    // The index goes to LevelManager as given; the editor panel is not closed by this handler
    // itself.
    void EditorPanelLoadLevelButtonTapped(Game::Scripts::UI::EditorPanel* panel, int levelIdx) override;
    void EditorPanelCloseButtonTapped(Game::Scripts::UI::EditorPanel* panel) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace VorletGame::Managers
