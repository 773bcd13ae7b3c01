// The shop: the price formula, seeding and labels, affordability, the add-worker button's cap and
// advertisement form, advertisement-paid upgrades, the balloon-level event order, the sell
// button's cool-down on game time and the tutorial's gates.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ShopRig.h"

namespace economy_test {
namespace {

// Exercises the shop against stored preferences and the money panel: each purchase charges the
// price already stored, raises that item's counter, and stores the next price worked out from the
// new counter. The formula is the floor of factor x n(n + 1) / 2 + start + n x step. Most tests
// set the balance, and where needed the preferences or occupied platforms, before Start, because
// Start reads them to seed prices, labels and button states. After that they call the shop's
// button methods directly and compare balance, preferences and labels, stepping the world only
// where an animation or the cool-down has to run.
TEST(ShopPrice, FormulaFloorsTheSumOfTheQuadraticAndLinearParts) {
    struct Case {
        int start, step;
        float factor;
        int n;
        float price;
    };
    // The last row goes beyond 32-bit whole numbers: 100000 x 100001 is about 10 billion, while an
    // int ends near 2.1 billion. The product therefore has to be worked out in a wider type.
    const std::vector<Case> cases = {
        {100, 50, 10, 1, 160},            // 10 x 1 + 150
        {100, 50, 10, 2, 230},            // 10 x 3 + 200
        {100, 50, 10, 3, 310},            // 10 x 6 + 250
        {10, 0, 2.5f, 1, 12},             // 12.5 floored
        {10, 0, 2.5f, 2, 17},             // 7.5 + 10 = 17.5
        {0, 0, 0.1f, 3, 0},               // 0.6 floored to 0
        {50, 40, 15, 10, 1275},           // 15 x 55 + 450
        {0, 1, 1, 100000, 5000150000.f},  // a counter far beyond play: no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonsManager::CalculatePrice(c.start, c.n, c.step, c.factor), c.price)
            << c.start << " " << c.step << " " << c.factor << " n=" << c.n;
}

TEST(ShopPrice, ThreePurchasesCharge100Then160Then230AndLeave310Stored) {
    ShopRig rig(10000);
    rig.Start();
    std::vector<int> charged;
    for (int i = 0; i < 3; ++i) {
        const int before = rig.panel->moneyIndex;
        rig.shop->UpgradeIncome();
        // The charge is read as the drop in the balance, so this checks what was taken and not
        // what the label promised.
        charged.push_back(before - rig.panel->moneyIndex);
    }
    // The first purchase costs the bare start price because the formula only sets the prices that
    // follow. Counters 1, 2 and 3 then give 160, 230 and 310, the last of which is stored but not
    // yet charged.
    EXPECT_EQ(charged, (std::vector<int>{100, 160, 230}));
    EXPECT_EQ(PlayerPrefs::GetFloat("incomePrice"), 310.f);
    EXPECT_EQ(rig.Text(rig.shop->incomeText), "$310");
    EXPECT_EQ(PlayerPrefs::GetInt("CINCOME"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Income"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 10000 - 490);
}

TEST(Shop, FirstStartSeedsEveryPriceAndShowsLevelOneLabels) {
    ShopRig rig;
    rig.Start();
    EXPECT_EQ(PlayerPrefs::GetFloat("addWorker"), 50.f);
    EXPECT_EQ(PlayerPrefs::GetFloat("incomePrice"), 100.f);
    EXPECT_EQ(PlayerPrefs::GetFloat("baloonLevelPrice"), 150.f);
    EXPECT_EQ(PlayerPrefs::GetFloat("speedUpgradePrice"), 120.f);
    // The label is the counter plus one, so a counter of 0 reads as level 1.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.Text(rig.shop->textMeshsLvl[i]), "LVL1");
    EXPECT_EQ(rig.Text(rig.shop->textMeshMoneyInc[ButtonsManager::kIncome]), "1x > 1.1x");
    EXPECT_EQ(rig.Text(rig.shop->textMeshMoneyInc[ButtonsManager::kSpeed]), "1x > 1.1x");
    EXPECT_EQ(rig.Text(rig.shop->textMeshMoneyInc[ButtonsManager::kBaloonLevel]),
              "200 > 400");  // the shipped cap line
    EXPECT_EQ(rig.Text(rig.shop->addWorkerText), "$50");
    EXPECT_EQ(rig.Text(rig.shop->baloonText), "$150");
    // The upgrade buttons wait, hidden, for the panel to open.
    for (auto& b : rig.shop->upgradeButtons) EXPECT_FALSE(b->sceneObject().activeSelf());
}

TEST(Shop, StoredPricesAndCountersSurviveARestart) {
    ShopRig rig;
    // The preferences are written before Start, which must keep values it finds there. 999 is an
    // arbitrary stored price, so the label also shows that Start does not work the price out again
    // from the counter.
    PlayerPrefs::SetFloat("speedUpgradePrice", 999.f);
    PlayerPrefs::SetInt("CSPEED", 12);
    rig.Start();
    EXPECT_EQ(PlayerPrefs::GetFloat("speedUpgradePrice"), 999.f);
    EXPECT_EQ(rig.Text(rig.shop->speedText), "$999");
    EXPECT_EQ(rig.Text(rig.shop->textMeshsLvl[ButtonsManager::kSpeed]), "LVL13");
    // Each speed level adds a tenth: counter 12 gives 1 + 1.2 = 2.2 now and 2.3 after the next
    // upgrade.
    EXPECT_EQ(rig.Text(rig.shop->textMeshMoneyInc[ButtonsManager::kSpeed]), "2.2x > 2.3x");
}

TEST(Shop, ADamagedStoredPriceIsReplacedByTheStartPrice) {
    // The three values need different handling: a test for negative prices catches -40 but not
    // infinity, and NaN makes every ordering comparison false.
    for (float bad :
         {-40.f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        ShopRig rig(1000);
        PlayerPrefs::SetFloat("incomePrice", bad);
        rig.Start();
        EXPECT_EQ(PlayerPrefs::GetFloat("incomePrice"), 100.f) << bad;
        // Buying once shows that the repaired price is the one charged: 1000 - 100 = 900.
        rig.shop->UpgradeIncome();
        EXPECT_EQ(rig.panel->moneyIndex, 900) << bad;
    }
}

TEST(Shop, BalanceEqualToAPriceAffordsIt) {
    struct Case {
        int money;
        bool incomeBuyable, addWorkerBought;
    };
    // The start prices are 100 for income and 50 for a worker. The pairs 100 and 99, and 50 and
    // 49, stand on both sides of each limit, so a strict comparison in place of "at least" would
    // fail here.
    for (Case c :
         {Case{100, true, true}, Case{99, false, true}, Case{49, false, false}, Case{50, false, true}}) {
        ShopRig rig(c.money);
        rig.Start();
        EXPECT_EQ(rig.shop->upgradeButtons[ButtonsManager::kIncome]->interactable(), c.incomeBuyable)
            << c.money;
        // addButtonIsAdd is true while the button offers the advertisement form. That happens when
        // the worker's price is above the balance, and the price label then gives way to the free
        // label.
        EXPECT_EQ(rig.shop->addButtonIsAdd, !c.addWorkerBought) << c.money;
        EXPECT_EQ(rig.Shown(rig.shop->addWorkerText), c.addWorkerBought) << c.money;
        EXPECT_EQ(rig.Shown(rig.shop->addWorkerFreeText), !c.addWorkerBought) << c.money;
        // The button can be pressed in both forms, because a player who is short of money can
        // still take the advertisement.
        EXPECT_TRUE(rig.shop->addWorkerButton->interactable()) << c.money;
    }
}

TEST(Shop, ThreeOccupiedMergePlatformsCapTheAddWorkerButtonWhateverTheBalance) {
    struct Case {
        int money, occupied;
        bool cap;
    };
    // A balance of 10 is below the worker's price of 50 and would normally bring up the
    // advertisement form. With three platforms occupied the cap takes precedence over that too.
    for (Case c : {Case{10, 3, true}, Case{100000, 3, true}, Case{100000, 2, false}, Case{10, 2, false}}) {
        ShopRig rig(c.money);
        rig.Occupy(c.occupied);
        rig.Start();
        EXPECT_EQ(rig.shop->addWorkerButton->interactable(), !c.cap) << c.money << " " << c.occupied;
        EXPECT_EQ(rig.Text(rig.shop->addWorkerText) == "MAX", c.cap) << c.money << " " << c.occupied;
        // Read this as "if capped, the label is shown"; without the cap it passes whatever the
        // label does.
        EXPECT_TRUE(rig.Shown(rig.shop->addWorkerText) || !c.cap);
        EXPECT_FALSE(rig.Shown(rig.shop->addWorkerFreeText) && c.cap);
        // A change of money keeps the cap's label.
        rig.panel->OnMoneyChanged(5, false, false);
        EXPECT_EQ(rig.Text(rig.shop->addWorkerText) == "MAX", c.cap);
    }
}

TEST(Shop, AddWorkerChargesTheStoredPriceAndPricesTheNextFromTheCounter) {
    ShopRig rig(250);
    rig.Start();
    rig.shop->AddWorker();
    EXPECT_EQ(rig.panel->moneyIndex, 200);
    EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), 1);
    // One purchase sets the counter to 1, and the next price is worked out from it with start 50,
    // step 40 and factor 15.
    EXPECT_EQ(PlayerPrefs::GetFloat("addWorker"), 105.f);  // 15 x 1 + 50 + 40
    EXPECT_EQ(rig.Text(rig.shop->addWorkerText), "$105");
}

TEST(Shop, AddWorkerAboveTheBalanceBecomesAFreeOfferThatChargesNothing) {
    ShopRig rig(30);
    rig.Start();
    ASSERT_TRUE(rig.shop->addButtonIsAdd);
    // With 30 against a price of 50 this tap takes the advertisement branch. Balance, counter and
    // stored price must all stay as they were.
    rig.shop->AddWorker();
    EXPECT_EQ(rig.panel->moneyIndex, 30);
    EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("addWorker"), 50.f);
}

TEST(Shop, AdvertisementPaidUpgradesRaiseTheLevelButNotThePrice) {
    ShopRig rig(20);
    rig.Start();
    // These three are the advertisement-paid counterparts of the purchase methods. They raise the
    // counters and the values the game reads, but leave the stored prices alone.
    rig.shop->AddIncome();
    rig.shop->ADDBaloonLevel();
    rig.shop->ADDSpeed();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.Text(rig.shop->textMeshsLvl[i]), "LVL2");
    EXPECT_EQ(rig.Text(rig.shop->incomeText), "$100");
    EXPECT_EQ(rig.Text(rig.shop->baloonText), "$150");
    EXPECT_EQ(rig.Text(rig.shop->speedText), "$120");
    EXPECT_EQ(PlayerPrefs::GetInt("Income"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("BaloonIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CSPEED"), 1);
    // The next money purchase charges the old price and then prices from the higher counter.
    rig.panel->OnMoneyChanged(1000, false, false);
    rig.shop->UpgradeIncome();
    // 20 + 1000 makes 1020, and the purchase takes the old stored 100. The price of 160 for n = 1
    // is skipped: the counter goes from 1 to 2 and the next price is 10 x 3 + 100 + 100 = 230.
    EXPECT_EQ(rig.panel->moneyIndex, 1020 - 100);
    EXPECT_EQ(PlayerPrefs::GetFloat("incomePrice"), 230.f);  // n = 2
}

TEST(Shop, BalloonLevelPurchaseStoresTheCounterBeforeTheShapeEvent) {
    ShopRig rig(1000);
    rig.Start();
    std::vector<int> seen;
    rig.hub->OnBaloonShapeChangedAction.Subscribe(&rig, 0, [&seen] {
        // Both stored numbers are packed into one value at the moment the event fires: tens for
        // CBALOON, units for BaloonIndex. An event raised before either was written would not give
        // 11 and then 22.
        seen.push_back(PlayerPrefs::GetInt("CBALOON") * 10 + PlayerPrefs::GetInt("BaloonIndex"));
    });
    rig.shop->UpgradeBaloonLevel();
    rig.shop->ADDBaloonLevel();
    EXPECT_EQ(seen, (std::vector<int>{11, 22}));
    // The cap line moves by 200 a level: with the counter at 2 it shows 3 x 200 and 4 x 200.
    EXPECT_EQ(rig.Text(rig.shop->textMeshMoneyInc[ButtonsManager::kBaloonLevel]), "600 > 800");
}

TEST(Shop, AnUnaffordableNewPriceDisablesItsButton) {
    // 260 - 100 leaves 160, exactly the price for n = 1, so the button stays on. The second
    // purchase brings the balance to 0, below the price for n = 2, and turns it off.
    ShopRig rig(260);
    rig.Start();
    ASSERT_TRUE(rig.shop->upgradeButtons[ButtonsManager::kIncome]->interactable());
    rig.shop->UpgradeIncome();  // 160 left, the next costs 160
    EXPECT_TRUE(rig.shop->upgradeButtons[ButtonsManager::kIncome]->interactable());
    rig.shop->UpgradeIncome();  // nothing left, the next costs 310
    EXPECT_FALSE(rig.shop->upgradeButtons[ButtonsManager::kIncome]->interactable());
}

TEST(Shop, SellCoolDownRunsOnGameTimeOnly) {
    ShopRig rig;
    rig.Start();
    rig.shop->SellBaloon();
    Button* sell = rig.shop->sellButton.Get();
    EXPECT_FALSE(sell->interactable());
    rig.w.StepSeconds(4.9);
    EXPECT_FALSE(sell->interactable());
    rig.w.SetTimeScale(0);
    // These 30 s pass at time scale 0 and must not count. Only 4.9 s of game time have gone by,
    // and the 0.2 s after the scale is restored take it past the end of the wait.
    rig.w.StepSeconds(30);
    EXPECT_FALSE(sell->interactable());
    rig.w.SetTimeScale(1);
    rig.w.StepSeconds(0.2);
    EXPECT_TRUE(sell->interactable());
}

TEST(Shop, UpgradePanelOpensItsButtonsThenTheCloseButtonAndClosesThemAgain) {
    ShopRig rig;
    rig.Start();
    rig.shop->UpgradePanel();
    EXPECT_TRUE(rig.shop->isPanelsOpen);
    // The close button is still hidden straight after the call and appears only once the upgrade
    // buttons have had time to open.
    EXPECT_FALSE(rig.shop->closeUpgradeButton->sceneObject().activeSelf());
    rig.w.StepSeconds(0.5);
    for (auto& b : rig.shop->upgradeButtons) {
        EXPECT_TRUE(b->sceneObject().activeSelf());
        EXPECT_NEAR(b->transform().localScale().x, 1, 1e-4);
    }
    EXPECT_TRUE(rig.shop->closeUpgradeButton->sceneObject().activeSelf());
    rig.shop->CloseUpgradePanel();
    EXPECT_FALSE(rig.shop->isPanelsOpen);
    // Closing works the other way round: the close button goes at once, while the upgrade buttons
    // are checked only after half a second.
    EXPECT_FALSE(rig.shop->closeUpgradeButton->sceneObject().activeSelf());
    rig.w.StepSeconds(0.5);
    for (auto& b : rig.shop->upgradeButtons) EXPECT_FALSE(b->sceneObject().activeSelf());
    EXPECT_FALSE(rig.shop->backGroundUpgrade->activeSelf());
}

TEST(ShopTutorialGates, TapsOutsideTheirStepAreIgnored) {
    ShopRig rig(1000);
    // The tutorial has to be in the scene before Start for its gates to apply to the taps below.
    auto* tutorial = rig.w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
    rig.Start();
    ASSERT_TRUE(tutorial->isTutorial);
    ASSERT_TRUE(tutorial->isAddWork);

    rig.shop->UpgradePanel();  // before the platform step
    EXPECT_FALSE(rig.shop->isPanelsOpen);
    rig.shop->SellBaloon();  // before the merge
    // A refused sale must not start the cool-down, so the button can still be pressed.
    EXPECT_TRUE(rig.shop->sellButton->interactable());

    rig.shop->AddWorker();  // its step: accepted, and the step is over
    EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), 1);
    EXPECT_FALSE(tutorial->isAddWork);
    // 950 is left and the next worker costs 105, so it is the gate that refuses this tap and not
    // the balance.
    rig.shop->AddWorker();  // out of step
    EXPECT_EQ(PlayerPrefs::GetInt("CWORKER"), 1);

    // The flag is set by hand in place of a real merge, which this test does not play.
    tutorial->isMerge = true;
    rig.shop->SellBaloon();
    EXPECT_TRUE(tutorial->isSellBaloon);
    EXPECT_FALSE(rig.shop->sellButton->interactable());

    tutorial->isBuyPlace = true;
    rig.shop->UpgradePanel();
    EXPECT_TRUE(rig.shop->isPanelsOpen);
    // Opening the panel is the step that ends the tutorial.
    EXPECT_FALSE(tutorial->isTutorial);
    // The text object may be absent, and then this passes; if there is one, it must be hidden.
    EXPECT_FALSE(tutorial->tutorialTextObject.Get() && tutorial->tutorialTextObject->activeSelf());
}

}  // namespace
}  // namespace economy_test
