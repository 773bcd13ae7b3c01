// Clocks, timed routines and delayed invocation, including time scale 0.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Each routine raises its counter only after its wait is over, so a counter shows how many waits
// have completed.
struct Timers : Behaviour {
    int gameWakes = 0, realWakes = 0, frameWakes = 0, pings = 0, childDone = 0, parentDone = 0;
    Timers() {
        // Delayed calls find their target by this published name; a name that was not published is
        // reported as an error.
        PublishMethod("Ping", [this] { ++pings; });
    }
    Routine GameWait(float s) {
        co_await WaitSeconds(s);
        ++gameWakes;
    }
    Routine RealWait(float s) {
        co_await WaitSecondsRealtime(s);
        ++realWakes;
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            ++frameWakes;
        }
    }
    Routine Child() {
        co_await WaitSeconds(0.5f);
        ++childDone;
    }
    Routine Parent() {
        co_await Child();
        ++parentDone;
    }
};

struct Fixture : ::testing::Test {
    World world;
    // Members are initialised in the order they are declared, so world has to stay above t.
    Timers* t = world.CreateObject("timers")->AddComponent<Timers>();
};

TEST_F(Fixture, GameTimeRoutineWakesOnTimeWithoutDrift) {
    t->StartRoutine(t->GameWait(1.5f));
    world.Step(89);
    EXPECT_EQ(t->gameWakes, 0);
    // The clock ends just short of 1.5 here, so the due check needs some tolerance; an exact
    // comparison would wake the routine one frame late.
    world.Step(1);  // 90 frames of 1/60 sum to 1.4999999999999996
    EXPECT_EQ(t->gameWakes, 1);
}

TEST_F(Fixture, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    t->StartRoutine(t->GameWait(1.f));
    t->StartRoutine(t->RealWait(1.f));
    t->Invoke("Ping", 1.f);
    world.SetTimeScale(0);
    // Ten seconds pass outside the game while its clock stays at exactly 0, so only the realtime
    // wait ends. The other two keep their full second, which the later step supplies.
    world.StepSeconds(10);
    EXPECT_EQ(t->gameWakes, 0);
    EXPECT_EQ(t->pings, 0);
    EXPECT_EQ(t->realWakes, 1);
    EXPECT_DOUBLE_EQ(world.time().time, 0.0);
    world.SetTimeScale(1);
    world.StepSeconds(1.0);
    EXPECT_EQ(t->gameWakes, 1);
    EXPECT_EQ(t->pings, 1);
}

TEST_F(Fixture, RoutinesStopWithDeactivationAndStopCalls) {
    RoutineHandle h = t->StartRoutine(t->GameWait(0.5f));
    t->StartRoutine(t->Frames(100));
    world.Step(2);
    EXPECT_EQ(t->frameWakes, 2);
    // One routine ends through its handle, the other through deactivation. The count of 0 shows
    // that both are removed and not merely paused.
    t->StopRoutine(h);
    t->sceneObject().SetActive(false);
    world.Step(60);
    EXPECT_EQ(t->gameWakes, 0);
    EXPECT_EQ(t->frameWakes, 2);
    EXPECT_EQ(world.RoutineCount(), 0u);
    LogCapture log;
    EXPECT_FALSE(t->StartRoutine(t->GameWait(0.1f)));  // inactive: refused with a warning
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(Fixture, AwaitingARoutineResumesAfterTheChild) {
    t->StartRoutine(t->Parent());
    world.StepSeconds(0.4);
    EXPECT_EQ(t->parentDone, 0);
    // This brings the total to 0.6, past the child's 0.5, and the parent must resume within the
    // same call.
    world.StepSeconds(0.2);
    EXPECT_EQ(t->childDone, 1);
    EXPECT_EQ(t->parentDone, 1);
}

TEST_F(Fixture, RoutineOutlivesTheObjectThatAskedForItWhenOwnedElsewhere) {
    // A hub runs the wait, so the caller's destruction does not cancel it.
    Timers* hub = world.CreateObject("hub")->AddComponent<Timers>();
    hub->StartRoutine(hub->GameWait(3.f));
    world.Destroy(&t->sceneObject());
    world.StepSeconds(3.0);
    EXPECT_EQ(hub->gameWakes, 1);
}

TEST_F(Fixture, InvokeRepeatingAndCancelByName) {
    t->InvokeRepeating("Ping", 0.5f, 0.25f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    EXPECT_FALSE(t->IsInvoking("Other"));
    world.StepSeconds(1.0);  // 0.5, 0.75, 1.0
    EXPECT_EQ(t->pings, 3);
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking("Ping"));
    world.StepSeconds(1.0);
    EXPECT_EQ(t->pings, 3);
    LogCapture log;
    t->Invoke("Missing", 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
    // Without a name this asks about any pending call, so the refused one must have left nothing
    // behind.
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(Fixture, InvokesEndWithTheirBehaviour) {
    t->Invoke("Ping", 0.1f);
    // The published callable captures the behaviour, so its pending call must go at once; the step
    // that follows would otherwise run it on a destroyed object.
    world.DestroyNow(&t->sceneObject());
    EXPECT_EQ(world.InvokeCount(), 0u);
    world.StepSeconds(1.0);
}

TEST(Clock, FrameCountsAndFixedStepsFollowTimeScale) {
    struct Physics : Behaviour {
        int ticks = 0;
        void OnPhysicsTick() override {
            // Inside a physics tick the delta is the fixed step, also at half scale. Scaling
            // changes the number of ticks: 1.0 / 0.02 = 50, then 0.5 / 0.02 = 25.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            ++ticks;
        }
    };
    World world;
    auto* p = world.CreateObject("p")->AddComponent<Physics>();
    world.Step(1);  // starts it
    int before = p->ticks;
    world.StepSeconds(1.0);
    EXPECT_EQ(p->ticks - before, 50);
    world.SetTimeScale(0.5f);
    before = p->ticks;
    world.StepSeconds(1.0);
    EXPECT_EQ(p->ticks - before, 25);
    // Frames ignore the time scale: 1 + 60 + 60 = 121. Game time counts the last second as half.
    EXPECT_EQ(world.time().frameCount, 121);
    EXPECT_NEAR(world.time().time, 1.0 / 60 + 1.0 + 0.5, 1e-6);
}

}  // namespace
