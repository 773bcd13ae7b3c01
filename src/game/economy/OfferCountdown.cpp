/*
 * Keeps one delayed call of "TriggerInter" going and turns the interstitial's report into the next
 * wait. A wait is either a running invocation, with its end in dueAt_, or parked as the seconds
 * left in parkedLeft_; SetHeld moves it between the two forms. Init has to run first, because
 * without the count it takes no wait is scheduled.
 */
#include "game/economy/OfferCountdown.h"

#include <algorithm>

#include "game/economy/ADManager.h"
#include "platform/core/Log.h"

namespace Game::Scripts::Play {

OfferCountdown::OfferCountdown() {
    PublishMethod("TriggerInter", [this] { TriggerInter(); });
}

void OfferCountdown::Init() {
    _interDurationsCount = static_cast<int32_t>(interDurations.size());
    CalculateInterDurationAndCall();
}

void OfferCountdown::CalculateInterDurationAndCall() {
    // Before Init or with an empty list there is no entry to wait for (the list is scene content).
    const int32_t count = std::min(_interDurationsCount, static_cast<int32_t>(interDurations.size()));
    if (count <= 0) {
        platform::Log::Error(
            "OfferCountdown: no interstitial durations (interDurations is empty or Init has not run); "
            "nothing is scheduled");
        return;
    }
    // The index keeps growing and the remainder wraps it: with three entries, indexes 0, 1, 2, 3
    // read entries 0, 1, 2, 0.
    const int32_t d = interDurations[static_cast<size_t>(_activeInterDurationIndex % count)];
    _activeInterDurationIndex = _activeInterDurationIndex + 1;
    // A revenue report that crosses a rewarded request's restart must not leave two waits.
    CancelInvoke("TriggerInter");
    parked_ = false;
    // A wait that begins during a hold is parked at its full length and starts when the hold ends.
    if (held_) {
        parked_ = true;
        parkedLeft_ = static_cast<float>(d);
        return;
    }
    dueAt_ = world().time().time + d;
    Invoke("TriggerInter", static_cast<float>(d));
}

void OfferCountdown::CancelInterInvokeAndRecall() {
    CancelInvoke("TriggerInter");
    parked_ = false;
    CalculateInterDurationAndCall();
}

void OfferCountdown::SetHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    const double now = world().time().time;
    // With 30 of 50 seconds waited, 20 are parked, and the release sets dueAt_ to 20 seconds from
    // then.
    if (held && IsInvoking("TriggerInter")) {
        parked_ = true;
        parkedLeft_ = static_cast<float>(std::max(0.0, dueAt_ - now));
        CancelInvoke("TriggerInter");
    } else if (!held && parked_) {
        parked_ = false;
        dueAt_ = now + parkedLeft_;
        Invoke("TriggerInter", parkedLeft_);
    }
}

void OfferCountdown::TriggerInter() {
    ADManager* ads = ADManager::instance.Get();
    if (!ads) return;
    // The report may come after this object is gone, so the callback looks it up again.
    platform::Ref<OfferCountdown> self(this);
    ads->ShowInterstitial([self] {
        if (OfferCountdown* countdown = self.Get()) countdown->CalculateInterDurationAndCall();
    });
}

}  // namespace Game::Scripts::Play
