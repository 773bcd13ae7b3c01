// The hint shown while a loaded level waits for its first touch; the menu manager shows and hides it.
#pragma once

#include "ui/Panel.h"

namespace Game::Scripts::UI {

class TutorialPanel : public Panel {
public:
    ITutorialPanel* listener = nullptr;
};

}  // namespace Game::Scripts::UI
