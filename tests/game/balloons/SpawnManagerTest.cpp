// The spawner: the three roundings of a cut, taps and their reset, the speed that waits for a
// worker move, the automatic-tap bounce, the cap from the balloon counter and growth by workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/balloons/BalloonTestSupport.h"

namespace balloon_test {
namespace {

struct CutCase {
    const char* name;
    float value;  // the balloon's value when it is cut
    bool atCap;   // cut by inflation at the cap, else sold
    int income, multiplier;
    int paid, shown, damage, floating;
};

class CutRoundings : public ::testing::TestWithParam<CutCase> {};

// The wallet and the damage take the ceiling, the flying label the nearest whole number and the
// floating text drops the fraction.
TEST_P(CutRoundings, EachConversionWhereItBelongs) {
    const CutCase c = GetParam();
    BalloonRig rig;
    rig.hub->incomeMultiplierIndex = c.multiplier;
    PlayerPrefs::SetInt("Income", c.income);
    rig.Start();
    const int before = rig.panel->moneyIndex;
    SpawnManager& s = *rig.spawner;
    SceneObject* oldRoot = s.curentBaloon->parent();
    if (c.atCap) {
        // No worker and no speed: the step adds nothing, so the value is exactly the one set.
        s.infilateCurrentSpeed = 0;
        s.multiplierCount = 0;
        s.balonScale = Vector3::One() * ((c.value + 10.f) / 10.f);
        s.InfilateBaloon();
    } else {
        s.baloonIndex = c.value;
        s.CutBaloon();
    }
    EXPECT_EQ(rig.panel->moneyIndex - before, c.paid);
    EXPECT_EQ(Pref("Money"), rig.panel->moneyIndex);
    std::vector<Baloon*> flying = rig.w.FindObjectsOfType<Baloon>();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->baloonIndex, c.damage);
    EXPECT_EQ(flying[0]->sceneObject().FindChild("Label")->GetComponent<TextMesh3D>()->text,
              std::to_string(c.shown));
    std::vector<UI::MoneyTextController*> texts = rig.w.FindObjectsOfType<UI::MoneyTextController>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->amountText->text, "$" + std::to_string(c.floating));
    EXPECT_NEAR(texts[0]->transform().position().y, 0.5f, 1e-5f);  // half a unit above the spawner
    EXPECT_NEAR(texts[0]->transform().position().z, -1.f, 1e-5f);
    // A fresh balloon inflates in the old one's place.
    EXPECT_EQ(s.baloonsCut, 1);
    EXPECT_TRUE(s.isInfilate);
    EXPECT_NE(s.curentBaloon->parent(), oldRoot);
    EXPECT_NEAR(s.balonScale.x, 1.f, 1e-3f);  // and has had its first step
    rig.w.Step(1);
    EXPECT_EQ(rig.w.FindObjectsOfType<BaloonController>().size(), 1u);  // the old root is gone
}

INSTANTIATE_TEST_SUITE_P(Cases, CutRoundings,
                         ::testing::Values(CutCase{"CapAt400Point3", 400.3f, true, 0, 1, 401, 400, 401, 400},
                                           CutCase{"CapWithIncomeAndMultiplier", 400.3f, true, 2, 3, 1209,
                                                   400, 401, 1206},
                                           CutCase{"SoldAt0Point2", 0.2f, false, 2, 1, 3, 0, 1, 2},
                                           CutCase{"SoldAtZero", 0.f, false, 2, 1, 2, 0, 0, 2},
                                           CutCase{"SoldAt7Point6", 7.6f, false, 0, 1, 8, 8, 8, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpawnManager, ValueTextShowsTheCeilingWhileItInflates) {
    BalloonRig rig;
    rig.Start();
    SpawnManager& s = *rig.spawner;
    s.infilateCurrentSpeed = 0;
    s.multiplierCount = 0;
    s.balonScale = Vector3::One() * 13.02f;  // 120.2
    s.InfilateBaloon();
    EXPECT_EQ(s.choosenController->choosenText->text, "121");
}

TEST(SpawnManager, ThirtyTapsCapTheBonusesAndTwoQuietSecondsResetThem) {
    BalloonRig rig;
    rig.Start();
    SpawnManager& s = *rig.spawner;
    rig.w.StepSeconds(2.1);
    EXPECT_TRUE(rig.panel->tapToSpeedTextObj->activeSelf());  // the hint comes 2 s after start
    for (int i = 0; i < 30; ++i) rig.Tap();                   // 30 taps in 60 frames: under 2 s
    EXPECT_FLOAT_EQ(s.clickSpeed, 5.f);
    EXPECT_FLOAT_EQ(s.clickAnimSpeed, 1.5f);
    EXPECT_FALSE(rig.panel->tapToSpeedTextObj->activeSelf());
    rig.w.StepSeconds(1.9);
    EXPECT_FLOAT_EQ(s.clickSpeed, 5.f);
    rig.w.StepSeconds(0.2);
    EXPECT_EQ(s.clickSpeed, 0.f);
    EXPECT_EQ(s.clickAnimSpeed, 0.f);
    EXPECT_TRUE(rig.panel->tapToSpeedTextObj->activeSelf());
}

TEST(SpawnManager, ATapBouncesTheBalloonUpAndBack) {
    BalloonRig rig;
    rig.Start();
    Transform& root = rig.spawner->curentBaloon->parent()->transform();
    rig.Tap();
    float high = 0;
    for (int i = 0; i < 8; ++i) {
        rig.w.Step(1);
        high = std::max(high, root.localScale().x);
    }
    EXPECT_NEAR(high, 1.3f, 0.02f);
    rig.w.StepSeconds(0.15);
    EXPECT_NEAR(root.localScale().x, 1.f, 1e-4f);
}

TEST(SpawnManager, SpeedUpgradeShowsAndSpeedsUpAtOnce) {
    BalloonRig rig;
    rig.Start();
    rig.Place(1, 0);
    SpawnManager& s = *rig.spawner;
    EXPECT_EQ(s.multiplierText->text, "1.0x");
    const float before = s.infilateCurrentSpeed;
    EXPECT_FLOAT_EQ(before, 1 + 1);  // base speed and the level-0 worker's point
    s.SpeedUpgrade(1);
    EXPECT_EQ(s.multiplierText->text, "1.1x");
    EXPECT_EQ(Pref("SpeedBaloon"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("infilateMultiplier"), 0.1f);
    EXPECT_FLOAT_EQ(s.infilateCurrentSpeed, before + 1);  // no worker had to move
    const float v0 = s.baloonIndex;
    rig.w.StepSeconds(1);
    // k = (1 + 1 + 1 + 100) / 100 per second, times 10 at balloon level 0.
    EXPECT_NEAR(s.baloonIndex - v0, 10.3f, 0.05f);
}

// A steady rhythm of taps from the first second on; the value at 10.4 s.
float ValueAfterTapping(int tapsPerSecond) {
    BalloonRig rig;
    rig.Start();
    rig.Place(1, 0);
    SpawnManager& s = *rig.spawner;
    s.balonScale = Vector3::One();
    const int frames = 624;  // 10.4 s
    const int every = tapsPerSecond > 0 ? 60 / tapsPerSecond : 0;
    for (int f = 0; f < frames; ++f) {
        if (every > 0 && f % every == 0) {
            rig.Tap();  // one frame with the press; the release comes with the next
        } else {
            rig.w.Step(1);
        }
    }
    return s.baloonIndex;
}

TEST(SpawnManager, TapsSpeedTheBalloonUpFromTheTapOn) {
    const float none = ValueAfterTapping(0), five = ValueAfterTapping(5), ten = ValueAfterTapping(10);
    // Five taps a second hold the bonus near 5 after 5 s; ten reach it after 2.5 s.
    EXPECT_GT(five, none + 3.f) << none << " " << five;
    EXPECT_GT(ten, five + 0.5f) << five << " " << ten;
    RecordProperty("value_at_10_4s_0_5_10_taps",
                   std::to_string(none) + " " + std::to_string(five) + " " + std::to_string(ten));
}

struct RateCase {
    const char* name;
    void (*change)(BalloonRig&);
    float speed;  // infilateCurrentSpeed right after the change, no worker moved
};

class RateInputs : public ::testing::TestWithParam<RateCase> {};

// One level-0 worker on a pumping platform: base 1 + its point 1, then each input on its own.
TEST_P(RateInputs, EachInputCountsInTheSameFrame) {
    BalloonRig rig;
    rig.Start();
    rig.Place(1, 0);
    GetParam().change(rig);
    EXPECT_FLOAT_EQ(rig.spawner->infilateCurrentSpeed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateInputs,
    ::testing::Values(RateCase{"OneTap", [](BalloonRig& r) { r.Tap(); }, 2.2f},
                      RateCase{"FiveTaps",
                               [](BalloonRig& r) {
                                   for (int i = 0; i < 5; ++i) r.Tap();
                               },
                               3.f},
                      RateCase{"TapsThenTwoQuietSeconds",
                               [](BalloonRig& r) {
                                   for (int i = 0; i < 5; ++i) r.Tap();
                                   r.w.StepSeconds(2.1);
                               },
                               2.f},
                      RateCase{"SpeedUpgrade", [](BalloonRig& r) { r.spawner->SpeedUpgrade(1); }, 3.f},
                      RateCase{"AutomaticTapOn",
                               [](BalloonRig& r) {
                                   r.hub->clickIndex = 5;
                                   r.spawner->AutoClickActive();
                               },
                               7.f},
                      RateCase{"AutomaticTapOnThenOff",
                               [](BalloonRig& r) {
                                   r.hub->clickIndex = 5;
                                   r.spawner->AutoClickActive();
                                   r.w.StepSeconds(0.5);
                                   r.hub->clickIndex = 0;
                                   r.spawner->AutoClickIsNotActive();
                               },
                               2.f},
                      RateCase{"ASecondWorkerPlaced", [](BalloonRig& r) { r.Place(2, 1); }, 4.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpawnManager, WorkersOnABenchDoNotPump) {
    BalloonRig rig;
    rig.Start();
    SpawnManager& s = *rig.spawner;
    rig.Place(0, 2);  // the bench gives 10 while occupied, and is not counted
    EXPECT_FALSE(s.isWorkerpOnPlatform);
    EXPECT_EQ(s.multiplierCount, 0.f);
    const float start = s.baloonIndex;
    rig.w.StepSeconds(2);
    EXPECT_EQ(s.baloonIndex, start);
}

TEST(SpawnManager, GrowsOnlyWhileAnOccupiedPlatformGivesABonus) {
    BalloonRig rig;
    rig.Start();
    SpawnManager& s = *rig.spawner;
    const float start = s.baloonIndex;
    rig.w.StepSeconds(1);
    EXPECT_EQ(s.baloonIndex, start);
    EXPECT_FALSE(s.isWorkerpOnPlatform);
    rig.Place(1, 0);
    EXPECT_TRUE(s.isWorkerpOnPlatform);
    EXPECT_FLOAT_EQ(s.multiplierCount, 100);
    const float v0 = s.baloonIndex;
    rig.w.StepSeconds(1);
    // k = (1 + 1 + 100) / 100 per second, times 10 at balloon level 0.
    EXPECT_NEAR(s.baloonIndex - v0, 10.2f, 0.2f);
}

TEST(SpawnManager, CapFollowsTheBalloonCounterOnAShapeChange) {
    BalloonRig rig;
    rig.Start();
    // The shipped line: 200 a balloon level, from 200.
    EXPECT_EQ(rig.spawner->baloonClampIndex, 200);
    PlayerPrefs::SetInt("CBALOON", 2);
    rig.hub->OnBaloonShapeChanged();
    EXPECT_EQ(rig.spawner->baloonClampIndex, 600);
}

TEST(SpawnManager, ReactivatedSpawnerHearsTheShapeChangeOnce) {
    BalloonRig rig;
    rig.Start();
    rig.spawner->sceneObject().SetActive(false);
    rig.spawner->sceneObject().SetActive(true);
    PlayerPrefs::SetInt("CBALOON", 1);
    rig.spawner->baloonClampIndex = 0;
    rig.hub->OnBaloonShapeChanged();
    EXPECT_EQ(rig.spawner->baloonClampIndex, 400);
    EXPECT_EQ(rig.hub->OnBaloonShapeChangedAction.Count(), 2u);  // the inflating balloon and the spawner
}

TEST(SpawnManager, AutomaticTapsBounceEveryTenthOfASecondUntilStopped) {
    BalloonRig rig;
    rig.Start();
    SpawnManager& s = *rig.spawner;
    Transform& root = s.curentBaloon->parent()->transform();
    s.AutoClickActive();
    float high = 0, low = 2;
    for (int i = 0; i < 30; ++i) {
        rig.w.Step(1);
        high = std::max(high, root.localScale().x);
        low = std::min(low, root.localScale().x);
    }
    EXPECT_GT(high, 1.25f);
    EXPECT_LT(low, 1.05f);
    s.AutoClickIsNotActive();
    // The bounce under way ends its step and stays there, at 1 or at 1.3 (until the next tap).
    rig.w.StepSeconds(0.2);
    const float settled = root.localScale().x;
    rig.w.StepSeconds(0.3);
    EXPECT_EQ(root.localScale().x, settled);  // the cycle has stopped
    EXPECT_TRUE(std::fabs(settled - 1.f) < 1e-4f || std::fabs(settled - 1.3f) < 1e-4f) << settled;
}

}  // namespace
}  // namespace balloon_test
