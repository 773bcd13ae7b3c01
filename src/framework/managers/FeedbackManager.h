// Every haptic of the game goes through here: silenced by the haptics switch and thinned out by
// a fixed minimum gap on the game clock.
#pragma once

#include "framework/managers/HapticType.h"
#include "framework/managers/Singleton.h"

namespace VorletGame::Managers {

class FeedbackManager : public Utilities::Singleton<FeedbackManager> {
public:
    bool isRegularVibrateDefault = true;

    void GenerateHaptic(HapticType type) { GenerateHaptic(static_cast<int>(type)); }
    void OnLevelSuccess() { GenerateHaptic(static_cast<int>(HapticType::Success)); }
    void OnLevelFail() { GenerateHaptic(static_cast<int>(HapticType::Failure)); }
    void OnEnemyTakeDamage() { GenerateHaptic(static_cast<int>(HapticType::LightImpact)); }
    void OnEnemyKill() { GenerateHaptic(static_cast<int>(HapticType::MediumImpact)); }
    void OnPlayerTakeDamage() { GenerateHaptic(static_cast<int>(HapticType::MediumImpact)); }
    void PlaySound();

    float lastHapticTime() const { return _lastHapticTime; }

private:
    void GenerateHaptic(int pattern);

    float _lastHapticTime = 0;
    const float _hapticDelay = 0.1f;
};

}  // namespace VorletGame::Managers
