// Pumping: the animation speed with its cap and the speed-up on top, the pump's pulse wait, the
// hose's step time with its floor, and a non-animated pump switched off and on again.
#include <gtest/gtest.h>

#include "game/balloons/BalloonTestSupport.h"
#include "levels/GameSettings.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"

namespace balloon_test {
namespace {

// Switches pumps on and off through HoseSetActive and watches what follows: the animator's speed
// for an animated worker, the count of hose pulses for both kinds. An animated worker pulses the
// hose from an event in its clip, a non-animated one from a timed routine that waits PumpWait
// between pulses. The inputs are shared state, not arguments: the stored multiplier, the spawner's
// tap bonus and the hub's speed-up values. Tests therefore set these before the call that reads
// them.
struct AnimCase {
    float infilateMultiplier, tapBonus;
    int addSpeed;  // the speed-up power-up's bonus
    float speed;
};

class AnimatorSpeed : public ::testing::TestWithParam<AnimCase> {};

TEST_P(AnimatorSpeed, CappedBySettingsWithTheSpeedUpOnTop) {
    const AnimCase c = GetParam();
    // The expected speeds below are worked out for a cap of 4, so a changed setting stops the test
    // here instead of failing case by case.
    ASSERT_EQ(Game::Settings::GameSettings::Current().animationSpeedBorder, 4);
    BalloonRig rig;
    rig.Start();
    PlayerPrefs::SetFloat("infilateMultiplier", c.infilateMultiplier);
    rig.spawner->clickAnimSpeed = c.tapBonus;
    rig.hub->animationAddSpeed = c.addSpeed;
    SceneObject* model = rig.w.CreateObject("Model");
    auto* animator = model->AddComponent<Animator>();
    auto* worker = model->AddComponent<WorkerController>();
    worker->hasAnim = true;
    worker->animators.emplace_back(animator);
    // Switching on is the moment the speed is worked out, so the three inputs have to be in place
    // by now.
    worker->HoseSetActive(true);
    EXPECT_FLOAT_EQ(animator->speed, c.speed);
    worker->HoseSetActive(false);
    EXPECT_EQ(animator->speed, 0.f);  // frozen in place
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorSpeed,
                         ::testing::Values(AnimCase{2.f, 1.5f, 0, 4.f}, AnimCase{2.f, 1.5f, 2, 6.f},
                                           AnimCase{0.f, 0.f, 0, 1.f}, AnimCase{0.3f, 0.5f, 0, 1.8f},
                                           AnimCase{0.3f, 0.5f, 2, 3.8f}));

struct WaitCase {
    float infilateMultiplier, wait;
};

class PumpWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PumpWait, ShortensWithUpgradesDownToAFloor) {
    World w;
    PlayerPrefs::SetFloat("infilateMultiplier", GetParam().infilateMultiplier);
    EXPECT_NEAR(WorkerController::PumpWait(), GetParam().wait, 1e-6f);
}

// The wait is 1 minus the multiplier, at least 0.2. 0.8 lands on the floor exactly, 0.9 would give
// 0.1, and 5 would give a negative wait.
INSTANTIATE_TEST_SUITE_P(Cases, PumpWait,
                         ::testing::Values(WaitCase{0.f, 1.f}, WaitCase{0.3f, 0.7f}, WaitCase{0.8f, 0.2f},
                                           WaitCase{0.9f, 0.2f}, WaitCase{5.f, 0.2f}));

TEST(Hose, StepTimeLosesTheSpeedUpButNotBelowTheFloor) {
    World w;
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();
    EXPECT_FLOAT_EQ(HoseAnimatorController::StepTime(), 0.1f);
    hub->animationHoseSpeed = 0.05f;
    EXPECT_FLOAT_EQ(HoseAnimatorController::StepTime(), 0.05f);
    // 0.1 - 0.08 would leave 0.02, so the floor of 0.05 holds; the case before reaches 0.05 by
    // plain subtraction.
    hub->animationHoseSpeed = 0.08f;
    EXPECT_FLOAT_EQ(HoseAnimatorController::StepTime(), 0.05f);
}

TEST(Hose, APulseSwellsEachSegmentInTurn) {
    World w;
    SceneObject* hose = w.CreateObject("Hose");
    auto* h = hose->AddComponent<HoseAnimatorController>();
    SceneObject* a = Child(*hose, "A");
    SceneObject* b = Child(*hose, "B");
    // The order in this list is the order in which the pulse travels.
    h->hoseBones = {a, b};
    h->StartAnim();
    w.StepSeconds(0.1);  // the first segment has swollen
    EXPECT_NEAR(a->transform().localScale().y, 3.f, 1e-3f);
    EXPECT_NEAR(b->transform().localScale().y, 1.f, 1e-3f);
    // Swelling widens a segment across y and z; x keeps its length, so the hose does not stretch.
    EXPECT_NEAR(a->transform().localScale().x, 1.f, 1e-3f);
    w.StepSeconds(0.1);  // it shrank while the next swelled
    EXPECT_NEAR(a->transform().localScale().y, 1.f, 1e-3f);
    EXPECT_NEAR(b->transform().localScale().z, 3.f, 1e-3f);
    w.StepSeconds(0.1);
    EXPECT_NEAR(b->transform().localScale().y, 1.f, 1e-3f);
    // A reset during a pulse puts the segments back, and the pulse under way goes on.
    h->StartAnim();
    w.StepSeconds(0.1);
    // The first segment stands at 3 here. The reset puts it back to 1 at once, yet the second
    // still swells on time, so resetting does not stop the routine.
    h->ResetHose();
    EXPECT_EQ(a->transform().localScale(), Vector3::One());
    w.StepSeconds(0.1);
    EXPECT_NEAR(b->transform().localScale().y, 3.f, 1e-3f);
}

TEST(WorkerController, EachAnimatedStrokePulsesTheHoseAndTakesTheNewSpeed) {
    BalloonRig rig;
    rig.Start();
    SceneObject* model = rig.w.CreateObject("Model");
    // At speed 1 a stroke takes half a second with its event halfway, which gives the two pulses a
    // second expected below.
    auto clip = std::make_shared<AnimationClip>("Pump", 0.5f, true);
    clip->AddEvent(0.25f, "OnPumpPumped");
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Pump", clip);
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    auto* worker = model->AddComponent<WorkerController>();
    worker->hasAnim = true;
    worker->animators.emplace_back(animator);
    SceneObject* hose = Child(*model, "Hose");
    auto* h = hose->AddComponent<HoseAnimatorController>();
    hose->SetActive(false);
    worker->hoseObject = hose;
    worker->hoseAnimatorController = h;
    rig.w.StepSeconds(1);  // speed 1 but the hose is hidden: strokes pulse nothing
    EXPECT_EQ(h->pulses, 0);
    worker->HoseSetActive(true);
    rig.w.StepSeconds(1);
    EXPECT_EQ(h->pulses, 2);
    for (int i = 0; i < 10; ++i) rig.Tap();  // taps count from the next stroke on
    EXPECT_FLOAT_EQ(rig.spawner->clickAnimSpeed, 1.f);
    // Half a second holds one whole stroke at the old speed, so its event is sure to come and pick
    // up the bonus: 1 + 1 from the ten taps = 2.
    rig.w.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(animator->speed, 2.f);
}

TEST(WorkerController, ANonAnimatedPumpSwitchedOffAndOnResumesItsPulses) {
    World w;
    SceneObject* model = w.CreateObject("Model");
    // hasAnim is left as it is by default, so the pulses come from the timed routine; with no
    // multiplier stored its wait is one second.
    auto* worker = model->AddComponent<WorkerController>();
    SceneObject* hose = Child(*model, "Hose");
    auto* h = hose->AddComponent<HoseAnimatorController>();
    worker->hoseObject = hose;
    worker->hoseAnimatorController = h;
    worker->pumpTr = Child(*model, "Pump");
    w.Step(1);
    worker->HoseSetActive(true);
    EXPECT_TRUE(hose->activeSelf());
    w.StepSeconds(1.05);
    EXPECT_EQ(h->pulses, 1);
    worker->HoseSetActive(false);
    EXPECT_FALSE(hose->activeSelf());
    // Switching off in mid-stroke must not leave the pump squeezed, so its scale goes back to 1.
    EXPECT_EQ(worker->pumpTr->transform().localScale(), Vector3::One());
    // Two whole waits pass without a pulse: the routine has really stopped and is not just hidden
    // with the hose.
    w.StepSeconds(2);
    EXPECT_EQ(h->pulses, 1);
    worker->HoseSetActive(true);
    w.StepSeconds(0.95);
    EXPECT_EQ(h->pulses, 1);  // the first pulse comes after a whole wait
    w.StepSeconds(0.1);
    EXPECT_EQ(h->pulses, 2);
    worker->HoseSetActive(true);  // switched on twice: still one routine
    // The running routine has one pulse due in this second. Another routine started beside it
    // would add its own and push the count past 3.
    w.StepSeconds(1.0);
    EXPECT_EQ(h->pulses, 3);
}

}  // namespace
}  // namespace balloon_test
