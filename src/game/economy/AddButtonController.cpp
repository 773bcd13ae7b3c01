/*
 * Runs a power-up button from the tap to the end of its boost. A tap goes through Ask to a
 * rewarded ad, whose reward runs the grant for that type; the grant applies its effect and calls
 * OpenTheObjects, which marks the button busy and starts the cool-down tween. When the tween
 * completes, EndOfPowerUp takes the effect back and CloseTheObjects frees the button. The flag
 * amIBusy spans that whole time and keeps a second grant out.
 */
#include "game/economy/AddButtonController.h"

#include <string>

#include "framework/managers/FeedbackManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/RewardedAd.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& o, bool on) {
    if (platform::SceneObject* p = o.Get()) p->SetActive(on);
}

// The pop-up takes charge of the button if there is one; without it the button is simply hidden.
void Recycle(platform::SceneObject& go) {
    if (auto* popUp = PopUpAddController::Existing())
        popUp->ReOpenedObject(go);
    else
        go.SetActive(false);
}

}  // namespace

// With a chain of 10, a stored Income of 3 and a multiplier of 2 this pays 10 x (3 + 5) x 2 = 160.
// Without a level manager the chain counts as 5 and the multiplier as 1, so the same Income pays
// 40.
int AddButtonController::IncomeAmount() {
    const auto* hub = CurrentLevelManager::Existing();
    const int chain = hub ? hub->chainBallCount : 5;
    const int multiplier = hub ? hub->incomeMultiplierIndex : 1;
    return chain * (platform::PlayerPrefs::GetInt("Income", 0) + 5) * multiplier;
}

void AddButtonController::ManuelStart() {
    switch (addPowerType) {
        case AddPowerTypes::Incomex2:
            IncomeX2();
            break;
        case AddPowerTypes::SpeedUp:
            SpeedUp();
            break;
        case AddPowerTypes::AutoClick:
            AutoClick();
            break;
    }
}

void AddButtonController::Ask(void (AddButtonController::*grant)()) {
    if (amIBusy) return;
    if (auto* feedback = VorletGame::Managers::FeedbackManager::Existing())
        feedback->GenerateHaptic(VorletGame::Managers::HapticType::MediumImpact);
    // The ad outlasts this call and the button may be destroyed meanwhile, so the reward holds a
    // reference that it checks and not a bare pointer.
    platform::Ref<AddButtonController> self(this);
    RewardedAd::Show([self, grant] {
        // A second reward for a button already running (two requests in flight) grants nothing.
        if (AddButtonController* b = self.Get(); b && !b->amIBusy) (b->*grant)();
    });
}

void AddButtonController::IncomeX2() { Ask(&AddButtonController::GrantIncomex2); }
void AddButtonController::SpeedUp() { Ask(&AddButtonController::GrantSpeedUp); }
void AddButtonController::AutoClick() { Ask(&AddButtonController::GrantAutoClick); }

// The money is paid in one go, so EndOfPowerUp has nothing to take back for this type.
void AddButtonController::GrantIncomex2() {
    if (auto* menu = VorletGame::Managers::MenuManager::Existing())
        if (auto* panel = menu->GamePanel()) panel->OnMoneyChanged(IncomeAmount(), false, false);
    OpenTheObjects();  // while still shown: a hidden button cannot start its routines
    Recycle(sceneObject());
}

// Listeners hear of the boost before the two speeds change; at the end EndOfPowerUp resets the
// speeds first and tells them afterwards.
void AddButtonController::GrantSpeedUp() {
    if (auto* hub = CurrentLevelManager::Existing()) {
        if (!hub->OnSpeedUpPowerIsActiveAction.Empty()) hub->OnSpeedUpPowerIsActive(true);
        hub->animationHoseSpeed = 0.05f;
        hub->animationAddSpeed = 2;
    }
    OpenTheObjects();
}

void AddButtonController::GrantAutoClick() {
    SetActive(handAnimObj, true);
    // The tap part of the speed first, so that the spawner's recompute already counts it.
    if (auto* hub = CurrentLevelManager::Existing()) hub->clickIndex = 5;
    if (auto* spawner = SpawnManager::Existing()) spawner->AutoClickActive();
    SetActive(handTr, false);
    OpenTheObjects();
}

// The tween, not the timer text, ends the boost. It runs for `seconds` even without a cool-down
// image: the getter then gives 0, the setter does nothing, and the completion still calls
// EndOfPowerUp.
void AddButtonController::OpenTheObjects() {
    amIBusy = true;
    ++timesGranted;
    platform::UiImage* fill = cooldownImage.Get();
    if (fill) fill->fillAmount = 1;
    for (auto& o : imgObjects) SetActive(o, true);
    if (platform::UiImage* icon = currentImage.Get()) icon->SetEnabled(false);
    platform::Ref<AddButtonController> self(this);
    platform::Ref<platform::UiImage> fillRef(fill);
    // Linked to this behaviour, so the cool-down runs on while the button is hidden for recycling.
    platform::Tweens::Fill([fillRef] { return fillRef ? fillRef->fillAmount : 0.f; },
                           [fillRef](float v) {
                               if (platform::UiImage* f = fillRef.Get()) f->fillAmount = v;
                           },
                           0.f, static_cast<float>(seconds))
        .SetTarget(this)
        .OnComplete([self] {
            // The type is read at completion, not at the grant, so addPowerType must not change
            // while the button is busy, or the wrong boost would be ended.
            if (AddButtonController* b = self.Get()) b->EndOfPowerUp(b->addPowerType);
        });
    if (amIHasATimer) StartRoutine(TimerIEnum());
}

// Counts down for show: a timerTime of 3 writes 3, 2 and 1, a second apart, and 0 is not written.
// The text is looked up again after each wait because it may be gone by then. CloseTheObjects
// hides it.
platform::Routine AddButtonController::TimerIEnum() {
    if (platform::UiText* t = textTimer.Get()) t->sceneObject().SetActive(true);
    int t = timerTime;
    for (int i = 0; i < timerTime; ++i) {
        if (platform::UiText* text = textTimer.Get()) text->text = std::to_string(t);
        co_await platform::WaitSeconds(1.f);
        --t;
    }
}

void AddButtonController::EndOfPowerUp(AddPowerTypes addType) {
    switch (addType) {
        case AddPowerTypes::AutoClick:
            // Same order as in the grant: the tap value is reset before the spawner is told, so
            // its recompute no longer counts it.
            if (auto* hub = CurrentLevelManager::Existing()) hub->clickIndex = 0;
            if (auto* spawner = SpawnManager::Existing()) spawner->AutoClickIsNotActive();
            SetActive(handAnimObj, false);
            SetActive(handTr, true);
            break;
        case AddPowerTypes::SpeedUp:
            if (auto* hub = CurrentLevelManager::Existing()) {
                hub->animationHoseSpeed = 0;
                hub->animationAddSpeed = 0;
                if (!hub->OnSpeedUpPowerIsActiveAction.Empty()) hub->OnSpeedUpPowerIsActive(false);
            }
            break;
        case AddPowerTypes::Incomex2:
            break;
    }
    CloseTheObjects();
}

void AddButtonController::CloseTheObjects() {
    for (auto& o : imgObjects) SetActive(o, false);
    if (platform::UiImage* icon = currentImage.Get()) icon->SetEnabled(true);
    // Freed before Recycle hands the button on, so it can be tapped as soon as it is shown again.
    amIBusy = false;
    if (platform::UiText* t = textTimer.Get()) t->sceneObject().SetActive(false);
    Recycle(sceneObject());
}

}  // namespace Game::Scripts
