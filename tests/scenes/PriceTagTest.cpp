// Shop prices read green while the balance covers them and grey when not; a hidden price hides its
// tag too.
#include <gtest/gtest.h>

#include "game/economy/GamePanel.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "scenes/BalloonScene.h"
#include "scenes/PriceTag.h"

namespace {

using namespace platform;

// Opens the balloon scene with stored values already in place, then presses the upgrade panel's
// button through its onClick. Both waits matter: the first lets the scene start before the button
// is looked up, the second lets the panel open before prices are read.
struct Shop {
    World w;
    Shop() {
        PreferenceStore& prefs = w.System<StorageSystem>().prefs();
        prefs.SetInt("Tutorial", 1);
        prefs.SetInt("Money", 150);
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        w.LoadScene("Balloon");
        w.StepSeconds(1);
        w.System<UiSystem>().FindWidget("UpgradePanelButton")->GetComponent<Button>()->onClick.Raise();
        w.StepSeconds(1);
    }
    // Any missing link (button, child or UiText) gives null, so a test can assert on the result
    // before using it.
    UiText* Price(const char* button, const char* text) {
        SceneObject* b = w.System<UiSystem>().FindWidget(button);
        SceneObject* t = b ? b->FindChild(text) : nullptr;
        return t ? t->GetComponent<UiText>() : nullptr;
    }
    // A tag under an inactive parent counts as not shown, and so does a missing tag. The button
    // itself must exist.
    bool TagShown(const char* button, const char* tag) {
        SceneObject* t = w.System<UiSystem>().FindWidget(button)->FindChild(tag);
        return t && t->activeInHierarchy();
    }
};

// Compares exactly and leaves alpha out, so only the hue and brightness of the text count.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(PriceTag, GreenWhenTheBalanceCoversThePriceGreyWhenNot) {
    Shop s;
    // The speed price equals the balance and must still read as affordable, so the comparison has
    // to include equality. Only the balloon, at 200, is beyond 150.
    struct Case {
        const char* button;
        bool affordable;  // with 150: worker 50, income 100, balloon 200, speed 150
    } cases[] = {{"AddWorkerButton", true},
                 {"IncomeUpgradeButton", true},
                 {"BaloonUpgradeButton", false},
                 {"SpeedUpgradeButton", true}};
    for (const Case& c : cases) {
        // The worker's price has its own child name. Wrapping in std::string compares the
        // characters, where == on two const char* would compare addresses.
        const char* text = std::string(c.button) == "AddWorkerButton" ? "AddWorkerText" : "Price";
        UiText* price = s.Price(c.button, text);
        ASSERT_NE(price, nullptr) << c.button;
        EXPECT_TRUE(Same(price->color, c.affordable ? scenes::kAffordable : scenes::kUnaffordable))
            << c.button;
    }

    // Short of every price: the worker is offered for an ad instead, its price and tag hidden.
    VorletGame::Managers::MenuManager::Instance()->GamePanel()->OnMoneyChanged(-140, false, false);
    s.w.StepSeconds(1);
    EXPECT_FALSE(s.Price("AddWorkerButton", "AddWorkerText")->sceneObject().activeInHierarchy());
    EXPECT_FALSE(s.TagShown("AddWorkerButton", "AddWorkerTextTag"));
    // A price that is too high but still on show only turns grey and keeps its tag. A tag goes
    // only when its price is hidden.
    EXPECT_TRUE(Same(s.Price("IncomeUpgradeButton", "Price")->color, scenes::kUnaffordable));
    EXPECT_TRUE(s.TagShown("IncomeUpgradeButton", "PriceTag"));
}

}  // namespace
