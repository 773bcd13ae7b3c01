// The wallet on the game panel: the start balance, a purchase with its pulse, the gold tally paid
// in one step after the label's flight, the not-ready notice, and the floating sale text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/balloons/BalloonTestSupport.h"
#include "game/economy/PoolingUIMoneyObject.h"
#include "platform/ui/RectTransform.h"

namespace balloon_test {
namespace {

// Drives a real panel and hub in a small world and reads the result back as label text, balance
// and stored prefs. The constructor fixes the order: storage opens, the balance is seeded, the
// panel's parts are wired, and one frame starts the wallet. From then on a test either changes the
// money directly through the panel or lets coins arrive. Coins add to the tally label, the last
// expected one sends the label flying, and the balance moves when the flight ends. The expected
// number of coins is the panel's ballCount, which the tests set themselves.
struct WalletRig {
    // Declared before the world and so destroyed after it: the folder object outlives the storage
    // system opened on its path.
    TempFolder folder;
    World w;
    VorletGame::Managers::MenuManager* menu =
        w.CreateObject("Menu")->AddComponent<VorletGame::Managers::MenuManager>();
    GamePanel* panel;
    CurrentLevelManager* hub;
    int moneyEvents = 0;

    explicit WalletRig(int storedMoney = -1) {
        w.System<StorageSystem>().Open(folder.Path());
        // A negative argument writes nothing, which keeps a missing key apart from a stored 0.
        if (storedMoney >= 0) PlayerPrefs::SetInt("Money", storedMoney);
        SceneObject* p = w.CreateObject("GamePanel");
        panel = p->AddComponent<GamePanel>();
        panel->moneyText = Child(*p, "MoneyText", {500, 1800, 0})->AddComponent<UiText>();
        panel->moneyCounterTr = Child(*p, "Counter");
        panel->textMoneyMoveable = Child(*p, "Tally", {500, 1000, 0})->AddComponent<UiText>();
        // The same object as the tally label, so the flight can be followed through this field.
        panel->textMoveableTr = panel->textMoneyMoveable->sceneObject().GetComponent<RectTransform>();
        panel->adIsNotReadyTextTr = Child(*p, "Notice");
        panel->adIsNotReadyTextTr->SetActive(false);
        menu->gamePanel = panel;
        hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
        // A template that builds nothing: the hub has a door to place, but no door parts join in.
        hub->doorObject = Template{"Door", [](SceneObject&) {}};
        // The handler keeps the rig's address, so a rig must stay where it was built. Starting the
        // wallet raises nothing here, which is why a test can expect exactly 1 after one purchase.
        hub->OnMoneyChangedAction.Subscribe(this, 0, [this] { ++moneyEvents; });
        w.Step(1);  // the hub's first frame starts the wallet
    }
    std::string Shown() const { return panel->moneyText->text; }
    std::string Tally() const { return panel->textMoneyMoveable->text; }
    // An arrived coin image, as a gold coin's image ends its flight.
    void CoinArrives() {
        SceneObject* o = w.CreateObject("MoneyImage");
        o->AddComponent<UI::PoolingUIMoneyObject>()->PlusMoney();
    }
};

struct StartCase {
    int stored;  // -1: nothing stored
    int balance;
};

class StartBalance : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartBalance, AStoredZeroCountsAsAbsent) {
    const StartCase c = GetParam();
    WalletRig rig(c.stored);
    EXPECT_EQ(rig.panel->moneyIndex, c.balance);
    EXPECT_EQ(rig.Shown(), "$" + std::to_string(c.balance));
    // The start balance is also written to storage, even when nothing was stored before.
    EXPECT_EQ(Pref("Money"), c.balance);
    EXPECT_FALSE(rig.panel->textMoneyMoveable->sceneObject().activeSelf());
}

// 0 and 1 mark the border: 0 gives the starting 250, while 1 is kept as a real balance.
INSTANTIATE_TEST_SUITE_P(Cases, StartBalance,
                         ::testing::Values(StartCase{-1, 250}, StartCase{0, 250}, StartCase{1, 1},
                                           StartCase{3000, 3000}));

TEST(Wallet, APurchaseOf40From300ShowsSavesAndPulses) {
    WalletRig rig(300);
    // With both flags false the amount goes straight into the balance, 300 - 40 = 260, with no
    // tally or flight between.
    rig.panel->OnMoneyChanged(-40, false, false);
    EXPECT_EQ(rig.panel->moneyIndex, 260);
    EXPECT_EQ(rig.Shown(), "$260");
    EXPECT_EQ(Pref("Money"), 260);
    EXPECT_EQ(rig.moneyEvents, 1);  // the price tags hear of it
    Transform& counter = rig.panel->moneyCounterTr->transform();
    float high = 0;
    // The peak falls somewhere inside the pulse, so the scale is sampled after each frame and the
    // largest value kept. Sampling can miss the exact top, hence the wider tolerance on 1.3 than
    // on the return to 1.
    for (int i = 0; i < 12; ++i) {  // 0.2 s
        rig.w.Step(1);
        high = std::max(high, counter.localScale().x);
    }
    EXPECT_NEAR(high, 1.3f, 0.02f);
    EXPECT_NEAR(counter.localScale().x, 1.f, 1e-4f);
}

TEST(Wallet, LaterMoneyOnlyGathersInTheTally) {
    WalletRig rig(300);
    rig.panel->OnLevelFinishBeforeAction();
    rig.panel->ballCount = 3;
    // With both flags true the 9 goes to the tally alone. The balance stays 300 and no money event
    // is raised, so nothing can be bought with money still on its way.
    rig.panel->OnMoneyChanged(9, true, true);
    EXPECT_EQ(rig.panel->moneyIndex, 300);
    EXPECT_EQ(rig.Tally(), "+$9");
    EXPECT_EQ(rig.moneyEvents, 0);
}

TEST(Wallet, FiveCoinsTallyThenPayAtOnceAfterTheLabelsFlight) {
    WalletRig rig(100);
    // An income of 2 makes a coin worth 7, against 5 with no income stored, as the single-coin
    // test below shows. Five coins then make 35.
    PlayerPrefs::SetInt("Income", 2);
    rig.panel->ballCount = 5;
    rig.panel->OnLevelFinishBeforeAction();
    EXPECT_TRUE(rig.panel->textMoneyMoveable->sceneObject().activeSelf());
    std::vector<std::string> tallies;
    for (int i = 0; i < 5; ++i) {
        rig.CoinArrives();
        tallies.push_back(rig.Tally());
        EXPECT_EQ(rig.panel->moneyIndex, 100);
    }
    EXPECT_EQ(tallies, (std::vector<std::string>{"+$7", "+$14", "+$21", "+$28", "+$35"}));
    // 0.95 s and then 1.05 s after the last coin bracket a flight of one second: the balance must
    // be untouched at the first and whole, 100 + 35, at the second.
    rig.w.StepSeconds(0.95);
    EXPECT_EQ(rig.panel->moneyIndex, 100);  // still flying to the counter
    rig.w.StepSeconds(0.1);
    EXPECT_EQ(rig.panel->moneyIndex, 135);
    EXPECT_EQ(Pref("Money"), 135);
    EXPECT_EQ(rig.Shown(), "$135");
    EXPECT_FALSE(rig.panel->textMoneyMoveable->sceneObject().activeSelf());
    // The label is left at the counter when it is hidden, so the next tally has to move it back
    // itself.
    const Vector3 counter = rig.panel->moneyText->transform().position();
    EXPECT_NEAR(Vector3::Distance(rig.panel->textMoveableTr->transform().position(), counter), 0.f, 1e-3f);
    // The next door's tally starts from the label's first place.
    rig.panel->OnLevelFinishBeforeAction();
    // 1000 is the height at which the rig placed the label; without the reset it would start from
    // the counter at 1800.
    EXPECT_NEAR(rig.panel->textMoveableTr->transform().position().y, 1000.f, 1e-3f);
    // The text is emptied too, or the next door would begin with the +$35 already paid.
    EXPECT_EQ(rig.Tally(), "");
}

TEST(Wallet, ATallyStillFlyingWhenThePanelGoesIsPaidOnceNotLost) {
    struct Case {
        double secondsBeforeQuit;
        int stored;
    } cases[] = {{0.5, 135}, {2.0, 135}};  // mid-flight, and after the payment (no second payment)
    for (const Case& c : cases) {
        WalletRig rig(100);
        PlayerPrefs::SetInt("Income", 2);
        rig.panel->ballCount = 5;
        rig.panel->OnLevelFinishBeforeAction();
        for (int i = 0; i < 5; ++i) rig.CoinArrives();
        rig.w.StepSeconds(c.secondsBeforeQuit);
        // Destroying the panel cuts the flight short. At 0.5 s the 35 is still owed and must be
        // paid on the way out; at 2 s it is already in the balance, and paying again would store
        // 170. The stored value is checked because the panel no longer exists.
        rig.w.DestroyNow(&rig.panel->sceneObject());
        EXPECT_EQ(Pref("Money"), c.stored) << c.secondsBeforeQuit;
    }
}

TEST(Wallet, WithOneOrNoCoinTheFirstArrivalFlies) {
    // With a count of 0 the single arrival is already more than was expected, and it must still
    // start the flight instead of leaving the 5 in the tally.
    for (int count : {0, 1}) {
        WalletRig rig(100);
        rig.panel->ballCount = count;
        rig.panel->OnLevelFinishBeforeAction();
        rig.CoinArrives();
        rig.w.StepSeconds(1.05);
        EXPECT_EQ(rig.panel->moneyIndex, 105) << count;
    }
}

TEST(Wallet, TwoNotReadyRequestsRestartTheNotice) {
    WalletRig rig;
    SceneObject& notice = *rig.panel->adIsNotReadyTextTr;
    rig.panel->AdIsNotLoadedText();
    EXPECT_TRUE(notice.activeSelf());
    // The notice lasts about half a second and grows from scale 0. The second request at 0.3 s
    // sets it back to 0. The first run would have ended 0.2 s later, so a notice still shown 0.45
    // s after the restart proves that the old run no longer hides it.
    rig.w.StepSeconds(0.3);
    EXPECT_GT(notice.transform().localScale().x, 0.3f);
    rig.panel->AdIsNotLoadedText();
    EXPECT_EQ(notice.transform().localScale().x, 0.f);
    rig.w.StepSeconds(0.45);
    EXPECT_TRUE(notice.activeSelf());  // 0.75 s after the first request
    rig.w.StepSeconds(0.1);
    EXPECT_FALSE(notice.activeSelf());
}

TEST(Wallet, TheSaleTextRisesAndReturnsToItsPool) {
    World w;
    SceneObject* o = w.CreateObject("TextMoney");
    o->transform().SetPosition({0, 2, -1});
    auto* text = o->AddComponent<TextMesh3D>();
    auto* money = o->AddComponent<UI::MoneyTextController>();
    money->amountText = text;
    money->ManuelStart(1206);
    EXPECT_EQ(text->text, "$1206");
    // The text lives for one second, bracketed by 0.95 s and 1.05 s; going back to the pool shows
    // as the object being inactive.
    w.StepSeconds(0.95);
    EXPECT_TRUE(o->activeSelf());
    w.StepSeconds(0.1);
    EXPECT_FALSE(o->activeSelf());
    const float rise = o->transform().position().y - 2;
    // The height gained is checked as a range, 0.3 to 1 above the starting 2, with a little slack
    // for float rounding.
    EXPECT_GE(rise, 0.3f - 1e-4f);
    EXPECT_LE(rise, 1.f + 1e-4f);
}

}  // namespace
}  // namespace balloon_test
