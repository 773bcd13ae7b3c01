/*
 * Turns hub events, drag events and values polled each frame into sound cues. The events cover
 * door hits, door breaks, money and merges; OnFrame watches cuts, coins, the offer and the
 * notices. For the polled values and for money the last one seen is kept and compared with the
 * current one, so a cue marks a change and not a lasting state. OnFirstFrame subscribes again in
 * case the hub came late, and takes the starting values so that existing totals make no sound.
 */
#include "game/frame/SoundCues.h"

#include "framework/managers/SoundManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerMovementController.h"
#include "game/door/GoldLedger.h"
#include "game/economy/FlashNotice.h"
#include "game/economy/PopUpAddController.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/input/DragLayer.h"

namespace Game::Scripts {

namespace {

UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}

// Gives -1 when the object, its movement component or its merge controller is missing, which
// OnDrop reads as no level known.
int MergeLevel(platform::SceneObject* worker) {
    auto* move = worker ? worker->GetComponent<WorkerMovementController>() : nullptr;
    auto* merge = move ? move->workerMergeController.Get() : nullptr;
    return merge ? merge->mergeIndex : -1;
}

}  // namespace

void SoundCues::OnActivate() {
    // The hub may come after this behaviour; the first frame subscribes then.
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing(); hub && !subscribed_) {
        // Activation and the first frame both come through here; subscribed_ keeps each hub
        // handler from being added twice.
        hub->OnDoorHealthChangedAction.Subscribe(this, &SoundCues::OnDoorHit);
        hub->OnLevelFinishBeforeAction.Subscribe(this, &SoundCues::OnDoorBroken);
        hub->OnMoneyChangedAction.Subscribe(this, &SoundCues::OnMoneyChanged);
        subscribed_ = true;
    }
    if (platform::DragLayer* drag = dragLayer.Get()) {
        // The drag layer has no flag like subscribed_, so old subscriptions are removed first and
        // a repeated call leaves just one of each.
        drag->OnPickUp.UnsubscribeAll(this);
        drag->OnDrop.UnsubscribeAll(this);
        drag->OnPickUp.Subscribe(this, &SoundCues::OnPickUp);
        drag->OnDrop.Subscribe(this, &SoundCues::OnDrop);
    }
}

void SoundCues::OnDeactivate() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing(); hub && subscribed_) {
        hub->OnDoorHealthChangedAction.UnsubscribeAll(this);
        hub->OnLevelFinishBeforeAction.UnsubscribeAll(this);
        hub->OnMoneyChangedAction.UnsubscribeAll(this);
    }
    subscribed_ = false;
    if (platform::DragLayer* drag = dragLayer.Get()) {
        drag->OnPickUp.UnsubscribeAll(this);
        drag->OnDrop.UnsubscribeAll(this);
    }
}

void SoundCues::OnFirstFrame() {
    if (!dragLayer) dragLayer = world().FindObjectOfType<platform::DragLayer>();
    OnActivate();
    if (const UI::GamePanel* panel = Panel()) money_ = panel->moneyIndex;
    if (const SpawnManager* spawner = SpawnManager::Existing()) cuts_ = spawner->baloonsCut;
    coins_ = world().System<GoldLedger>().coinsCashed;
}

void SoundCues::Play(Cue cue) {
    // Counted before the sound manager is looked up, so the count rises even when there is none.
    ++counts_[cue];
    if (auto* sounds = VorletGame::Managers::SoundManager::Existing()) sounds->PlaySound(kSoundNames[cue]);
}

void SoundCues::OnDoorHit(int) { Play(Hit); }

void SoundCues::OnDoorBroken() {
    Play(DoorBreak);
    tallyDue_ = true;
}

void SoundCues::OnMoneyChanged() {
    const UI::GamePanel* panel = Panel();
    if (!panel) return;
    const int now = panel->moneyIndex;
    // A negative money_ means no balance has been seen yet, so the first one is only recorded.
    // After that any fall counts as a purchase: 100 to 70 plays Buy.
    if (money_ >= 0 && now < money_) Play(Buy);
    // The tally lands in one step, its whole sum at once.
    if (money_ >= 0 && now > money_ && tallyDue_ && now - money_ == panel->temporaryMoney) {
        Play(Tally);
        // One tally for each break: later gains stay silent until OnDoorBroken sets the flag
        // again.
        tallyDue_ = false;
    }
    money_ = now;
}

void SoundCues::OnPickUp(platform::SceneObject* worker) { pickedLevel_ = MergeLevel(worker); }

void SoundCues::OnDrop(platform::SceneObject* worker) {
    // The scene's own drop handler has run: a merge has raised the dropped worker's level.
    if (pickedLevel_ >= 0 && MergeLevel(worker) > pickedLevel_) Play(Merge);
    pickedLevel_ = -1;
}

bool SoundCues::NoticeUp(size_t i) const {
    const FlashNotice* n = errorNotices[i].Get();
    return n && n->shown();
}

void SoundCues::OnFrame() {
    if (const SpawnManager* spawner = SpawnManager::Existing()) {
        // Several cuts within one frame share a single sound.
        if (spawner->baloonsCut > cuts_) Play(Cut);
        cuts_ = spawner->baloonsCut;
    }
    const int coins = world().System<GoldLedger>().coinsCashed;
    const double now = world().time().time;
    // coins_ moves on only when the chime plays, so a coin landing inside the gap is held back and
    // not lost. After a chime at 1.00, one landing at 1.03 sounds at about 1.06, together with any
    // others that landed meanwhile.
    if (coins > coins_ && (lastCoinAt_ < 0 || now - lastCoinAt_ >= kCoinGap)) {
        Play(CoinLanded);
        lastCoinAt_ = now;
        coins_ = coins;
    }
    // When the ledger's count falls, the mark follows it down; otherwise new coins would stay
    // silent until the old total was passed.
    if (coins < coins_) coins_ = coins;
    const PopUpAddController* popUp = PopUpAddController::Existing();
    const bool offer = popUp && popUp->shownOffer() >= 0;
    if (offer && !offerShown_) Play(Offer);
    offerShown_ = offer;
    const UI::GamePanel* panel = Panel();
    const platform::SceneObject* notReady = panel ? panel->adIsNotReadyTextTr.Get() : nullptr;
    const bool up = notReady && notReady->activeSelf();
    // Sounds only on the change from hidden to shown; a missing panel or text counts as hidden.
    if (up && !notReadyShown_) Play(Error);
    notReadyShown_ = up;
    for (size_t i = 0; i < errorNotices.size(); ++i) {
        const bool shown = NoticeUp(i);
        if (shown && !noticeShown_[i]) Play(Error);
        noticeShown_[i] = shown;
    }
}

}  // namespace Game::Scripts
