// The full-screen view of the ad on screen. The mediation network works without one (the ad is
// then invisible and closed by code); the game installs a UI overlay.
#pragma once

#include "platform/services/AdMediationTypes.h"

namespace platform {

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // The ad starts; it plays for `seconds` of real time.
    virtual void Open(const AdInfo& ad, float seconds) = 0;
    // Once a frame while it is open.
    virtual void Tick(float secondsLeft, bool rewardEarned) = 0;
    virtual void Close() = 0;
};

}  // namespace platform
