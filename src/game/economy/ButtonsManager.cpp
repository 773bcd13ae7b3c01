// The shop's purchases, labels, sell cool-down and upgrade panel.
#include "game/economy/ButtonsManager.h"

#include <cmath>
#include <locale>

#include "framework/managers/FeedbackManager.h"
#include "framework/utilities/TextConversion.h"
#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/PopUpAddController.h"
#include "game/economy/RewardedAd.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

namespace Game::Scripts {

using platform::PlayerPrefs;
using VorletGame::Managers::FeedbackManager;
using VorletGame::Managers::HapticType;
using VorletGame::Utilities::Extensions::TextConversion;

namespace {

// Null when the menu or its panel does not exist. Balance then reads 0 and Charge does nothing.
UI::GamePanel* Panel() {
    auto* menu = VorletGame::Managers::MenuManager::Existing();
    return menu ? menu->GamePanel() : nullptr;
}

void SetShown(const platform::Ref<platform::UiText>& text, bool shown) {
    if (platform::UiText* t = text.Get()) t->sceneObject().SetActive(shown);
}

void SetText(const platform::Ref<platform::UiText>& text, const std::string& value) {
    if (platform::UiText* t = text.Get()) t->text = value;
}

void Haptic(HapticType type) {
    if (auto* feedback = FeedbackManager::Existing()) feedback->GenerateHaptic(type);
}

// The return after the switch covers a value outside the enum, which a cast from an integer could
// produce.
const char* PriceKey(ButtonsManager::Upgrade u) {
    switch (u) {
        case ButtonsManager::kIncome:
            return ButtonsManager::kIncomePriceKey;
        case ButtonsManager::kBaloonLevel:
            return ButtonsManager::kBaloonLevelPriceKey;
        case ButtonsManager::kSpeed:
            return ButtonsManager::kSpeedPriceKey;
    }
    return ButtonsManager::kIncomePriceKey;
}

// Raised only when somebody listens.
void ShapeChanged() {
    if (auto* hub = CurrentLevelManager::Existing())
        if (!hub->OnBaloonShapeChangedAction.Empty()) hub->OnBaloonShapeChanged();
}

// One more, stopping at the int limit: a counter at the top stays there.
int Increment(int v) { return platform::Mathf::ClampToInt(static_cast<double>(v) + 1); }

void SpawnerSpeedUpgrade() {
    if (auto* spawner = SpawnManager::Existing()) spawner->SpeedUpgrade(1);
}

}  // namespace

// Counters come from the store and may sit at the int limits: labels are worked out wide.
std::string ButtonsManager::LevelLabel(int counter) {
    // Counters start at 0 and levels at 1, so counter 0 reads LVL1. The sum is made in 64 bits:
    // the largest int still gives 2147483648 and does not wrap.
    return "LVL" + std::to_string(static_cast<int64_t>(counter) + 1);
}

// Each level adds a tenth: counter 3 gives 1.3 now and 1.4 next. The added 1 goes through double,
// so a counter at the int limit does not overflow.
std::string ButtonsManager::MultiplierLabel(int counter) {
    const float a = static_cast<float>(counter) / 10.f + 1.f;
    const float b = static_cast<float>(static_cast<double>(counter) + 1) / 10.f + 1.f;
    return TextConversion::Of(a) + "x > " + TextConversion::Of(b) + "x";
}

std::string ButtonsManager::BaloonLabel(int counter) {
    // The same saturated cap the spawner uses.
    return std::to_string(SpawnManager::CapAt(counter)) + " > " +
           std::to_string(SpawnManager::CapAt(Increment(counter)));
}

// The classic locale keeps the text the same whatever the device's language: 1500 reads $1500,
// with no grouping mark.
std::string ButtonsManager::PriceLabel(float price) {
    return "$" + TextConversion::Format(price, "F0", std::locale::classic());
}

std::vector<PlatformPositioner>* ButtonsManager::platformPositioners() const {
    PlatformManager* grid = PlatformManager::Existing();
    return grid ? &grid->gridTransforms : nullptr;
}

int ButtonsManager::Balance() const {
    UI::GamePanel* panel = Panel();
    return panel ? panel->moneyIndex : 0;
}

// Order matters: ResetCount makes sure each price exists before anything reads it, and the
// counters must be loaded before the last redraw. The upgrade buttons start hidden; opening the
// panel shows them.
void ButtonsManager::OnFirstFrame() {
    ResetCount();
    for (auto& b : upgradeButtons)
        if (platform::Button* button = b.Get()) button->sceneObject().SetActive(false);
    workerTriggerCount = PlayerPrefs::GetInt(kWorkerCountKey, 0);
    incomeTriggerCount = PlayerPrefs::GetInt(kIncomeCountKey, 0);
    baloonLevelTriggerCount = PlayerPrefs::GetInt(kBaloonCountKey, 0);
    speedUpgradeTriggerCount = PlayerPrefs::GetInt(kSpeedCountKey, 0);
    // The labels were drawn before the counters were read: draw them again from the saved levels.
    OnControl(static_cast<float>(Balance()));
}

// Gives each of the four prices its start value when none is stored. A valid stored price is kept,
// so upgrades bought in an earlier run stay dear.
void ButtonsManager::ResetCount() {
    const std::pair<const char*, int32_t> seeds[] = {{kAddWorkerPriceKey, addWorkerUpgradeStartCount},
                                                     {kIncomePriceKey, incomeUpgradeStartCount},
                                                     {kBaloonLevelPriceKey, baloonLevelUpgradeStartCount},
                                                     {kSpeedPriceKey, speedUpgradeStartCount}};
    for (const auto& [key, start] : seeds) {
        // A missing key reads as 0, so 0 means not yet seeded and gets the start price without a
        // warning.
        const float stored = PlayerPrefs::GetFloat(key, 0.f);
        // A negative or endless price can only come from a damaged store: it would pay the buyer.
        if (stored < 0.f || !std::isfinite(stored))
            platform::Log::Warning(std::string("Shop: stored price ") + key +
                                   " is not a price; using the start price");
        // NaN is neither below nor equal to 0; the finite test is what catches it. The counter is
        // not touched, so the next Reprice works from the true level again.
        if (stored == 0.f || stored < 0.f || !std::isfinite(stored))
            PlayerPrefs::SetFloat(key, static_cast<float>(start));
    }
    OnControl(static_cast<float>(Balance()));
}

// Brings the whole shop in line with a balance. The three upgrade buttons are judged by the money
// passed in, while GroundCheck reads the balance itself. GroundCheck goes before the labels, so
// that its MAX text is in place when RefreshLabels decides whether to write the worker price.
void ButtonsManager::OnControl(float money) {
    GroundCheck();
    // The index serves as both button position and Upgrade value, so upgradeButtons must be in the
    // order of the enum.
    for (int i = 0; i < 3; ++i)
        if (platform::Button* b = upgradeButtons[static_cast<size_t>(i)].Get())
            b->SetInteractable(money >= PlayerPrefs::GetFloat(PriceKey(static_cast<Upgrade>(i)), 0.f));
    RefreshLabels();
}

void ButtonsManager::RefreshLabels() {
    SetText(textMeshsLvl[kIncome], LevelLabel(incomeTriggerCount));
    SetText(textMeshsLvl[kBaloonLevel], LevelLabel(baloonLevelTriggerCount));
    SetText(textMeshsLvl[kSpeed], LevelLabel(speedUpgradeTriggerCount));
    SetText(textMeshMoneyInc[kIncome], MultiplierLabel(incomeTriggerCount));
    SetText(textMeshMoneyInc[kBaloonLevel], BaloonLabel(baloonLevelTriggerCount));
    SetText(textMeshMoneyInc[kSpeed], MultiplierLabel(speedUpgradeTriggerCount));
    // At the cap GroundCheck has written "MAX" on the add-worker label; it stays.
    if (GroundIsAvailable())
        SetText(addWorkerText, PriceLabel(PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f)));
    SetText(incomeText, PriceLabel(PlayerPrefs::GetFloat(kIncomePriceKey, 0.f)));
    SetText(baloonText, PriceLabel(PlayerPrefs::GetFloat(kBaloonLevelPriceKey, 0.f)));
    SetText(speedText, PriceLabel(PlayerPrefs::GetFloat(kSpeedPriceKey, 0.f)));
}

// Puts the add-worker button into one of three states: buy for money, get by advertisement, or
// full. AddWorker later follows addButtonIsAdd, so this must run after each change of money, price
// or platforms.
void ButtonsManager::GroundCheck() {
    platform::Button* button = addWorkerButton.Get();
    auto look = [&](platform::Color c) {
        if (platform::Graphic* g = button ? button->graphic() : nullptr) g->color = c;
    };
    // A balance equal to the price is enough to buy.
    if (PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f) <= static_cast<float>(Balance())) {
        SetShown(addWorkerFreeText, false);
        SetShown(addWorkerText, true);
        if (button) button->SetInteractable(true);
        look(addWorkerDefaultSprite);
        addButtonIsAdd = false;
    } else {
        SetShown(addWorkerFreeText, true);
        SetShown(addWorkerText, false);
        addButtonIsAdd = true;
        look(addWorkerADDsprite);
    }
    // Comes last because a full ground overrides both other states. It also enables the button in
    // the advertisement state, where the branch above leaves that setting alone.
    const bool available = GroundIsAvailable();
    if (button) button->SetInteractable(available);
    if (!available) {
        SetShown(addWorkerFreeText, false);
        SetShown(addWorkerText, true);
        SetText(addWorkerText, "MAX");
    }
}

// Two filled merge platforms still give true, three give false. Other platforms do not count, and
// without a grid the count stays 0.
bool ButtonsManager::GroundIsAvailable() const {
    int occupied = 0;
    if (auto* grid = platformPositioners())
        for (const PlatformPositioner& p : *grid)
            if (p.isMergePlatform && p.isFull) ++occupied;
    return occupied < 3;
}

// Takes the first free merge platform in grid order and stops there, so one call places at most
// one worker. If none is free, nothing is created or saved.
void ButtonsManager::PlaceWorker() {
    auto* grid = platformPositioners();
    if (!grid) return;
    for (PlatformPositioner& p : *grid) {
        if (!p.isMergePlatform || p.isFull) continue;
        if (platform::SceneObject* tr = p.platformTr.Get())
            if (WorkerManager* workers = WorkerManager::Existing()) workers->CreateWorker(*tr, 0);
        // The worker holds its platform from now on: the layout goes to disk with the purchase, not
        // when its walk there ends, so that a quit in between keeps what was paid for.
        if (SpawnManager* spawner = SpawnManager::Existing()) spawner->SaveWorkers();
        return;
    }
}

// The price is the base, plus index times increment, plus the ratio times the sum 1 + 2 + ... +
// index, rounded down. With base 100, index 3, increment 20 and ratio 1.5 that is 100 + 60 + 1.5 x
// 6 = 169. Index 0 gives the base itself.
float ButtonsManager::CalculatePrice(int baseValue, int index, int increment, float expoRatio) {
    // In 64 bits, exact (index * (index + 1) is even) and without overflow for any stored counter.
    const int64_t i = index;
    const int64_t triangle = i * (i + 1) / 2;
    return std::floor(expoRatio * static_cast<float>(triangle) +
                      static_cast<float>(static_cast<int64_t>(baseValue) + i * increment));
}

void ButtonsManager::DoFixer(platform::Transform& tr) { tr.SetRotation(platform::Quaternion::Identity()); }

// With fixRotation the button is set upright once the shake ends, so that repeated presses cannot
// add up to a lasting tilt. A missing button is ignored.
void ButtonsManager::Shake(const platform::Ref<platform::Button>& button, bool fixRotation) {
    platform::Button* b = button.Get();
    if (!b) return;
    platform::Transform* tr = &b->transform();
    platform::Tween shake = platform::Tweens::ShakeRotation(*tr, 0.2f, 15.f, 10, 90.f, true);
    if (fixRotation) shake.OnComplete([tr] { DoFixer(*tr); });
}

// The stored price is a float and the balance an int, so a fraction would be cut off;
// CalculatePrice already returns whole numbers. Callers must charge before they store the next
// price, or the buyer would pay that one.
void ButtonsManager::Charge(float price) {
    if (UI::GamePanel* panel = Panel()) panel->OnMoneyChanged(-static_cast<int>(price), false, false);
}

void ButtonsManager::AddWorker() {
    // While the tutorial runs, the press counts only at its add-worker step. Clearing isAddWork
    // uses that step up, so a second press is ignored until the tutorial asks again.
    if (TutorialManager* tutorial = TutorialManager::Running()) {
        if (!tutorial->isAddWork) return;
        tutorial->AddWorkerHandClose();
        tutorial->isAddWork = false;
    }
    Shake(addWorkerButton, true);
    Haptic(HapticType::LightImpact);
    if (addButtonIsAdd) {
        // The reward arrives after this method has returned, perhaps after the shop is gone, so
        // the callback checks a reference. This path places a worker but leaves the counter, the
        // price and the balance alone.
        platform::Ref<ButtonsManager> self(this);
        RewardedAd::Show([self] {
            if (ButtonsManager* shop = self.Get()) {
                shop->PlaceWorker();
                shop->GroundCheck();
            }
        });
    } else {
        // Raised before the next price is worked out, because CalculatePrice must see the new
        // count. The charge below still uses the price in the store, the one that was on the
        // button.
        workerTriggerCount = Increment(workerTriggerCount);
        PlayerPrefs::SetInt(kWorkerCountKey, workerTriggerCount);
        Charge(PlayerPrefs::GetFloat(kAddWorkerPriceKey, 0.f));
        const float next = CalculatePrice(addWorkerUpgradeStartCount, workerTriggerCount, addWorkerIndexCount,
                                          addWorkerCrossCount);
        platform::Log::Info("price" + TextConversion::Of(next));
        PlayerPrefs::SetFloat(kAddWorkerPriceKey, next);
        SetText(addWorkerText, PriceLabel(next));
        PlaceWorker();
        // The layout is written first: a kill between the two writes leaves a worker not yet charged,
        // never one charged and missing.
        PlayerPrefs::Save();
    }
    // The money, the price and the free platforms may all have changed, so the button's state is
    // chosen again. In the advertisement case this runs before the reward, which is why the
    // callback makes its own check.
    GroundCheck();
}

// ---- the three upgrades ---------------------------------------------------------------------

void ButtonsManager::UpgradeIncomeText() {
    Haptic(HapticType::MediumImpact);
    // The counter is stored as it rises, so the level shown and the level on disk agree. Reprice
    // reads this counter, so it has to follow this call.
    PlayerPrefs::SetInt(kIncomeCountKey, incomeTriggerCount = Increment(incomeTriggerCount));
    SetText(textMeshsLvl[kIncome], LevelLabel(incomeTriggerCount));
    SetText(textMeshMoneyInc[kIncome], MultiplierLabel(incomeTriggerCount));
}

void ButtonsManager::UpgradeBaloonText() {
    Haptic(HapticType::MediumImpact);
    // BaloonLabel derives both numbers from the counter, so the labels are written after it has
    // risen.
    PlayerPrefs::SetInt(kBaloonCountKey, baloonLevelTriggerCount = Increment(baloonLevelTriggerCount));
    SetText(textMeshsLvl[kBaloonLevel], LevelLabel(baloonLevelTriggerCount));
    SetText(textMeshMoneyInc[kBaloonLevel], BaloonLabel(baloonLevelTriggerCount));
}

void ButtonsManager::UpgradeSpeedText() {
    Haptic(HapticType::MediumImpact);
    // Stores the level and redraws its labels; the faster spawning itself comes from
    // SpawnerSpeedUpgrade, which callers run beside this.
    PlayerPrefs::SetInt(kSpeedCountKey, speedUpgradeTriggerCount = Increment(speedUpgradeTriggerCount));
    SetText(textMeshsLvl[kSpeed], LevelLabel(speedUpgradeTriggerCount));
    SetText(textMeshMoneyInc[kSpeed], MultiplierLabel(speedUpgradeTriggerCount));
}

// Two stored values rise together: the income level under kIncomeKey and the shop's own counter
// behind the label and the price. Raising one alone would let them drift apart.
void ButtonsManager::ApplyIncome() {
    PlayerPrefs::SetInt(kIncomeKey, Increment(PlayerPrefs::GetInt(kIncomeKey, 0)));
    UpgradeIncomeText();
}

void ButtonsManager::ApplyBaloonLevel() {
    PlayerPrefs::SetInt(kBaloonIndexKey, Increment(PlayerPrefs::GetInt(kBaloonIndexKey, 0)));
    UpgradeBaloonText();  // "CBALOON" is stored before the spawner recomputes its cap from it
    ShapeChanged();
}

// Expects the counter to have risen already: with base 50, increment 10, ratio 2 and counter 1 the
// new price is 50 + 10 + 2 = 62.
void ButtonsManager::Reprice(Upgrade upgrade) {
    float next = 0;
    platform::Ref<platform::UiText>* label = nullptr;
    switch (upgrade) {
        case kIncome:
            next = CalculatePrice(incomeUpgradeStartCount, incomeTriggerCount, incomeIndexCount,
                                  incomeCrossCount);
            label = &incomeText;
            break;
        case kBaloonLevel:
            next = CalculatePrice(baloonLevelUpgradeStartCount, baloonLevelTriggerCount, baloonIndexCount,
                                  baloonCrossCount);
            label = &baloonText;
            break;
        case kSpeed:
            next = CalculatePrice(speedUpgradeStartCount, speedUpgradeTriggerCount, speedIndexCount,
                                  speedCrossCount);
            label = &speedText;
            break;
    }
    PlayerPrefs::SetFloat(PriceKey(upgrade), next);
    SetText(*label, PriceLabel(next));
    // Only ever disables the button. Enabling it again is left to OnControl, when the balance is
    // next reported.
    if (next > static_cast<float>(Balance()))
        if (platform::Button* b = upgradeButtons[upgrade].Get()) b->SetInteractable(false);
}

// The order is fixed: ApplyIncome raises the counter, Charge takes the price still in the store,
// and Reprice then overwrites it from the new counter. The balance is not tested here; OnControl
// and Reprice keep the button disabled while the money is short.
void ButtonsManager::UpgradeIncome() {
    Shake(upgradeButtons[kIncome], true);
    ApplyIncome();
    Charge(PlayerPrefs::GetFloat(kIncomePriceKey, 0.f));
    Reprice(kIncome);
}

// Same order as UpgradeIncome, so the charge is the price the player saw.
void ButtonsManager::UpgradeBaloonLevel() {
    Shake(upgradeButtons[kBaloonLevel], true);
    ApplyBaloonLevel();
    Charge(PlayerPrefs::GetFloat(kBaloonLevelPriceKey, 0.f));
    Reprice(kBaloonLevel);
}

void ButtonsManager::UpgradeSpeed() {
    Shake(upgradeButtons[kSpeed], true);
    SpawnerSpeedUpgrade();
    UpgradeSpeedText();
    // Must stay ahead of Reprice, which replaces the stored price.
    Charge(PlayerPrefs::GetFloat(kSpeedPriceKey, 0.f));
    Reprice(kSpeed);
}

// The counter rises but the stored price stays: the next money purchase charges the old price.
void ButtonsManager::AddIncome() {
    platform::Ref<ButtonsManager> self(this);
    RewardedAd::Show([self] {
        if (ButtonsManager* shop = self.Get()) {
            shop->Shake(shop->upgradeButtons[kIncome], true);
            shop->ApplyIncome();
        }
    });
}

// Grants the level as a purchase does, but without Charge and Reprice, as in AddIncome.
void ButtonsManager::ADDBaloonLevel() {
    platform::Ref<ButtonsManager> self(this);
    RewardedAd::Show([self] {
        if (ButtonsManager* shop = self.Get()) {
            shop->Shake(shop->upgradeButtons[kBaloonLevel], true);
            shop->ApplyBaloonLevel();
        }
    });
}

// Again without Charge or Reprice: the reward raises the counter and speeds up the spawner, while
// the price on the button stays.
void ButtonsManager::ADDSpeed() {
    platform::Ref<ButtonsManager> self(this);
    RewardedAd::Show([self] {
        if (ButtonsManager* shop = self.Get()) {
            shop->Shake(shop->upgradeButtons[kSpeed], true);
            shop->UpgradeSpeedText();
            SpawnerSpeedUpgrade();
        }
    });
}

// ---- the upgrade panel ----------------------------------------------------------------------

void ButtonsManager::UpgradePanel() {
    // During the tutorial the panel opens only at the buy-place step, and opening it there ends
    // the tutorial.
    if (TutorialManager* tutorial = TutorialManager::Running()) {
        if (!tutorial->isBuyPlace) return;
        tutorial->UpgradeHandClose();
        tutorial->isTutorial = false;
    }
    Shake(upgradePanelButton, true);
    isPanelsOpen = true;
    // Offers pause while the panel is open. CloseUpgradePanel resumes them, so the two calls must
    // stay paired.
    if (auto* popUp = PopUpAddController::Existing()) popUp->PausedPopUp();
    StopAllRoutinesExceptSell();
    panelRoutine_ = StartRoutine(UpgradePanelDellay());
}

void ButtonsManager::CloseUpgradePanel() {
    isPanelsOpen = false;
    if (auto* popUp = PopUpAddController::Existing()) popUp->ResumePopUp();
    // Hidden at once and not at the end of the animation, so the closing cannot be started twice.
    if (platform::Button* close = closeUpgradeButton.Get()) close->sceneObject().SetActive(false);
    StopAllRoutinesExceptSell();
    panelRoutine_ = StartRoutine(UpgradePanelClose());
}

// Stops the panel's own routine and nothing else. The sell cool-down must run on, because
// SellBaloonWaiter is what enables the sell button again; stopped halfway, it would leave the
// button dead.
void ButtonsManager::StopAllRoutinesExceptSell() {
    // An opening still running when the panel closes (or the other way round) would fight it.
    if (panelRoutine_) StopRoutine(panelRoutine_);
    panelRoutine_ = {};
}

// Brings in the background, then the buttons one by one, 0.1 s apart. With three buttons the close
// button appears after about 0.3 s, so the panel cannot be closed from it while it is still
// opening. A missing button is skipped without a wait.
platform::Routine ButtonsManager::UpgradePanelDellay() {
    if (platform::SceneObject* bg = backGroundUpgrade.Get()) {
        bg->SetActive(true);
        platform::Tweens::Scale(bg->transform(), platform::Vector3{1, 1, 1}, 0.3f);
    }
    for (auto& ref : upgradeButtons) {
        platform::Button* b = ref.Get();
        if (!b) continue;
        b->sceneObject().SetActive(true);
        // Set upright here because the Shake below is told not to do so when it ends.
        b->transform().SetLocalRotation(platform::Quaternion::Identity());
        platform::Tweens::Scale(b->transform(), platform::Vector3{1, 1, 1}, 0.2f);
        Shake(ref, false);
        co_await platform::WaitSeconds(0.1f);
    }
    if (platform::Button* close = closeUpgradeButton.Get()) close->sceneObject().SetActive(true);
}

// The background folds flat by its own tween while the buttons shrink in turn. The tween's
// completion hides the background, so that does not depend on this routine.
platform::Routine ButtonsManager::UpgradePanelClose() {
    if (platform::SceneObject* bg = backGroundUpgrade.Get()) {
        platform::Ref<platform::SceneObject> ref(bg);
        platform::Tweens::Scale(bg->transform(), platform::Vector3{1, 0, 1}, 0.2f).OnComplete([ref] {
            if (platform::SceneObject* o = ref.Get()) o->SetActive(false);  // CloseUpgradeBackground
        });
    }
    for (auto& ref : upgradeButtons) {
        platform::Button* b = ref.Get();
        if (!b) continue;
        platform::Tweens::Scale(b->transform(), platform::Vector3{0, 0, 0}, 0.1f);
        // As long as the shrinking itself, so a button is hidden once it has reached zero size.
        // The reference is read again afterwards, since the button may have been destroyed during
        // the wait.
        co_await platform::WaitSeconds(0.1f);
        if (platform::Button* still = ref.Get()) still->sceneObject().SetActive(false);
    }
}

// ---- selling --------------------------------------------------------------------------------

void ButtonsManager::SellBaloon() {
    // A tutorial sale is one made while the tutorial runs and its sell step is not done. It is
    // refused until the merge step has been reached; later sales in the same tutorial pass as
    // ordinary ones.
    TutorialManager* tutorial = TutorialManager::Running();
    const bool tutorialSale = tutorial && !tutorial->isSellBaloon;
    if (tutorialSale) {
        if (!tutorial->isMerge) return;
        tutorial->SellHandClose();
    }
    Shake(sellButton, false);
    // Disabled before the sale runs, so a further press cannot sell again during the cool-down
    // that starts on the next line.
    if (platform::Button* b = sellButton.Get()) b->SetInteractable(false);
    StartRoutine(SellBaloonWaiter());
    if (auto* spawner = SpawnManager::Existing()) spawner->CutBaloon();
    // After the sale has paid: the next step points at a platform its money opens.
    if (tutorialSale) {
        tutorial->UpgradePlatformHandOpen();
        tutorial->isSellBaloon = true;
    }
}

platform::Routine ButtonsManager::SellBaloonWaiter() {
    // The length is read from the current settings when the wait begins; a change made during the
    // wait applies to the next sale.
    co_await platform::WaitSeconds(Settings::GameSettings::Current().sellButtonCoolDown);
    if (platform::Button* b = sellButton.Get()) b->SetInteractable(true);
}

}  // namespace Game::Scripts
