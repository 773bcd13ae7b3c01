/*
 * Copies the haptics switch into a sequence's haptic steps just before starting it, so a changed
 * setting counts from the next play.
 */
#include "framework/managers/FeedbackExtensions.h"

#include <vector>

#include "framework/managers/PersistManager.h"
#include "platform/services/FeedbackPlayer.h"

namespace VorletGame::Managers {

void FeedbackExtensions::PlayFeedbacksHapticEnabled(platform::FeedbackPlayer& sequence) {
    std::vector<platform::HapticFeedback*> haptics;
    for (auto& step : sequence.feedbacks) {
        platform::SceneObject* o = step.Get();
        haptics.push_back(o ? o->GetComponent<platform::HapticFeedback>() : nullptr);
    }
    bool enabled = PersistManager::Instance()->HapticsEnabled();
    // Written for on and off alike, since the flag stays on the component between plays.
    for (platform::HapticFeedback* h : haptics)
        if (h) h->active = enabled;
    sequence.PlayFeedbacks();
}

}  // namespace VorletGame::Managers
