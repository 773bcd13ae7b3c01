#include "ui/LevelProgressBar.h"

#include <string>

#include "platform/math/Mathf.h"

namespace Game::Scripts::UI {

void LevelProgressBar::UpdateLevelIndex(int displayingLevelIndex) {
    if (auto* t = currentLevelIndexText.Get()) t->text = std::to_string(displayingLevelIndex);
    // Wide, so that a level number at the int limit does not wrap.
    if (auto* t = nextLevelIndexText.Get())
        t->text = std::to_string(static_cast<long long>(displayingLevelIndex) + 1);
}

void LevelProgressBar::UpdateProgressBar(float newProgress) {
    if (auto* s = slider.Get()) s->SetValue(platform::Mathf::Clamp(newProgress, kMinShown, kMaxShown));
}

}  // namespace Game::Scripts::UI
