// Shows interstitials on a timer: waits the next number of seconds of interDurations (used in
// turn, cyclically), asks the ad wrapper for an interstitial, and starts the next wait when that
// interstitial reports its revenue. A rewarded request drops the wait and starts the next one.
// While OfferHold holds it (tutorial, a door's gold, a drag, an ad on screen) the wait stands still.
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
    // A held wait keeps what is left of it and goes on when the hold ends.
    void SetHeld(bool held);
    // A wait is pending, running or held.
    bool waiting() const { return parked_ || IsInvoking("TriggerInter"); }

    int32_t interDurationsCount() const { return _interDurationsCount; }
    int32_t activeInterDurationIndex() const { return _activeInterDurationIndex; }

protected:
    void OnFirstFrame() override { Init(); }

private:
    int32_t _interDurationsCount = 0;
    int32_t _activeInterDurationIndex = 0;
    bool held_ = false;
    bool parked_ = false;     // a wait put aside while held
    float parkedLeft_ = 0;    // seconds left of it
    double dueAt_ = 0;        // game clock at which the running wait ends
};

}  // namespace Game::Scripts::Play
