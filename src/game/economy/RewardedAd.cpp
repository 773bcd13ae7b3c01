// The stand-in for the mediation: a log line and the reward.
#include "game/economy/RewardedAd.h"

#include "platform/core/Log.h"

namespace Game::Scripts {

void RewardedAd::Show(const std::function<void()>& onReward) {
    platform::Log::Info("Rewarded ad: no network yet, reward granted");
    if (onReward) onReward();
}

}  // namespace Game::Scripts
