// The ledger's next-frame height checks.
#include "game/door/GoldLedger.h"

#include "game/door/GoldController.h"

namespace Game::Scripts {

void GoldLedger::CheckNextFrame(GoldController& coin) { due_.emplace_back(&coin); }

void GoldLedger::OnInputPhase(platform::World&) {
    if (due_.empty()) return;
    // Swapping first means a coin queued during these checks lands in the other list and waits for
    // the next frame, leaving this loop's list untouched.
    checking_.swap(due_);
    for (auto& r : checking_)
        if (GoldController* coin = r.Get(); coin && coin->isActiveAndEnabled()) coin->CheckHeight();
    checking_.clear();
}

}  // namespace Game::Scripts
