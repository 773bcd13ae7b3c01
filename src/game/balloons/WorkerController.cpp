// Pumping speed: base + upgrades + taps, capped by the settings, with the speed-up on top.
#include "game/balloons/WorkerController.h"

#include <algorithm>

#include "game/balloons/HoseAnimatorController.h"
#include "game/balloons/SpawnManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "levels/GameSettings.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

WorkerController::WorkerController() {
    // The pumping animation's stroke reaches the handler through this published name, so the
    // string must match what the caller uses.
    PublishMethod("OnPumpPumped", [this] { OnPumpPumped(); });
}

float WorkerController::PumpWait() {
    return 1.f - std::min(platform::PlayerPrefs::GetFloat(SpawnManager::kInfilateMultiplierKey, 0.f), 0.8f);
}

void WorkerController::ApplyPumpingSpeed() {
    const float border = static_cast<float>(Game::Settings::GameSettings::Current().animationSpeedBorder);
    const SpawnManager* spawner = SpawnManager::Existing();
    const CurrentLevelManager* hub = CurrentLevelManager::Existing();
    for (auto& ref : animators) {
        platform::Animator* a = ref.Get();
        if (!a) continue;
        animSpeed = currentAnimSpeed +
                    platform::PlayerPrefs::GetFloat(SpawnManager::kInfilateMultiplierKey, 0.f) +
                    (spawner ? spawner->clickAnimSpeed : 0.f);
        // The cap comes before the hub's addition, so the final speed may pass the border: a sum
        // of 3 with a border of 2 and an addition of 1 plays at 3.
        if (animSpeed > border) animSpeed = border;
        a->speed = animSpeed + static_cast<float>(hub ? hub->animationAddSpeed : 0);
    }
}

void WorkerController::HoseSetActive(bool hoseActive) {
    if (platform::SceneObject* h = hoseObject.Get()) h->SetActive(hoseActive);
    if (HoseAnimatorController* hose = hoseAnimatorController.Get()) hose->ResetHose();
    if (hasAnim) {
        if (hoseActive) {
            ApplyPumpingSpeed();
        } else {
            // Zero speed freezes the stroke in place; the next activation sets the speed again
            // through ApplyPumpingSpeed.
            for (auto& ref : animators)
                if (platform::Animator* a = ref.Get()) a->speed = 0;
        }
        return;
    }
    platform::SceneObject* pump = pumpTr.Get();
    if (hoseActive) {
        // The shake loops endlessly, so a repeated activation must end the previous one before
        // starting another.
        shakeTween.Kill();
        if (pump)
            shakeTween = platform::Tweens::ShakeScale(pump->transform(), 1.f, 0.2f, 1, 90.f, true)
                             .SetLoops(-1)
                             .SetEase(platform::Ease::Linear);
        // The handle check keeps a second activation from starting a parallel routine, which would
        // double the pulses.
        if (!pumpCour && isActiveAndEnabled()) pumpCour = StartRoutine(PumpSpeed());
    } else {
        shakeTween.Kill();
        // A killed shake can leave the pump at a distorted scale, so its normal size is put back.
        if (pump) pump->transform().SetLocalScale({1, 1, 1});
        if (pumpCour) StopRoutine(pumpCour);
        pumpCour = {};
    }
}

void WorkerController::OnPumpPumped() {
    HoseAnimatorController* hose = hoseAnimatorController.Get();
    if (!hose || !hose->sceneObject().activeSelf()) return;
    hose->StartAnim();
    ApplyPumpingSpeed();  // taps and upgrades change the stroke rate from one stroke to the next
}

void WorkerController::OnDeactivate() {
    // The routine has stopped with the object; an endless shake on a hidden model would run on.
    pumpCour = {};
    shakeTween.Kill();
}

platform::Routine WorkerController::PumpSpeed() {
    while (true) {
        // The wait is worked out anew on each pass, so a changed multiplier counts from the next
        // wait onwards.
        co_await platform::WaitSeconds(PumpWait());
        HoseAnimatorController* hose = hoseAnimatorController.Get();
        if (hose && hose->sceneObject().activeSelf()) hose->StartAnim();
    }
}

}  // namespace Game::Scripts
