// Shows interstitials on a timer: waits the next number of seconds of interDurations (used in
// turn, cyclically), asks the ad wrapper for an interstitial, and starts the next wait when that
// interstitial reports its revenue. A rewarded request drops the wait and starts the next one.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/managers/Singleton.h"

namespace Game::Scripts::Play {

// Waits are delayed invocations of "TriggerInter" on game time: they stand still while paused.
// At most one is pending: starting a wait drops any other.
class OfferCountdown : public VorletGame::Utilities::Singleton<OfferCountdown> {
public:
    std::vector<int32_t> interDurations;  // seconds; scene content, at least one entry

    OfferCountdown();

    void Init();
    void CalculateInterDurationAndCall();
    void CancelInterInvokeAndRecall();
    void TriggerInter();

    int32_t interDurationsCount() const { return _interDurationsCount; }
    int32_t activeInterDurationIndex() const { return _activeInterDurationIndex; }

protected:
    void OnFirstFrame() override { Init(); }

private:
    int32_t _interDurationsCount = 0;
    int32_t _activeInterDurationIndex = 0;
};

}  // namespace Game::Scripts::Play
