// The in-game level bar: the current and next level numbers and a slider that never shows less
// than 0.06 or more than 0.94 of its range.
#pragma once

#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class LevelProgressBar : public platform::Behaviour {
public:
    static constexpr float kMinShown = 0.06f;
    static constexpr float kMaxShown = 0.94f;

    platform::Ref<platform::UiText> currentLevelIndexText;
    platform::Ref<platform::UiText> nextLevelIndexText;
    platform::Ref<platform::Slider> slider;

    void UpdateLevelIndex(int displayingLevelIndex);
    void UpdateProgressBar(float newProgress);
};

}  // namespace Game::Scripts::UI
