/*
 * Passes the reward callback to the ad manager when one exists, and otherwise runs it before
 * returning, skipping an empty callback.
 */
#include "game/economy/RewardedAd.h"

#include "game/economy/ADManager.h"
#include "platform/core/Log.h"

namespace Game::Scripts {

void RewardedAd::Show(const std::function<void()>& onReward) {
    if (ADManager* ads = ADManager::instance.Get()) {
        ads->ShowRewardedAd(onReward);
        return;
    }
    platform::Log::Info("Rewarded ad: no ad wrapper in this world, reward granted");
    if (onReward) onReward();
}

}  // namespace Game::Scripts
