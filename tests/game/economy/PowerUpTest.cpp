// Power-ups: the grants and the shared values while they run and after, the countdown text, the
// cool-down on game time, and the recycling of a used button.
#include <gtest/gtest.h>

#include <vector>

#include "PowerUpRig.h"

namespace economy_test {
namespace {

// Starts each power-up directly on its button, without going through an offer, and follows its
// effect as game time advances. The speed and auto-click effects are read from shared values on
// the hub, which must be set while the power-up runs and back at zero afterwards. Every button
// starts locked in the rig, so each test activates the one it needs first. End checks step
// slightly past the 30 s timer to leave room for frame rounding.
TEST(PowerUps, TheMoneyGrantPaysChainTimesIncomePlusFiveAtOnce) {
    PowerUpRig rig(100);
    PlayerPrefs::SetInt("Income", 3);
    rig.Start();
    AddButtonController* money = rig.powers[0];
    money->sceneObject().SetActive(true);
    money->IncomeX2();
    EXPECT_EQ(rig.panel->moneyIndex, 100 + 5 * (3 + 5) * 1);
    EXPECT_TRUE(money->amIBusy);
    EXPECT_FALSE(rig.Active(0));  // hidden at once, back in 14 s while still cooling down
    rig.w.StepSeconds(14.1);
    EXPECT_TRUE(rig.Active(0));
    EXPECT_TRUE(money->amIBusy);
    money->IncomeX2();  // busy: no second payment
    EXPECT_EQ(rig.panel->moneyIndex, 140);
    EXPECT_EQ(money->timesGranted, 1);
    // 14.1 + 16 = 30.1 s since the grant, just past the cool-down.
    rig.w.StepSeconds(16);  // the 30 s cool-down is over: hidden for another 14 s
    EXPECT_FALSE(money->amIBusy);
    EXPECT_FALSE(rig.Active(0));
}

TEST(PowerUps, SpeedUpHoldsTheHoseAndAnimationSpeedsForItsSecondsThenClearsThem) {
    PowerUpRig rig;
    rig.Start();
    std::vector<bool> raised;
    // Subscribed before SpeedUp so that the rising edge is recorded as well; the list must end as
    // one true and one false, with no repeats from frame to frame.
    rig.hub->OnSpeedUpPowerIsActiveAction.Subscribe(&rig, 0, [&raised](bool on) { raised.push_back(on); });
    AddButtonController* speed = rig.powers[1];
    speed->sceneObject().SetActive(true);
    speed->SpeedUp();
    for (double t : {0.1, 15.0, 29.7}) {
        // Start has already stepped two frames, so 2/60 is added to make t count from the SpeedUp
        // call. For t = 15 the clock is brought to about 15.03 s.
        rig.w.StepSeconds(t - rig.w.time().time + 2.0 / 60);
        EXPECT_FLOAT_EQ(rig.hub->animationHoseSpeed, 0.05f) << t;
        EXPECT_EQ(rig.hub->animationAddSpeed, 2) << t;
    }
    rig.w.StepSeconds(0.5);
    EXPECT_EQ(rig.hub->animationHoseSpeed, 0.f);
    EXPECT_EQ(rig.hub->animationAddSpeed, 0);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.hub->clickIndex, 0);  // not this power-up's value
}

TEST(PowerUps, AutoClickSetsTheClickIndexAndSwapsTheHandsWhileItRuns) {
    PowerUpRig rig;
    rig.Start();
    AddButtonController* autoClick = rig.powers[2];
    autoClick->sceneObject().SetActive(true);
    autoClick->AutoClick();
    // Read before any frame is stepped: the click index and the hands must change within the call
    // itself.
    EXPECT_EQ(rig.hub->clickIndex, 5);
    EXPECT_TRUE(autoClick->handAnimObj->activeSelf());
    EXPECT_FALSE(autoClick->handTr->activeSelf());
    EXPECT_EQ(rig.hub->animationAddSpeed, 0);
    rig.w.StepSeconds(30.2);
    EXPECT_EQ(rig.hub->clickIndex, 0);
    EXPECT_FALSE(autoClick->handAnimObj->activeSelf());
    EXPECT_TRUE(autoClick->handTr->activeSelf());
}

TEST(PowerUps, TheCountdownShowsThirtyDownToOneAndGoesWithTheFill) {
    PowerUpRig rig;
    rig.Start();
    AddButtonController* speed = rig.powers[1];
    speed->sceneObject().SetActive(true);
    speed->SpeedUp();
    std::vector<std::string> shown;
    // Samples the text on every frame for up to 31 s and keeps it only when it differs from the
    // last one kept, so each second gives one entry. The visibility check leaves out text that is
    // set while the timer is hidden.
    for (int f = 0; f < 60 * 31; ++f) {
        UiText* t = speed->textTimer.Get();
        if (t->sceneObject().activeInHierarchy() && (shown.empty() || shown.back() != t->text))
            shown.push_back(t->text);
        if (!speed->amIBusy) break;
        rig.w.Step(1);
    }
    // Thirty entries from 30 down to 1 also prove that no 0 is shown before the timer goes away.
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown.front(), "30");
    EXPECT_EQ(shown.back(), "1");
    EXPECT_FALSE(speed->amIBusy);
    EXPECT_FALSE(speed->textTimer->sceneObject().activeSelf());
    EXPECT_FALSE(speed->imgObjects[0]->activeSelf());
    EXPECT_TRUE(speed->currentImage->enabled());
}

TEST(PowerUps, TheCoolDownStandsStillWhileThePauseLasts) {
    PowerUpRig rig;
    rig.Start();
    AddButtonController* speed = rig.powers[1];
    speed->sceneObject().SetActive(true);
    speed->SpeedUp();
    rig.w.StepSeconds(10);
    const float fill = speed->cooldownImage->fillAmount;
    // The fill must be partway when the pause begins; at either end, an unchanged value would
    // prove nothing.
    EXPECT_GT(fill, 0.1f);
    EXPECT_LT(fill, 0.9f);
    rig.w.SetTimeScale(0);
    // Longer than the 20 s still to run, so a cool-down that ignored the time scale would finish
    // here.
    rig.w.StepSeconds(60);
    EXPECT_FLOAT_EQ(speed->cooldownImage->fillAmount, fill);
    EXPECT_FLOAT_EQ(rig.hub->animationHoseSpeed, 0.05f);
    rig.w.SetTimeScale(1);
    // 10 s before the pause plus 20.2 s after it passes the 30 s total.
    rig.w.StepSeconds(20.2);
    EXPECT_FALSE(speed->amIBusy);
    EXPECT_EQ(rig.hub->animationHoseSpeed, 0.f);
}

TEST(PowerUps, ARecycledButtonComesBackAfterFourteenSecondsUpright) {
    PowerUpRig rig;
    rig.Start();
    SceneObject& go = rig.powers[1]->sceneObject();
    go.SetActive(true);
    // Tilts the button, as if stopped in mid-shake, so the test can tell whether reopening sets it
    // upright again.
    go.transform().SetLocalEulerAngles({0, 0, 40});
    rig.popUp->ReOpenedObject(go);
    EXPECT_FALSE(go.activeSelf());
    rig.w.StepSeconds(13.9);
    EXPECT_FALSE(go.activeSelf());
    rig.w.StepSeconds(0.2);
    EXPECT_TRUE(go.activeSelf());
    rig.w.StepSeconds(0.5);  // the shake is over
    const Quaternion q = go.transform().rotation();
    // Upright means w near 1 in size; the sign is dropped because q and -q are the same rotation.
    // A leftover 40 degree tilt would give cos 20 = 0.94 and fail.
    EXPECT_NEAR(std::abs(q.w), 1.f, 1e-5f);
}

}  // namespace
}  // namespace economy_test
