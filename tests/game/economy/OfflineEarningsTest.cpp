// Coming back after a pause: the panel shows what the time away earned at the saved rate, capped,
// nothing for a short pause or a clock gone backwards; COLLECT pays it, an advertisement watched to
// its end pays it twice; the quit moment is written again at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EconomySceneSupport.h"
#include "game/balloons/BalloonTestSupport.h"
#include "game/economy/OfferHold.h"
#include "game/economy/OfflineEarnings.h"
#include "game/economy/PopUpAddController.h"
#include "levels/GameSettings.h"
#include "platform/core/WallClock.h"

namespace economy_test {
namespace {

using Game::Scripts::OfflineEarnings;

constexpr double kNow = 1'800'000'000;  // the pinned wall clock at the start

struct Comeback {
    balloon_test::TempFolder folder;
    World w;
    Comeback(double away, float rate) {
        w.System<StorageSystem>().Open(folder.Path());
        ConfigureAds(w, 1, 0.2f);
        PreferenceStore& prefs = w.System<StorageSystem>().prefs();
        prefs.SetInt("Tutorial", 1);
        prefs.SetInt("Money", 1000);
        prefs.SetString(OfflineEarnings::kQuitTimeKey, std::to_string(kNow - away));
        prefs.SetFloat(OfflineEarnings::kRateKey, rate);
        w.System<WallClock>().Pin(kNow);
    }
    void Start() { LoadBalloonScene(w); }
    int Money() { return VorletGame::Managers::MenuManager::Instance()->GamePanel()->moneyIndex; }
};

struct AwayCase {
    const char* name;
    double away;
    float rate;
    bool settingOn;
    int pending;
};

class Away : public ::testing::TestWithParam<AwayCase> {};

TEST_P(Away, PaysTheTimeAwayAtTheSavedRate) {
    const AwayCase c = GetParam();
    Game::Settings::GameSettings::Current().whileYouWereAway = c.settingOn;
    Comeback run(c.away, c.rate);
    run.Start();
    Game::Settings::GameSettings::ResetCurrent();
    OfflineEarnings* offline = OfflineEarnings::Existing();
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->pending(), c.pending);
    EXPECT_EQ(offline->panel->activeSelf(), c.pending > 0);
    if (c.pending > 0) {
        EXPECT_EQ(offline->amountText->text, "+$" + std::to_string(c.pending));
    }
    // This start is the new moment to count from.
    EXPECT_NEAR(std::strtod(PlayerPrefs::GetString(OfflineEarnings::kQuitTimeKey).c_str(), nullptr), kNow,
                1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Away,
                         ::testing::Values(AwayCase{"AnHour", 3600, 2.5f, true, 9000},
                                           AwayCase{"PastTheTwoHourCap", 36000, 2.5f, true, 18000},
                                           AwayCase{"UnderAMinute", 50, 2.5f, true, 0},
                                           AwayCase{"TheClockWentBack", -3600, 2.5f, true, 0},
                                           AwayCase{"NothingPumped", 3600, 0.f, true, 0},
                                           AwayCase{"SettingOff", 3600, 2.5f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfflineEarnings, CollectPaysOnceThroughThePanel) {
    Comeback run(3600, 1.f);
    run.w.System<InputSystem>().Play(*ScriptedInput::Parse(
        "0.5 press OfflineCollectButton\n1.0 press OfflineCollectButton\n1.5 wait\n", "collect", nullptr));
    run.Start();
    run.w.StepSeconds(0.3);
    EXPECT_EQ(run.Money(), 1000);
    run.w.StepSeconds(1.5);
    EXPECT_EQ(run.Money(), 1000 + 3600) << "the second press finds no panel";
    EXPECT_FALSE(OfflineEarnings::Existing()->panel->activeSelf());
}

TEST(OfflineEarnings, AnAdvertisementWatchedToItsEndPaysTwice) {
    Comeback run(3600, 1.f);
    run.w.System<InputSystem>().Play(*ScriptedInput::Parse(
        "0.5 press OfflineDoubleButton\n18.0 press AdCloseButton\n18.5 wait\n", "double", nullptr));
    run.Start();
    run.w.StepSeconds(19);
    EXPECT_EQ(run.Money(), 1000 + 7200);
    EXPECT_FALSE(OfflineEarnings::Existing()->panel->activeSelf());
}

// The panel asks for the player's answer first: while it is open neither the offer nor the
// interstitial counts down; COLLECT lets both go on from where they stood.
TEST(OfflineEarnings, TheOfferAndTheInterstitialWaitWhileThePanelIsOpen) {
    Comeback run(3600, 1.f);
    run.w.System<InputSystem>().Play(
        *ScriptedInput::Parse("100 press OfflineCollectButton\n130 wait\n", "collect", nullptr));
    run.Start();
    auto* popUp = Game::Scripts::PopUpAddController::Existing();
    ASSERT_NE(popUp, nullptr);
    run.w.StepSeconds(99);  // longer than the offer's 10 s and the first interstitial's 60 s
    EXPECT_TRUE(OfflineEarnings::Existing()->panel->activeSelf());
    EXPECT_EQ(Game::Scripts::OfferHold::Existing()->reason(), Game::Scripts::OfferHold::Reason::Offline);
    EXPECT_LT(popUp->shownOffer(), 0);
    EXPECT_FALSE(run.w.System<AdMediation>().IsShowing());
    double offerAt = -1;
    for (int f = 0; f < 30 * 60 && offerAt < 0; ++f) {
        run.w.Step(1);
        if (popUp->shownOffer() >= 0) offerAt = run.w.time().time;
    }
    EXPECT_FALSE(OfflineEarnings::Existing()->panel->activeSelf());
    EXPECT_NEAR(offerAt, 100 + Game::Settings::GameSettings::Current().popUpAddTime, 0.5);
}

// Quitting with the panel still open must not lose what it showed: the next start owes it again,
// even after a pause too short to earn anything itself.
TEST(OfflineEarnings, WhatWasShownButNotCollectedIsOwedAtTheNextStart) {
    balloon_test::TempFolder folder;
    const std::string path = folder.Path().string();
    {
        World w;
        w.System<StorageSystem>().Open(path);
        ConfigureAds(w, 1, 0.2f);
        PreferenceStore& prefs = w.System<StorageSystem>().prefs();
        prefs.SetInt("Tutorial", 1);
        prefs.SetInt("Money", 1000);
        prefs.SetString(OfflineEarnings::kQuitTimeKey, std::to_string(kNow - 3600));
        prefs.SetFloat(OfflineEarnings::kRateKey, 1.f);
        w.System<WallClock>().Pin(kNow);
        LoadBalloonScene(w);
        w.StepSeconds(1);
        EXPECT_EQ(OfflineEarnings::Existing()->pending(), 3600);
        EXPECT_TRUE(prefs.Save());  // the player quits with the panel open
    }
    World w;
    w.System<StorageSystem>().Open(path);
    ConfigureAds(w, 1, 0.2f);
    w.System<WallClock>().Pin(kNow + 30);  // back after too short a pause to earn anything
    w.System<InputSystem>().Play(
        *ScriptedInput::Parse("0.5 press OfflineCollectButton\n1.0 wait\n", "collect", nullptr));
    LoadBalloonScene(w);
    EXPECT_EQ(OfflineEarnings::Existing()->pending(), 3600);
    w.StepSeconds(1.2);
    EXPECT_EQ(VorletGame::Managers::MenuManager::Instance()->GamePanel()->moneyIndex, 1000 + 3600);
    EXPECT_EQ(PlayerPrefs::GetInt(OfflineEarnings::kPendingKey), 0);
}

// One level-0 worker on the first pumping platform, nothing bought: one 200 balloon at its rate.
TEST(OfflineEarnings, TheIdleRateIsABalloonsPayOverItsFillTime) {
    balloon_test::BalloonRig rig;
    rig.Start();
    rig.Place(1, 0);
    const auto& s = *rig.spawner;
    // k = (1 + 1 + 100) / 100; from 0 to the shipped cap 200 at 10.2 a second, and 200 paid.
    EXPECT_NEAR(OfflineEarnings::IdleRate(s), 200.0 / (200.0 / 10.2), 1e-3);
    rig.Place(0, 0);  // a bench worker adds nothing
    EXPECT_NEAR(OfflineEarnings::IdleRate(s), 200.0 / (200.0 / 10.2), 1e-3);
}

}  // namespace
}  // namespace economy_test
