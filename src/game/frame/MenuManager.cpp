/*
 * Registers this object as the listener of each assigned panel, then answers level events and
 * button taps by showing and hiding panels. Load, success and failure first hide everything and
 * then display what belongs to the new state, while start only removes the tutorial. Taps that
 * change the level go to LevelManager, and the settings taps pause and resume through GameManager.
 * Panel references are checked before use, so a scene may leave some out.
 */
#include "game/frame/MenuManager.h"

#include "framework/managers/GameManager.h"
#include "levels/LevelManager.h"

namespace VorletGame::Managers {

using Game::Scripts::Levels::Level;
using Game::Scripts::Levels::LevelManager;

void MenuManager::OnFirstFrame() {
    // The panels report taps through this pointer, so it is set for all six before play goes on.
    if (auto* p = gamePanel.Get()) p->listener = this;
    if (auto* p = settingsPanel.Get()) p->listener = this;
    if (auto* p = levelFailedPanel.Get()) p->listener = this;
    if (auto* p = levelSucceededPanel.Get()) p->listener = this;
    if (auto* p = tutorialPanel.Get()) p->listener = this;
    if (auto* p = editorPanel.Get()) p->listener = this;
}

void MenuManager::HideAllPanels() {
    // Hidden in this order: game, settings, level-succeeded, level-failed, tutorial, editor.
    if (auto* p = gamePanel.Get()) p->Hide();
    if (auto* p = settingsPanel.Get()) p->Hide();
    if (auto* p = levelSucceededPanel.Get()) p->Hide();
    if (auto* p = levelFailedPanel.Get()) p->Hide();
    if (auto* p = tutorialPanel.Get()) p->Hide();
    if (auto* p = editorPanel.Get()) p->Hide();
}

void MenuManager::OnLevelLoad() {
    HideAllPanels();
    if (auto* p = gamePanel.Get()) {
        // The bar is set before the panel is displayed, so the previous level's progress does not
        // show; it starts at 0.05 and not at zero.
        p->UpdateProgressBar(0.05f);
        p->Display();
    }
    if (auto* p = tutorialPanel.Get()) p->Display();
}

void MenuManager::OnLevelStart() {
    if (auto* p = tutorialPanel.Get()) p->Hide();
}

void MenuManager::OnLevelSuccess() {
    HideAllPanels();
    if (auto* p = levelSucceededPanel.Get()) p->Display();
}

void MenuManager::OnLevelFail() {
    HideAllPanels();
    if (auto* p = levelFailedPanel.Get()) p->Display();
}

void MenuManager::UpdateLevelProgressBar(float percentage) {
    if (auto* p = gamePanel.Get()) p->UpdateProgressBar(percentage);
}

void MenuManager::GamePanelSettingsButtonTapped(Game::Scripts::UI::GamePanel*) {
    GameManager::Instance()->PauseGame();
    // The settings button stays hidden while its panel is open; the close handler brings it back.
    if (auto* p = gamePanel.Get()) p->DisplaySettingsButton(false);
    if (auto* p = tutorialPanel.Get()) p->Hide();
    if (auto* p = settingsPanel.Get()) p->Display();
}

void MenuManager::GamePanelEditorButtonTapped(Game::Scripts::UI::GamePanel*) {
    if (auto* p = editorPanel.Get()) p->Display();
}

void MenuManager::SettingsPanelCloseButtonTapped(Game::Scripts::UI::SettingsPanel*) {
    GameManager::Instance()->ResumeGame();
    if (auto* p = settingsPanel.Get()) p->Hide();
    if (auto* p = gamePanel.Get()) p->DisplaySettingsButton(true);
    // The tutorial panel returns only if the level has not started, because OnLevelStart has
    // already hidden it for a level in play. With no current level it stays hidden too.
    Level* level = LevelManager::Instance()->CurrentLevel();
    if (level && (level->state == Level::State::NotLoaded || level->state == Level::State::Loaded))
        if (auto* p = tutorialPanel.Get()) p->Display();
}

void MenuManager::LevelFailedPanelTryAgainButtonTapped(Game::Scripts::UI::LevelFailedPanel*) {
    LevelManager::Instance()->RestartCurrentLevel();
}

void MenuManager::LevelSucceededPanelNextButtonTapped(Game::Scripts::UI::LevelSucceededPanel*) {
    LevelManager::Instance()->LoadNextLevel();
}

void MenuManager::EditorPanelLoadLevelButtonTapped(Game::Scripts::UI::EditorPanel*, int levelIdx) {
    LevelManager::Instance()->LoadLevel(levelIdx);
}

void MenuManager::EditorPanelCloseButtonTapped(Game::Scripts::UI::EditorPanel*) {
    if (auto* p = editorPanel.Get()) p->Hide();
}

}  // namespace VorletGame::Managers
