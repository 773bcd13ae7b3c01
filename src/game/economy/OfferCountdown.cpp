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
    const int32_t d = interDurations[static_cast<size_t>(_activeInterDurationIndex % count)];
    _activeInterDurationIndex = _activeInterDurationIndex + 1;
    // A revenue report that crosses a rewarded request's restart must not leave two waits.
    CancelInvoke("TriggerInter");
    Invoke("TriggerInter", static_cast<float>(d));
}

void OfferCountdown::CancelInterInvokeAndRecall() {
    CancelInvoke("TriggerInter");
    CalculateInterDurationAndCall();
}

void OfferCountdown::TriggerInter() {
    ADManager* ads = ADManager::instance.Get();
    if (!ads) return;
    platform::Ref<OfferCountdown> self(this);
    ads->ShowInterstitial([self] {
        if (OfferCountdown* countdown = self.Get()) countdown->CalculateInterDurationAndCall();
    });
}

}  // namespace Game::Scripts::Play
