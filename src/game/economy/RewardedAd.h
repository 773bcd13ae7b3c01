// Asks the ad wrapper for a rewarded advertisement and runs the reward once it has been earned.
// The one way the game's rewarded features reach the wrapper (ADManager::instance).
#pragma once

#include <functional>

namespace Game::Scripts {

class RewardedAd {
public:
    // Without a wrapper in the world (a test rig with no ads) the reward is granted at once, with a
    // log line, so the rest of the game can be exercised on its own.
    static void Show(const std::function<void()>& onReward);
};

}  // namespace Game::Scripts
