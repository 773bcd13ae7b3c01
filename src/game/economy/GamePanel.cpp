// The wallet half of the HUD: every change of money saves "Money", redraws and pulses the
// counter, tells the hub and lets the shop re-check its offers; gold coins gather in a tally
// that is paid in one step once the last coin of a door has arrived.
#include "game/economy/GamePanel.h"

#include <algorithm>
#include <charconv>
#include <locale>

#include "framework/utilities/TextConversion.h"
#include "game/economy/ButtonsManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"
#include "runner/CollectibleManager.h"

namespace Game::Scripts::UI {

namespace {

constexpr const char* kMoneyKey = "Money";
constexpr int kStartMoney = 250;

// The shop works from the balance passed here, so call this after moneyIndex has its new value.
// Without a shop it does nothing.
void AskShop(int money) {
    if (ButtonsManager* shop = ButtonsManager::Existing()) shop->OnControl(static_cast<float>(money));
}

}  // namespace

void GamePanel::UpdateCollectibleBar() {
    auto* t = collectibleBarText.Get();
    if (!t) return;
    const float amount = Play::CollectibleManager::Instance()->GetCollectibleType1Amount();
    char buf[32];
    // to_chars writes no terminator, so the string is built from the range up to end. It ignores
    // the locale, and 12.0 comes out as "12".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    t->text = ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The balance has to be loaded, and the start money saved, before leftover gold is paid, because
// PayPendingGold adds to the stored "Money". With nothing stored and 120 pending, the wallet opens
// at 370, and only then are the label and the shop updated.
void GamePanel::ManuelStart() {
    started = true;
    // MoveMoney flies the tally away from this spot, and OnLevelFinishBeforeAction puts it back
    // here for the next door.
    if (platform::RectTransform* tally = textMoveableTr.Get())
        v3StartMoveMoneyPos = tally->transform().position();
    if (platform::UiText* tally = textMoneyMoveable.Get()) tally->sceneObject().SetActive(false);
    moneyIndex = platform::PlayerPrefs::GetInt(kMoneyKey, 0);
    if (moneyIndex == 0) {  // a stored 0 counts as absent
        moneyIndex = kStartMoney;
        platform::PlayerPrefs::SetInt(kMoneyKey, kStartMoney);
    }
    PayPendingGold("the game ended before it landed");
    if (platform::UiText* t = moneyText.Get()) t->text = "$" + std::to_string(moneyIndex);
    AskShop(moneyIndex);
}

// The two flags act separately: isGold adds the amount to the tally, while isLaterMoney leaves the
// wallet alone. A coin with both set is paid only when PlusMoney runs.
void GamePanel::OnMoneyChanged(int moneyPlus, bool isLaterMoney, bool isGold) {
    if (isGold) {
        // Summed in double, so the addition cannot overflow int before it is clamped.
        temporaryMoney = platform::Mathf::ClampToInt(static_cast<double>(temporaryMoney) + moneyPlus);
        tallyPending_ = true;
        if (platform::UiText* t = textMoneyMoveable.Get())
            // "+$900" reads as money gained; "$+900" did not.
            t->text = "+$" + VorletGame::Utilities::Extensions::TextConversion::Format(
                                 temporaryMoney, "F0", std::locale::classic());
        // Counted before StorePendingGold runs, otherwise this coin would be both in the tally and
        // among those still to come.
        ++goldBallControl;
        StorePendingGold(moneyPlus);
        if (goldBallControl >= ballCount) {
            // The shake can stop at any size, so the scale is reset before the flight.
            // temporaryMoney keeps its value, as PlusMoney reads it on arrival.
            shakeTween.Kill();
            if (platform::RectTransform* tr = textMoveableTr.Get()) tr->transform().SetLocalScale({1, 1, 1});
            MoveMoney();
            goldBallControl = 0;
        }
    }
    if (isLaterMoney) return;
    moneyIndex = platform::Mathf::ClampToInt(static_cast<double>(moneyIndex) + moneyPlus);
    platform::PlayerPrefs::SetInt(kMoneyKey, moneyIndex);
    if (platform::UiText* t = moneyText.Get()) t->text = "$" + std::to_string(moneyIndex);
    AskShop(moneyIndex);
    MoneyBarAnimStart();
}

// First half of the pulse: grow to 1.3, then MoneyBarAnimFinish shrinks it back to 1. The hub is
// told first, so it hears of the change even when there is no counter to animate.
void GamePanel::MoneyBarAnimStart() {
    moneyAnimStartTween.Kill();
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing()) hub->OnMoneyChanged();
    platform::SceneObject* counter = moneyCounterTr.Get();
    if (!counter) return;
    platform::Ref<GamePanel> self(this);
    moneyAnimStartTween = platform::Tweens::Scale(counter->transform(), 1.3f, 0.1f).OnComplete([self] {
        if (GamePanel* p = self.Get()) p->MoneyBarAnimFinish();
    });
}

void GamePanel::MoneyBarAnimFinish() {
    moneyAnimFinishTween.Kill();
    if (platform::SceneObject* counter = moneyCounterTr.Get())
        moneyAnimFinishTween = platform::Tweens::Scale(counter->transform(), 1.f, 0.1f);
}

// The pending key holds a single amount, so the previous door's gold must be settled before the
// new debt is written over it. The tally and coin count restart from zero afterwards.
void GamePanel::OnLevelFinishBeforeAction() {
    // A tally of the door before still on its way is paid now rather than dropped.
    if (tallyPending_ || platform::PlayerPrefs::GetInt(kPendingGoldKey, 0) > 0) {
        PayPendingGold("the next door broke first");
        tallyPending_ = false;
    }
    temporaryMoney = 0;
    goldBallControl = 0;
    // Every coin poured is owed from this moment on, each worth what a coin pays now.
    const auto* hub = CurrentLevelManager::Existing();
    // With a multiplier of 2, a stored "Income" of 3 and 10 coins, the debt is 2 * (3 + 5) * 10 =
    // 160.
    const double coin = static_cast<double>(hub ? hub->incomeMultiplierIndex : 1) *
                        (static_cast<double>(platform::PlayerPrefs::GetInt("Income", 0)) + 5.0);
    const int owed = platform::Mathf::ClampToInt(coin * std::max(ballCount, 0));
    if (owed > 0) {
        platform::PlayerPrefs::SetInt(kPendingGoldKey, owed);
        tallyPending_ = true;
    }
    if (platform::UiText* t = textMoneyMoveable.Get()) {
        t->sceneObject().SetActive(true);
        t->text.clear();
    }
    platform::RectTransform* tr = textMoveableTr.Get();
    if (!tr) return;
    tr->transform().SetPosition(v3StartMoveMoneyPos);
    shakeTween.Kill();
    shakeTween = platform::Tweens::ShakeScale(tr->transform(), 1.f, 0.2f, 1, 90.f, true).SetLoops(-1);
}

// Payment waits for the flight to end. Without a tally object it happens at once; without a
// counter the tally "flies" to its own position, so the one-second delay remains.
void GamePanel::MoveMoney() {
    platform::RectTransform* tr = textMoveableTr.Get();
    platform::UiText* counter = moneyText.Get();
    if (!tr) {
        PlusMoney();
        return;
    }
    const platform::Vector3 to = counter ? counter->transform().position() : tr->transform().position();
    platform::Ref<GamePanel> self(this);
    platform::Tweens::Move(tr->transform(), to, 1.f).OnComplete([self] {
        if (GamePanel* p = self.Get()) p->PlusMoney();
    });
}

// Tearing the panel down can cut off coins or the tally's flight, so whatever is still owed goes
// into the wallet here and is saved at once. The null reason only skips the log line.
void GamePanel::OnDestroyed() {
    if (!tallyPending_ && platform::PlayerPrefs::GetInt(kPendingGoldKey, 0) <= 0) return;
    tallyPending_ = false;
    PayPendingGold(nullptr);
    platform::PlayerPrefs::Save();
}

// For 10 coins of 15, the third landing stores 45 + 15 * 7 = 150, so the stored debt stays at the
// door's full worth while coins arrive.
void GamePanel::StorePendingGold(int coinValue) {
    // Landed so far, plus the coins still to come at this coin's value.
    const int toCome = std::max(ballCount - goldBallControl, 0);
    platform::PlayerPrefs::SetInt(kPendingGoldKey,
                                  platform::Mathf::ClampToInt(static_cast<double>(temporaryMoney) +
                                                              static_cast<double>(coinValue) * toCome));
}

// Removing the key before crediting means a second call pays nothing. A stored amount of zero or
// less is dropped without touching the wallet.
void GamePanel::PayPendingGold(const char* why) {
    const int owed = platform::PlayerPrefs::GetInt(kPendingGoldKey, 0);
    if (!platform::PlayerPrefs::HasKey(kPendingGoldKey)) return;
    platform::PlayerPrefs::DeleteKey(kPendingGoldKey);
    if (owed <= 0) return;
    // The stored balance is the base, with the field used only when "Money" has never been saved.
    const int base = platform::PlayerPrefs::GetInt(kMoneyKey, moneyIndex);
    moneyIndex = platform::Mathf::ClampToInt(static_cast<double>(base) + owed);
    // In the same frame as the key's removal: the two land in one write.
    platform::PlayerPrefs::SetInt(kMoneyKey, moneyIndex);
    if (platform::UiText* t = moneyText.Get()) t->text = "$" + std::to_string(moneyIndex);
    if (why) platform::Log::Info("Wallet: paid " + std::to_string(owed) + " of a door's gold (" + why + ")");
}

// Credits the tally itself, not the stored debt, so the key has to go too or PayPendingGold would
// pay the same gold again.
void GamePanel::PlusMoney() {
    tallyPending_ = false;
    moneyIndex = platform::Mathf::ClampToInt(static_cast<double>(moneyIndex) + temporaryMoney);
    platform::PlayerPrefs::SetInt(kMoneyKey, moneyIndex);
    platform::PlayerPrefs::DeleteKey(kPendingGoldKey);  // paid: written with "Money" in one go
    if (platform::UiText* t = moneyText.Get()) t->text = "$" + std::to_string(moneyIndex);
    MoneyBarAnimStart();
    AskShop(moneyIndex);
    if (platform::UiText* t = textMoneyMoveable.Get()) t->sceneObject().SetActive(false);
}

// The notice grows from nothing in half a second and is hidden as soon as it reaches full size.
// Killing the earlier tween keeps its completion from hiding a notice that has just been
// restarted.
void GamePanel::AdIsNotLoadedText() {
    adIsNotLoadedScaleTween.Kill();
    platform::SceneObject* notice = adIsNotReadyTextTr.Get();
    if (!notice) return;
    notice->SetActive(true);
    notice->transform().SetLocalScale({0, 0, 0});
    platform::Ref<GamePanel> self(this);
    adIsNotLoadedScaleTween = platform::Tweens::Scale(notice->transform(), 1.f, 0.5f).OnComplete([self] {
        if (GamePanel* p = self.Get()) p->AdTextSetActiveCloser();
    });
}

void GamePanel::AdTextSetActiveCloser() {
    if (platform::SceneObject* notice = adIsNotReadyTextTr.Get()) notice->SetActive(false);
}

}  // namespace Game::Scripts::UI
