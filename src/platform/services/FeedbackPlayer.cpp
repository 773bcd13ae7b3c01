/*
 * Plays the active steps of each listed object in list order, skipping references that yield no
 * object; haptic steps stamp their request with the game clock.
 */
#include "platform/services/FeedbackPlayer.h"

#include "platform/core/World.h"

namespace platform {

void HapticFeedback::PlayStep() {
    HapticRequest r;
    r.pattern = static_cast<int>(pattern);
    r.time = world().time().time;
    world().System<HapticsService>().Play(r);
}

void FeedbackPlayer::PlayFeedbacks() {
    for (auto& ref : feedbacks) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (FeedbackStep* step : o->GetComponents<FeedbackStep>())
            if (step->active) step->PlayStep();
    }
}

}  // namespace platform
