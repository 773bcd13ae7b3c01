// The template's panels around the game: settings, level result, tutorial and developer panels.
#pragma once

#include "ui/Panel.h"

namespace Game::Scripts::UI {

class SettingsPanel : public Panel {
public:
    ISettingsPanel* listener = nullptr;
    void CloseButtonTapped() { IsFinishAnimation(); }
    void IsFinishAnimation() {
        if (listener) listener->SettingsPanelCloseButtonTapped(this);
    }
};

class LevelFailedPanel : public Panel {
public:
    ILevelFailedPanel* listener = nullptr;
    void TryAgainButtonTapped() {
        if (listener) listener->LevelFailedPanelTryAgainButtonTapped(this);
    }
};

class LevelSucceededPanel : public Panel {
public:
    ILevelSucceededPanel* listener = nullptr;
    void NextButtonTapped() {
        if (listener) listener->LevelSucceededPanelNextButtonTapped(this);
    }
};

class TutorialPanel : public Panel {
public:
    ITutorialPanel* listener = nullptr;
};

class EditorPanel : public Panel {
public:
    IEditorPanel* listener = nullptr;
};

}  // namespace Game::Scripts::UI
