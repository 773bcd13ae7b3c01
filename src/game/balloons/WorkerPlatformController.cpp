// The tap is ignored while the shop's panel is open or the tutorial is not at its step; money
// is checked here, not by the wallet.
#include "game/balloons/WorkerPlatformController.h"

#include <string>

#include "framework/managers/FeedbackManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerPlatformsParticleController.h"
#include "game/door/PoolManager.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/RewardedAd.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/render/ParticleBurst.h"

namespace Game::Scripts {

namespace {
// Null when there is no menu manager or it has no panel; callers must check.
UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}
}  // namespace

void WorkerPlatformController::SetBackground(platform::Color c) {
    if (platform::MeshRenderer* bg = moneySpriteBackGround.Get()) bg->SetColor(c);
}

void WorkerPlatformController::OnFirstFrame() {
    // The flag starts out true, so a locked platform has to clear it here; LockedUp sets it again
    // at the opening.
    if (auto* effects = workerPlatformsParticleController.Get()) effects->isNotlocket = false;
    if (isAdd) {
        if (platform::SceneObject* badge = addObject.Get()) badge->SetActive(true);
        SetBackground(greenColor);
        if (platform::TextMesh3D* t = textPrice.Get()) t->text.clear();
    } else if (platform::TextMesh3D* t = textPrice.Get()) {
        t->text = "$" + std::to_string(price);
    }
}

void WorkerPlatformController::OnActivate() { StartRoutine(SubscribeLater()); }

platform::Routine WorkerPlatformController::SubscribeLater() {
    co_await platform::NextFrame();
    co_await platform::NextFrame();
    // Paired with the Unsubscribe in OnDeactivate, so each activation subscribes anew.
    CurrentLevelManager::Instance()->OnMoneyChangedAction.Subscribe(
        this, &WorkerPlatformController::OnMoneyChanged);
    OnMoneyChanged();  // the tag reads right from the start, not from the first change of money
}

void WorkerPlatformController::OnDeactivate() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnMoneyChangedAction.Unsubscribe(this, &WorkerPlatformController::OnMoneyChanged);
}

void WorkerPlatformController::OnMoneyChanged() {
    if (isAdd) return;
    UI::GamePanel* panel = Panel();
    // Without a panel the balance counts as 0, so a tag with a price above 0 turns grey. A balance
    // equal to the price is green: 100 against 100 is not less.
    const int money = panel ? panel->moneyIndex : 0;
    SetBackground(money < price ? greyColor : greenColor);
}

// Only answers and changes nothing, so the tutorial can ask before it marks its step as done. An
// advertisement overlay needs no balance, only to be active.
bool WorkerPlatformController::CanOpenNow() const {
    if (!sceneObject().activeInHierarchy()) return false;  // opened already
    if (isAdd) return true;
    UI::GamePanel* panel = Panel();
    return panel && panel->moneyIndex >= price;
}

// The gates come first: an open shop panel, then the tutorial's step. A tap that passes them gives
// a haptic, even if the balance then proves too small. After that the overlay opens either through
// an advertisement or for money.
void WorkerPlatformController::OpenThePlatform() {
    if (ButtonsManager* shop = ButtonsManager::Existing(); shop && shop->isPanelsOpen) return;
    if (TutorialManager* tutorial = TutorialManager::Running()) {
        if (!tutorial->isSellBaloon) return;
        // The step is done by opening a platform, not by a tap that opens nothing.
        if (!CanOpenNow()) return;
        tutorial->isBuyPlace = true;
        tutorial->UpgradePlatformHandClose();
        tutorial->UpgradeHandOpen();
    }
    VorletGame::Managers::FeedbackManager::Instance()->GenerateHaptic(
        VorletGame::Managers::HapticType::MediumImpact);
    if (isAdd) {
        // The callback may come after this overlay is destroyed, so it holds a Ref and looks it up
        // again instead of keeping a bare pointer.
        platform::Ref<WorkerPlatformController> self(this);
        RewardedAd::Show([self] {
            if (WorkerPlatformController* overlay = self.Get()) overlay->Unlock();
        });
        // Nothing is unlocked yet at this point; the advertisement path continues in Unlock when
        // the callback runs.
        return;
    }
    UI::GamePanel* panel = Panel();
    // Needed although CanOpenNow tests the same, because that call is made only while the tutorial
    // runs.
    if (!panel || panel->moneyIndex < price) return;
    if (auto* effects = workerPlatformsParticleController.Get()) effects->LockedUp();
    // The price goes in as a negative change: a price of 100 passes -100. The balance was checked
    // just above, so it covers the amount.
    panel->OnMoneyChanged(-price, false, false);
    if (SpawnManager* spawner = SpawnManager::Existing()) spawner->OpenTheLock(transformPlatform.Get());
    ConffetiBlast();
}

// The advertisement's counterpart of the paid opening: the same effects, spawner call and
// confetti, but no money is taken and the badge is hidden.
void WorkerPlatformController::Unlock() {
    if (auto* effects = workerPlatformsParticleController.Get()) effects->LockedUp();
    if (SpawnManager* spawner = SpawnManager::Existing()) spawner->OpenTheLock(transformPlatform.Get());
    if (platform::SceneObject* badge = addObject.Get()) badge->SetActive(false);
    ConffetiBlast();
}

void WorkerPlatformController::ConffetiBlast() { PoolManager::BurstConfettiAt(transform()); }

}  // namespace Game::Scripts
