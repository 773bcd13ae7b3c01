// The in-game HUD panel. It reports its settings and developer buttons to its listener and shows
// the level number and progress.
#pragma once

#include <string>

#include "ui/Panel.h"

namespace Game::Scripts::UI {

class GamePanel : public Panel {
public:
    IGamePanel* listener = nullptr;
    platform::Ref<platform::SceneObject> settingsButton;
    float progress = 0;
    std::string levelText;
    int levelNumber = 0;
    bool started = false;

    void ManuelStart() { started = true; }
    void UpdateProgressBar(float percentage) { progress = percentage; }
    void DisplaySettingsButton(bool show) {
        if (auto* b = settingsButton.Get()) b->SetActive(show);
    }
    void UpdateLevelIndex(const std::string& text, int number) {
        levelText = text;
        levelNumber = number;
    }
    void SettingsButtonTapped() {
        if (listener) listener->GamePanelSettingsButtonTapped(this);
    }
    void EditorButtonTapped() {
        if (listener) listener->GamePanelEditorButtonTapped(this);
    }
};

}  // namespace Game::Scripts::UI
