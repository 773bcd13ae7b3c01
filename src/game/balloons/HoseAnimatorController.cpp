// The pulse is laid out on delayed tweens at once, segment i swelling at i steps and shrinking at
// i + 1, so that a stroke costs no routine frame.
#include "game/balloons/HoseAnimatorController.h"

#include <algorithm>

#include "game/frame/CurrentLevelManager.h"
#include "levels/GameSettings.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

HoseAnimatorController::HoseAnimatorController() {
    PublishMethod("StartAnim", [this] { StartAnim(); });
}

float HoseAnimatorController::StepTime() {
    float off = 0;
    if (auto* hub = CurrentLevelManager::Existing()) off = hub->animationHoseSpeed;
    return std::max(0.05f, Game::Settings::GameSettings::Current().hoseAirSpeed - off);
}

void HoseAnimatorController::ResetHose() {
    // Pulses already under way run to their end.
    for (auto& bone : hoseBones)
        if (platform::SceneObject* b = bone.Get()) b->transform().SetLocalScale({1, 1, 1});
}

void HoseAnimatorController::StartAnim() { AnimTimer(); }

void HoseAnimatorController::AnimTimer() {
    ++pulses;
    const float t = StepTime();  // fixed for the whole pulse
    for (size_t i = 0; i < hoseBones.size(); ++i) {
        platform::SceneObject* b = hoseBones[i].Get();
        if (!b) continue;
        const float at = t * static_cast<float>(i);
        platform::Tweens::Scale(b->transform(), {1, 3, 3}, t).SetDelay(at);
        platform::Tweens::Scale(b->transform(), {1, 1, 1}, t).SetDelay(at + t);
    }
}

}  // namespace Game::Scripts
