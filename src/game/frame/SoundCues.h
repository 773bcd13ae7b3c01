// Gives each moment of the balloon-and-door game its sound by listening to what the game already
// reports: buying, merging, a cut, a hit, a door break, coins landing, the gold tally, an offer
// and the notices that something did not work. Sounds go through the sound manager, so the
// sound switch silences them all. Taps on buttons and on the field click on their own.
#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class DragLayer;
class SceneObject;
}  // namespace platform

namespace Game::Scripts {

class FlashNotice;

class SoundCues : public platform::Behaviour {
public:
    enum Cue { Buy, Merge, Cut, Hit, DoorBreak, CoinLanded, Tally, Offer, Error, kCueCount };
    // The sound manager's name for each cue, in Cue order.
    static constexpr std::array<const char*, kCueCount> kSoundNames = {
        "buy", "merge", "cut", "hit", "break", "coin", "tally", "offer", "error"};
    static constexpr float kCoinGap = 0.06f;  // coins landing together chime at most this often

    platform::Ref<platform::DragLayer> dragLayer;           // found at first frame when empty
    std::array<platform::Ref<FlashNotice>, 2> errorNotices;  // notices that also sound the error

    // How often each cue has sounded (or would have, with sound off), for tests and the summary.
    int count(Cue cue) const { return counts_[cue]; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Play(Cue cue);
    void OnDoorHit(int damage);
    void OnDoorBroken();
    void OnMoneyChanged();
    void OnPickUp(platform::SceneObject* worker);
    void OnDrop(platform::SceneObject* worker);
    bool NoticeUp(size_t i) const;

    std::array<int, kCueCount> counts_{};
    bool subscribed_ = false;
    int money_ = -1;
    bool tallyDue_ = false;  // a door broke: its gold is on the way to the counter
    int cuts_ = 0, coins_ = 0;
    double lastCoinAt_ = -1;
    int pickedLevel_ = -1;
    bool offerShown_ = false, notReadyShown_ = false;
    std::array<bool, 2> noticeShown_{};
};

}  // namespace Game::Scripts
