// The panel shown when a level is won: its next button loads the next level.
#pragma once

#include <string>

#include "platform/ui/UiText.h"
#include "ui/Panel.h"

namespace Game::Scripts::UI {

class LevelSucceededPanel : public Panel {
public:
    ILevelSucceededPanel* listener = nullptr;
    platform::Ref<platform::UiText> levelText;

    void NextButtonTapped() {
        if (listener) listener->LevelSucceededPanelNextButtonTapped(this);
    }
    // Offered like the failure panel's, but it leaves the text alone.
    void UpdateLevelText(const std::string&) {}
};

}  // namespace Game::Scripts::UI
