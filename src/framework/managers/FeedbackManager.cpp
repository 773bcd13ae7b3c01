#include "framework/managers/FeedbackManager.h"

#include "framework/managers/PersistManager.h"
#include "framework/managers/SoundManager.h"
#include "platform/services/Haptics.h"

namespace VorletGame::Managers {

void FeedbackManager::GenerateHaptic(int pattern) {
    if (!PersistManager::Instance()->HapticsEnabled()) return;
    auto now = static_cast<float>(world().time().time);
    // Compared in float like the clock it is stored in; a tiny tolerance keeps "exactly 0.1 s"
    // from being lost to the sum of frame times.
    if (now - _lastHapticTime + 1e-6f >= _hapticDelay) {
        _lastHapticTime = now;
        platform::HapticRequest r;
        r.pattern = pattern;
        r.fallbackToVibrate = isRegularVibrateDefault;
        r.gamepadRumble = false;
        r.controllerId = -1;
        r.time = now;
        world().System<platform::HapticsService>().Play(r);
    }
}

void FeedbackManager::PlaySound() {
    if (PersistManager::Instance()->SoundsEnabled()) SoundManager::Instance()->PlaySound("click");
}

}  // namespace VorletGame::Managers
