// Asks for a rewarded advertisement and runs the reward once it has been earned. There is no
// advertisement network yet, so the reward is granted at once.
#pragma once

#include <functional>

namespace Game::Scripts {

class RewardedAd {
public:
    static void Show(const std::function<void()>& onReward);
};

}  // namespace Game::Scripts
