/*
 * Works out once a frame whether the player is busy and passes the answer to both countdowns.
 * Evaluate reads the state of other objects and gives one reason; OnFrame stores it and Apply
 * forwards it as a plain yes or no. Apart from that, the ad-hidden events subscribed while this
 * object is active restart the pop-up's countdown.
 */
#include "game/economy/OfferHold.h"

#include "game/door/DoorManager.h"
#include "game/economy/OfferCountdown.h"
#include "game/economy/OfflineEarnings.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/World.h"
#include "platform/input/DragLayer.h"
#include "platform/services/AdMediation.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

// The first match wins, so a drag during the tutorial is reported as Tutorial. An object that does
// not exist skips its check, except that a hub without a door counts as DoorGold.
OfferHold::Reason OfferHold::Evaluate() const {
    if (const TutorialManager* tutorial = TutorialManager::Existing()) {
        // A first run's tutorial has not begun yet before its first frame: hold from the start.
        if (tutorial->isTutorial || platform::PlayerPrefs::GetInt(TutorialManager::kTutorialKey, 0) == 0)
            return Reason::Tutorial;
    }
    if (const OfflineEarnings* offline = OfflineEarnings::Existing()) {
        const platform::SceneObject* panel = offline->panel.Get();
        if (panel && panel->activeInHierarchy()) return Reason::Offline;
    }
    if (const CurrentLevelManager* hub = CurrentLevelManager::Existing()) {
        // The broken door goes at once; its gold is paid until the next door is placed.
        const platform::SceneObject* door = hub->go.Get();
        const DoorManager* manager = door ? door->GetComponent<DoorManager>() : nullptr;
        if (!door || (manager && manager->doorIsDie)) return Reason::DoorGold;
    }
    if (const platform::DragLayer* drag = dragLayer.Get(); drag && drag->held()) return Reason::Drag;
    if (const auto* ads = world().FindSystem<platform::AdMediation>(); ads && ads->IsShowing())
        return Reason::Ad;
    return Reason::None;
}

void OfferHold::OnActivate() {
    if (auto* ads = world().FindSystem<platform::AdMediation>()) {
        ads->Interstitial.OnAdHiddenEvent.Subscribe(this, &OfferHold::OnAdHidden);
        ads->Rewarded.OnAdHiddenEvent.Subscribe(this, &OfferHold::OnAdHidden);
    }
}

// Pairs with OnActivate, so that switching the object off and on does not leave the handler
// subscribed twice.
void OfferHold::OnDeactivate() {
    if (auto* ads = world().FindSystem<platform::AdMediation>()) {
        ads->Interstitial.OnAdHiddenEvent.UnsubscribeAll(this);
        ads->Rewarded.OnAdHiddenEvent.UnsubscribeAll(this);
    }
}

void OfferHold::OnFirstFrame() {
    if (!dragLayer) dragLayer = world().FindObjectOfType<platform::DragLayer>();
}

void OfferHold::OnFrame() {
    reason_ = Evaluate();
    Apply(reason_ != Reason::None);
}

// Runs every frame, usually with an unchanged value; both SetHeld methods return at once then, so
// the time left is parked only when a hold begins. A countdown that appears later gets the current
// state on the next frame.
void OfferHold::Apply(bool held) {
    if (auto* popUp = PopUpAddController::Existing()) popUp->SetHeld(held);
    if (auto* countdown = Play::OfferCountdown::Existing()) countdown->SetHeld(held);
}

// Only the pop-up's countdown starts over here; the interstitial's next wait comes from its own
// report.
void OfferHold::OnAdHidden(const platform::AdInfo&) {
    if (auto* popUp = PopUpAddController::Existing()) popUp->RestartCountdown();
}

}  // namespace Game::Scripts
