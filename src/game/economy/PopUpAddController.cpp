/*
 * Offers three bonuses one after another, each in a pop-up that opens when a countdown runs out.
 * ControlStart shows the buttons already unlocked and starts the countdown, whose end runs
 * OpeningRoutine; AcceptPopUp or CloseThePopUp then unlocks the offered button, stores the next
 * offer's number and calls ControlStart again. The stored number decides what is offered,
 * shownOffer_ is negative unless a pop-up is open, and popUpRoutine_ holds the current opening or
 * closing routine.
 */
#include "game/economy/PopUpAddController.h"

#include <algorithm>

#include "framework/managers/FeedbackManager.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/ButtonsManager.h"
#include "levels/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

using platform::PlayerPrefs;
using platform::Vector3;

namespace {

void Haptic(VorletGame::Managers::HapticType type) {
    if (auto* feedback = VorletGame::Managers::FeedbackManager::Existing()) feedback->GenerateHaptic(type);
}

void SetPanelsOpen(bool open) {
    if (auto* shop = ButtonsManager::Existing()) shop->isPanelsOpen = open;
}

}  // namespace

// The number of offers already answered, which is also the index of the next one; 3 means none is
// left.
int PopUpAddController::Offered() const {
    // A value out of range (a hand-edited store) is read as the nearest valid one.
    return std::clamp(PlayerPrefs::GetInt(kOpenedAddKey, 0), 0, 3);
}

void PopUpAddController::Unlock(int k) {
    if (k < 0 || k >= 3) return;
    if (AddButtonController* b = openedAdd[static_cast<size_t>(k)].Get()) b->sceneObject().SetActive(true);
}

void PopUpAddController::ShakeFixer(platform::Transform& tr) {
    tr.SetRotation(platform::Quaternion::Identity());
}

// With 2 stored, buttons 0 and 1 are shown and the countdown to offer 2 starts; with 3, all three
// are shown and no countdown runs.
void PopUpAddController::ControlStart() {
    const int k = Offered();
    for (int i = 0; i < k; ++i) Unlock(i);
    if (k >= 3) return;
    platform::SceneObject* fake = fakeTr.Get();
    if (!fake) return;
    // The old countdown goes first, or a restart would leave two that each open the pop-up.
    counterTween.Kill();
    fake->transform().SetPosition({0, 0, 0});
    platform::Ref<PopUpAddController> self(this);
    // The move serves as a timer that can be paused: what counts here is its length, popUpAddTime,
    // and its end, not the distance of 5.
    counterTween = platform::Tweens::MoveY(fake->transform(), 5.f,
                                           static_cast<float>(Settings::GameSettings::Current().popUpAddTime))
                       .OnComplete([self] {
                           if (PopUpAddController* p = self.Get()) p->OpenedPopUpItems();
                       });
    // The new countdown must not run through a pause or hold that began before it.
    ApplyPause();
}

void PopUpAddController::OpenedPopUpItems() {
    // A closing routine still under way would go on hiding the objects that the opening shows.
    if (popUpRoutine_) StopRoutine(popUpRoutine_);
    popUpRoutine_ = StartRoutine(OpeningRoutine());
}

platform::Routine PopUpAddController::OpeningRoutine() {
    const int k = Offered();
    // Set before the first wait, so a press is accepted while the objects are still popping up one
    // by one.
    shownOffer_ = k;
    SetPanelsOpen(true);
    if (platform::SceneObject* bg = backGroundObject.Get()) {
        bg->SetActive(true);
        platform::Tweens::Scale(bg->transform(), Vector3{1, 1, 1}, 0.3f);
    }
    // An offer without a sprite keeps the previous image; the name below is handled the same way.
    if (platform::UiImage* image = mainImage.Get(); image && k < static_cast<int>(popUpSprites.size()))
        image->icon = popUpSprites[static_cast<size_t>(k)];
    if (platform::UiText* dec = textPopUpDec.Get())
        dec->text =
            k == 0 ? "GAIN " + std::to_string(AddButtonController::IncomeAmount()) + " MONEY" : "FOR 45 SEC";
    if (platform::UiText* name = textPopUpName.Get()) {
        name->sceneObject().SetActive(true);
        if (k < static_cast<int>(names.size())) name->text = names[static_cast<size_t>(k)];
    }
    for (auto& ref : popUpObjects) {
        platform::SceneObject* o = ref.Get();
        if (!o) continue;
        o->SetActive(true);
        o->transform().SetLocalRotation(platform::Quaternion::Identity());
        platform::Tweens::Scale(o->transform(), Vector3{1, 1, 1}, 0.2f);
        platform::Tweens::ShakeRotation(o->transform(), 0.2f, 15.f, 10, 90.f, true);
        co_await platform::WaitSeconds(0.1f);
    }
}

void PopUpAddController::AcceptPopUp() {
    if (shownOffer_ < 0) return;  // a second press while the pop-up closes makes no second offer
    const int k = Offered();
    if (platform::UiText* name = textPopUpName.Get()) name->sceneObject().SetActive(false);
    // The button's object is activated before ManuelStart is called on it.
    Unlock(k);
    Haptic(VorletGame::Managers::HapticType::MediumImpact);
    if (k < 3)
        if (AddButtonController* b = openedAdd[static_cast<size_t>(k)].Get()) b->ManuelStart();
    // Stored before ControlStart reads it again: after offer 0 the value is 1, so the next
    // countdown leads to offer 1. It stops at 3.
    PlayerPrefs::SetInt(kOpenedAddKey, std::min(k + 1, 3));
    shownOffer_ = -1;
    if (popUpRoutine_) StopRoutine(popUpRoutine_);
    popUpRoutine_ = StartRoutine(ClosingRoutine());
    ControlStart();
}

// Declining also unlocks the button and moves on to the next offer; unlike AcceptPopUp, it does
// not call the button's ManuelStart.
void PopUpAddController::CloseThePopUp() {
    if (shownOffer_ < 0) return;
    const int k = Offered();
    Unlock(k);
    PlayerPrefs::SetInt(kOpenedAddKey, std::min(k + 1, 3));
    if (platform::UiText* name = textPopUpName.Get()) name->sceneObject().SetActive(false);
    Haptic(VorletGame::Managers::HapticType::LightImpact);
    shownOffer_ = -1;
    if (popUpRoutine_) StopRoutine(popUpRoutine_);
    popUpRoutine_ = StartRoutine(ClosingRoutine());
    ControlStart();
}

platform::Routine PopUpAddController::ClosingRoutine() {
    SetPanelsOpen(false);
    if (platform::SceneObject* bg = backGroundObject.Get()) {
        platform::Ref<platform::SceneObject> ref(bg);
        // The background is switched off only when its shrinking ends, so that the animation stays
        // visible.
        platform::Tweens::Scale(bg->transform(), Vector3{1, 0, 1}, 0.2f).OnComplete([ref] {
            if (platform::SceneObject* o = ref.Get()) o->SetActive(false);
        });
    }
    for (auto& ref : popUpObjects) {
        platform::SceneObject* o = ref.Get();
        if (!o) continue;
        platform::Tweens::Scale(o->transform(), Vector3{0, 0, 0}, 0.1f);
        co_await platform::WaitSeconds(0.1f);
        // Looked up again because the object may have been destroyed during the wait.
        if (platform::SceneObject* still = ref.Get()) still->SetActive(false);
    }
}

void PopUpAddController::PausedPopUp() {
    panelPaused_ = true;
    ApplyPause();
}

void PopUpAddController::ResumePopUp() {
    panelPaused_ = false;
    ApplyPause();
}

void PopUpAddController::SetHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    ApplyPause();
}

// Either flag alone pauses the countdown, and both must be clear for it to run, so closing a panel
// does not end a hold. With no active countdown the flags are just kept, and ControlStart applies
// them to the next one.
void PopUpAddController::ApplyPause() {
    if (!counterTween.IsActive()) return;
    if (held_ || panelPaused_)
        counterTween.Pause();
    else
        counterTween.Play();
}

void PopUpAddController::RestartCountdown() {
    // Without this check, an ad hidden while no countdown is active would start one, even with a
    // pop-up open.
    if (counterTween.IsActive()) ControlStart();
}

void PopUpAddController::ReOpenedObject(platform::SceneObject& go) {
    go.SetActive(false);
    // The routine is started on this controller, not on the object, which stays inactive during
    // the wait.
    StartRoutine(Recycling(platform::Ref<platform::SceneObject>(&go)));
}

platform::Routine PopUpAddController::Recycling(platform::Ref<platform::SceneObject> go) {
    co_await platform::WaitSeconds(kRecycleSeconds);
    platform::SceneObject* o = go.Get();
    if (!o) co_return;
    o->SetActive(true);
    platform::Transform* tr = &o->transform();
    // The end of the shake sets the rotation back to identity, so no tilt remains. The raw tr is
    // used only after go shows that its object still exists.
    platform::Tweens::ShakeRotation(*tr, 0.2f, 15.f, 10, 90.f, true).OnComplete([go, tr] {
        if (go.Get()) ShakeFixer(*tr);
    });
}

}  // namespace Game::Scripts
