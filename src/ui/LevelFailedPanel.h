// The panel shown when a level is lost: its try-again button restarts the level.
#pragma once

#include <string>

#include "platform/ui/UiText.h"
#include "ui/Panel.h"

namespace Game::Scripts::UI {

class LevelFailedPanel : public Panel {
public:
    ILevelFailedPanel* listener = nullptr;
    platform::Ref<platform::UiText> levelText;

    void TryAgainButtonTapped() {
        if (listener) listener->LevelFailedPanelTryAgainButtonTapped(this);
    }
    void UpdateLevelText(const std::string& text) {
        if (auto* t = levelText.Get()) t->text = text;
    }
};

}  // namespace Game::Scripts::UI
