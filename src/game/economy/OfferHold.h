// Holds the offer pop-up's and the interstitial's countdowns while the player is busy: until the
// tutorial is over, while the "while you were away" panel is open, while a broken door's gold is
// paid (until the next door stands), while a worker is dragged and while an ad is on screen. After every ad
// the offer countdown starts over, so the next offer waits at least its countdown.
#pragma once

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"

namespace platform {
class DragLayer;
struct AdInfo;
struct AdReward;
}  // namespace platform

namespace Game::Scripts {

class OfferHold : public VorletGame::Utilities::Singleton<OfferHold> {
public:
    enum class Reason { None, Tutorial, Offline, DoorGold, Drag, Ad };

    platform::Ref<platform::DragLayer> dragLayer;  // the workers' drag layer; looked up when left empty

    // Why the countdowns stand still this frame.
    Reason reason() const { return reason_; }
    // The reason as things stand now, for any world (none without a game in it).
    Reason Evaluate() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Apply(bool held);
    void OnAdHidden(const platform::AdInfo& ad);

    Reason reason_ = Reason::None;
};

}  // namespace Game::Scripts
