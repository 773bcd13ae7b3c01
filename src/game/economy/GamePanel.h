// The in-game HUD panel. It reports its settings and developer buttons to its listener and shows
// the level number and progress; its developer-only object shows only on developer devices.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/managers/FeedbackManager.h"
#include "platform/math/Vector3.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/services/DeviceInfo.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "runner/CollectibleItem.h"
#include "ui/LevelProgressBar.h"
#include "ui/Panel.h"

namespace Game::Scripts::UI {

class GamePanel : public Panel, public Play::ICollectibleBar {
public:
    IGamePanel* listener = nullptr;
    platform::Ref<platform::SceneObject> settingsButton;
    platform::Ref<platform::UiText> levelIndexText;
    platform::Ref<LevelProgressBar> levelProgressBar;
    platform::Ref<platform::UiText> collectibleBarText;  // the runner template's collected items
    platform::Ref<platform::SceneObject> deviceTest;     // developer-only: the developer button
    float progress = 0;
    std::string levelText;
    int levelNumber = 0;
    bool started = false;
    // The wallet: the balance, the counter and its pulse, the gold tally and the notices.
    platform::Ref<platform::UiText> moneyText;
    int moneyIndex = 0;
    int ballCount = 0;
    platform::Ref<platform::UiText> textMoneyMoveable;
    platform::Ref<platform::RectTransform> textMoveableTr;
    platform::Ref<platform::SceneObject> moneyCounterTr;
    platform::Ref<platform::SceneObject> adIsNotReadyTextTr;
    platform::Ref<platform::SceneObject> tapToSpeedTextObj;
    int coinIndex = 0;
    int temporaryMoney = 0;
    int goldBallControl = 0;
    platform::Vector3 v3StartMoveMoneyPos;
    platform::Tween shakeTween, moneyAnimStartTween, moneyAnimFinishTween, adIsNotLoadedScaleTween;

    // Loads the balance (a stored 0 becomes 250) and prepares the tally label.
    void ManuelStart();
    // The one entry point for changing money; (amount, true, true) only adds to the gold tally.
    void OnMoneyChanged(int moneyPlus, bool isLaterMoney, bool isGold);
    // A door broke: a new gold tally starts.
    void OnLevelFinishBeforeAction();
    void AdIsNotLoadedText();
    void AdTextSetActiveCloser();
    void MoneyBarAnimStart();
    void MoneyBarAnimFinish();
    void MoveMoney();
    void PlusMoney();
    void UpdateProgressBar(float percentage) {
        progress = percentage;
        if (auto* bar = levelProgressBar.Get()) bar->UpdateProgressBar(percentage);
    }
    void DisplaySettingsButton(bool show) {
        if (auto* b = settingsButton.Get()) b->SetActive(show);
    }
    void UpdateLevelIndex(const std::string& text, int number) {
        levelText = text;
        levelNumber = number;
        if (auto* t = levelIndexText.Get()) t->text = text;
        if (auto* bar = levelProgressBar.Get()) bar->UpdateLevelIndex(number);
    }
    void SettingsButtonTapped() {
        if (listener) listener->GamePanelSettingsButtonTapped(this);
        VorletGame::Managers::FeedbackManager::Instance()->PlaySound();
    }
    // Bound in the scene: one more collected coin on the collectible bar.
    void OnCoinCollect() {
        ++coinIndex;
        if (auto* t = collectibleBarText.Get()) t->text = std::to_string(coinIndex);
    }
    // The amount of the runner's first collectible type on the collectible bar, as a float in
    // the invariant culture's shortest form ("12", "2.5").
    void UpdateCollectibleBar() override;
    void EditorButtonTapped() {
        if (listener) listener->GamePanelEditorButtonTapped(this);
    }
    // Shows deviceTest exactly when this device's unique id is listed.
    void CheckSpecificDevice(const std::vector<std::string>& deviceUniqueIds) {
        const std::string id = platform::DeviceInfo::UniqueId();
        const bool listed =
            std::find(deviceUniqueIds.begin(), deviceUniqueIds.end(), id) != deviceUniqueIds.end();
        if (auto* o = deviceTest.Get()) o->SetActive(listed);
    }

protected:
    void OnFirstFrame() override {
        Panel::OnFirstFrame();
        CheckSpecificDevice(world().System<platform::DeploymentSystem>().settings().deviceUniqueIds);
    }
    // A tally still on its way to the counter when the panel goes (quit, scene load) is paid now,
    // coins still falling included: the door that poured it has already moved on.
    void OnDestroyed() override;

public:
    // The gold of a broken door not yet paid into "Money": its landed coins plus those still falling,
    // saved with the break itself, so that a quit or a kill in between loses none of it.
    static constexpr const char* kPendingGoldKey = "PendingGold";

private:
    void PayPendingGold(const char* why);
    void StorePendingGold(int coinValue);

    bool tallyPending_ = false;
};

}  // namespace Game::Scripts::UI
