// Playback of single tweens: loops, kill and complete, pause, restart, time scale, targets that
// die, callbacks that change tweens under the system's feet, pooling and WaitTween.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/WaitTween.h"

using namespace platform;

namespace {

// Each test gets its own World and a single float for its tween to write to.
struct Playback : ::testing::Test {
    World world;
    float value = 0;
    Tween Linear(float from, float to, float duration) {
        // The setter writes through this into value, so tweens made here share that one float; a
        // test that needs a second value brings its own variable and setter.
        return Tweens::Value(from, to, duration, [this](float v) { value = v; }).SetEase(Ease::Linear);
    }
};

// ---- loops -----------------------------------------------------------------------------------

struct LoopRow {
    // One loop type with its count, the value shortly before each loop ends, and the exact value
    // left at the finish.
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> nearLoopEnds;  // 0.95 s into each 1 s loop of a 0 -> 1 linear tween
    float final;
};

// Combines the fixture's world and value with a row parameter.
class Loops : public Playback, public ::testing::WithParamInterface<LoopRow> {};

TEST_P(Loops, ValueAtTheEndsOfEachLoop) {
    const LoopRow& row = GetParam();
    int steps = 0, completes = 0;
    Tween t = Linear(0, 1, 1).SetLoops(row.loops, row.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    // Duration counts the loops by default: 1 s times the loop count.
    EXPECT_FLOAT_EQ(t.Duration(), static_cast<float>(row.loops));
    for (size_t k = 0; k < row.nearLoopEnds.size(); ++k) {
        // 57 frames are 0.95 s, just short of the loop's end, so the loop being played is not yet
        // counted as completed. The 3 frames after the checks finish it and bring its
        // OnStepComplete.
        world.Step(57);
        EXPECT_NEAR(value, row.nearLoopEnds[k], 1e-3f) << "loop " << k;
        EXPECT_EQ(t.CompletedLoops(), static_cast<int>(k));
        world.Step(3);
        EXPECT_EQ(steps, static_cast<int>(k) + 1);
    }
    // Compared exactly: the finish must land on the end value and not near it.
    EXPECT_EQ(value, row.final);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

// Yoyo ends at 1 after an odd number of loops and back at 0 after an even one. Incremental starts
// each loop where the last one ended, so its third loop runs from 2 to 3 and reads 2.95 near its
// end.
INSTANTIATE_TEST_SUITE_P(
    Types, Loops,
    ::testing::Values(LoopRow{"Restart", LoopType::Restart, 3, {0.95f, 0.95f, 0.95f}, 1.f},
                      LoopRow{"YoyoOdd", LoopType::Yoyo, 3, {0.95f, 0.05f, 0.95f}, 1.f},
                      LoopRow{"YoyoEven", LoopType::Yoyo, 2, {0.95f, 0.05f}, 0.f},
                      LoopRow{"Incremental", LoopType::Incremental, 3, {0.95f, 1.95f, 2.95f}, 3.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, YoyoPlaysTheEaseBackwards) {
    // SetEase here replaces the linear ease that the helper has already set.
    Linear(0, 1, 1).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    world.StepSeconds(0.25);
    EXPECT_NEAR(value, Evaluate(Ease::OutQuad, 0.25f), 1e-3f);
    world.StepSeconds(1.0);  // 0.25 s into the way back
    // The way back mirrors time: 0.25 s in reads the curve at 0.75, which is 0.9375 for OutQuad.
    // Easing afresh from 1 to 0 would give 1 - 0.4375 = 0.5625 instead.
    EXPECT_NEAR(value, Evaluate(Ease::OutQuad, 0.75f), 1e-3f);
}

TEST_F(Playback, EndlessLoopKeepsGoingUntilCompleted) {
    bool completed = false;
    Tween t = Linear(0, 1, 0.5f).SetLoops(-1).OnComplete([&] { completed = true; });
    // -1 loops for ever, so the total duration is infinite.
    EXPECT_TRUE(std::isinf(t.Duration()));
    // 10.1 s over loops of 0.5 s is 20 full loops and 0.1 s of the next. Elapsed(false) gives that
    // 0.1 s alone, and the value is 0.1 / 0.5 = 0.2.
    world.StepSeconds(10.1);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_NEAR(t.Elapsed(false), 0.1f, 1e-3f);
    EXPECT_NEAR(value, 0.2f, 1e-3f);
    EXPECT_FALSE(completed);
    t.Complete();  // the end of the loop being played
    EXPECT_EQ(value, 1.f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t.IsActive());
}

// ---- kill and complete -----------------------------------------------------------------------

struct KillRow {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // gets both the handle and the target and uses the one it needs.
    void (*kill)(Tween&, Transform&);
    // Also decides whether OnComplete is expected: a jump to the end counts as completing, a plain
    // kill does not.
    bool jumpsToEnd;
};

class Kills : public ::testing::TestWithParam<KillRow> {};

TEST_P(Kills, KillJumpsAndCompletesOnlyWhenAsked) {
    const KillRow& row = GetParam();
    World world;
    Transform& tr = world.CreateObject("o")->transform();
    int completes = 0, kills = 0;
    // The OnKill lambda refers to t inside t's own initialiser. That works because it only stores
    // a reference here and reads it when the kill happens, after t has been set.
    Tween t = Tweens::MoveX(tr, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
        EXPECT_FALSE(t.IsActive());  // OnKill sees it already gone
    });
    // Half-way through a linear move from 0 to 10, so a kill that does not jump must leave x at 5.
    world.StepSeconds(0.5);
    row.kill(t, tr);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, row.jumpsToEnd ? 1 : 0);
    EXPECT_NEAR(tr.position().x, row.jumpsToEnd ? 10.f : 5.f, 1e-3f);
    // A full second more, longer than the tween had left, to show that nothing goes on driving the
    // target.
    world.Step(60);
    EXPECT_NEAR(tr.position().x, row.jumpsToEnd ? 10.f : 5.f, 1e-3f);
    EXPECT_EQ(kills, 1);
    t.Kill(true);  // dead handles do nothing
    EXPECT_EQ(completes, row.jumpsToEnd ? 1 : 0);
}

// The last two rows go through the target instead of the handle, one by Transform and one by
// SceneObject, and expect one tween to be reported as killed.
INSTANTIATE_TEST_SUITE_P(
    Ways, Kills,
    ::testing::Values(
        KillRow{"Kill", [](Tween& t, Transform&) { t.Kill(); }, false},
        KillRow{"KillComplete", [](Tween& t, Transform&) { t.Kill(true); }, true},
        KillRow{"Complete", [](Tween& t, Transform&) { t.Complete(); }, true},
        KillRow{"KillByTarget", [](Tween&, Transform& tr) { EXPECT_EQ(Tweens::Kill(tr), 1); }, false},
        KillRow{"KillByTargetComplete",
                [](Tween&, Transform& tr) { EXPECT_EQ(Tweens::Kill(&tr.sceneObject(), true), 1); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, KillByTargetLeavesOtherObjectsTweens) {
    Transform& a = world.CreateObject("a")->transform();
    Transform& b = world.CreateObject("b")->transform();
    Tweens::MoveX(a, 1, 1);
    Tweens::MoveY(a, 1, 1);
    Tween other = Tweens::MoveX(b, 1, 1);
    Tween linked = Linear(0, 1, 1).SetTarget(&a.sceneObject());
    EXPECT_TRUE(Tweens::IsTweening(&a.sceneObject()));
    // Two moves on the transform plus the value tween tied to the same object by SetTarget.
    // Killing by Transform thus also reaches a tween whose target was given as the SceneObject.
    EXPECT_EQ(Tweens::Kill(a), 3);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(&a.sceneObject()));
    EXPECT_TRUE(other.IsActive());
}

// ---- pause, restart, delay, autokill ---------------------------------------------------------

TEST_F(Playback, PauseHoldsTheValueAndPlayContinues) {
    Tween t = Linear(0, 1, 1);
    world.StepSeconds(0.25);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // Twice the tween's length passes while it is paused, and none of it counts: on Play it
    // carries on from 0.25.
    world.StepSeconds(2);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-3f);
    t.Play();
    world.StepSeconds(0.5);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
    world.StepSeconds(0.25);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Playback, RestartGoesBackToTheStartAndWaitsTheDelayAgain) {
    int starts = 0;
    Tween t = Linear(2, 4, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
    world.StepSeconds(1.0);
    EXPECT_NEAR(value, 3.f, 1e-3f);
    // At this point 0.5 s of delay and 0.5 s of play have passed. Restart writes the start value 2
    // at once, without waiting for the next step.
    t.Restart();
    EXPECT_EQ(value, 2.f);
    EXPECT_EQ(t.Elapsed(), 0.f);
    // Spends the delay a second time, so the value is still 2; the full 1 s of play comes after
    // it.
    world.StepSeconds(0.5);
    EXPECT_NEAR(value, 2.f, 1e-3f);
    world.StepSeconds(1.0);
    EXPECT_EQ(value, 4.f);
    EXPECT_EQ(starts, 1);  // OnStart belongs to the first start
}

TEST_F(Playback, WithoutAutoKillACompletedTweenStaysAndCanRestart) {
    // A completed tween is normally killed. With auto-kill off it stays active but not playing,
    // which is what lets the same handle restart it, and it then takes an explicit Kill to end it.
    Tween t = Linear(0, 1, 0.5f).SetAutoKill(false);
    world.StepSeconds(0.5);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(value, 1.f);
    t.Restart();
    world.StepSeconds(0.25);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Playback, CallbacksComeInOrder) {
    std::vector<std::string> log;
    Linear(0, 1, 0.05f)
        .SetLoops(2)
        .SetDelay(0.02f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // The delay of 0.02 s is 1.2 frames, so play begins in frame 2. The loops end at 0.07 s and
    // 0.12 s, or 4.2 and 7.2 frames, and so in frames 5 and 8.
    world.Step(10);
    // Frames of 1/60 s: the delay ends in frame 2; the loops end in frames 5 and 8.
    const std::vector<std::string> expected = {"start",  "update", "update", "update", "step",     "update",
                                               "update", "update", "update", "step",   "complete", "kill"};
    // There is one update for each of frames 2 to 8, seven in all. In frame 5, where one loop runs
    // into the next, the step comes before that frame's update; in the last frame the update comes
    // first, then step, complete and kill.
    EXPECT_EQ(log, expected);
}

// ---- time ------------------------------------------------------------------------------------

TEST_F(Playback, TimeScaleZeroStopsGameTimeTweensButNotRealTimeOnes) {
    float real = 0;
    Tween game = Linear(0, 1, 1);
    // SetUpdate(true) puts this tween on real time, so it runs through its whole second while the
    // time scale is 0.
    Tweens::Value(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Tween delayed = Tweens::Delay(0.5f);
    world.StepSeconds(0.25);
    world.SetTimeScale(0);
    world.StepSeconds(5);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    EXPECT_TRUE(game.IsPlaying());
    EXPECT_TRUE(delayed.IsActive());
    EXPECT_EQ(real, 1.f);
    // At double speed 0.25 s of stepping is 0.5 s of game time. The value goes from 0.25 to 0.75,
    // and the 0.5 s delay, with 0.25 s already used, runs out as well.
    world.SetTimeScale(2);
    world.StepSeconds(0.25);  // half a game second
    EXPECT_NEAR(value, 0.75f, 1e-3f);
    EXPECT_FALSE(delayed.IsActive());
}

TEST_F(Playback, TweensAdvanceAfterFrameTicksAndBeforeLateFrameTicks) {
    struct Reader : Behaviour {
        float* value = nullptr;
        std::vector<float> seen;
        void OnFrame() override {
            // seen stays empty until the first late tick, so the tween is made once, in the first
            // frame. The lambda copies the pointer itself and does not hold on to the behaviour.
            if (seen.empty()) Tweens::Value(0, 1, 1, [v = value](float x) { *v = x; }).SetEase(Ease::Linear);
        }
        void OnLateFrame() override { seen.push_back(*value); }
    };
    Reader* r = world.CreateObject("reader")->AddComponent<Reader>();
    // Set before the first step, because both ticks use the pointer.
    r->value = &value;
    world.Step(3);
    // Made in a frame tick, it moves in that same frame; late ticks read this frame's value.
    ASSERT_EQ(r->seen.size(), 3u);
    EXPECT_NEAR(r->seen[0], 1.f / 60.f, 1e-5f);
    EXPECT_NEAR(r->seen[2], 3.f / 60.f, 1e-5f);
}

// ---- targets ---------------------------------------------------------------------------------

struct Gauge : Behaviour {
    // The value the Fill tween reads and writes. The two pointers below have to be set before the
    // object is destroyed, as OnDestroyed follows both of them.
    float fill = 0;
    const int* calls = nullptr;
    int* callsAtDeath = nullptr;
    // Freezes the number of callbacks made so far, so the test can tell whether one came after
    // destruction.
    void OnDestroyed() override { *callsAtDeath = *calls; }
};

struct DeathRow {
    const char* name;
    bool fromCallback;  // the target is destroyed from inside the tween's own OnUpdate
    // Chooses DestroyNow, which destroys on the spot, over Destroy, which lets the object live out
    // the frame.
    bool now;
};

class TargetDeath : public ::testing::TestWithParam<DeathRow> {};

TEST_P(TargetDeath, TweenDiesQuietlyWithItsTarget) {
    const DeathRow& row = GetParam();
    World world;
    SceneObject* obj = world.CreateObject("balloon");
    Gauge* gauge = obj->AddComponent<Gauge>();
    int calls = 0;
    int frame = 0;
    // Shared by both paths: called from the tween's own OnUpdate in frame 30, or from the test
    // between two frames.
    auto destroy = [&] { row.now ? world.DestroyNow(obj) : world.Destroy(obj); };
    Tween move = Tweens::Move(obj->transform(), {0, 5, 0}, 1).OnUpdate([&] {
        ++calls;
        if (row.fromCallback && ++frame == 30) destroy();
    });
    // Completion and kill callbacks count too, because a tween whose target dies is expected to
    // end without calling either of them.
    move.OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    // A setter that writes into the behaviour: touching it after destruction is a use after free.
    Tween fill = Tweens::Fill([gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1, 1)
                     .SetTarget(gauge)
                     .OnComplete([&] { ++calls; })
                     .OnKill([&] { ++calls; });
    // -1 cannot equal a real count, so the comparison at the end also fails if OnDestroyed never
    // ran.
    int callsAtDeath = -1;
    gauge->calls = &calls;
    gauge->callsAtDeath = &callsAtDeath;
    world.Step(30);
    if (!row.fromCallback) destroy();
    // Enough frames to carry both 1 s tweens past their ends, so one that had outlived its target
    // would complete and raise calls.
    world.Step(60);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    // Nothing was called once the object was gone (a deferred destroy lets it live out the frame).
    EXPECT_GT(calls, 0);
    EXPECT_EQ(calls, callsAtDeath);
    EXPECT_EQ(world.System<TweenSystem>().ActiveCount(), 0u);
    move.Kill(true);  // no-ops on dead handles
    fill.Complete();
    move.Restart();
}

INSTANTIATE_TEST_SUITE_P(Ways, TargetDeath,
                         ::testing::Values(DeathRow{"Destroy", false, false},
                                           DeathRow{"DestroyNow", false, true},
                                           DeathRow{"DestroyNowInOnUpdate", true, true},
                                           DeathRow{"DestroyInOnUpdate", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playback, HandleReadsInactiveAsSoonAsTheTargetIsGone) {
    SceneObject* obj = world.CreateObject("o");
    Tween t = Tweens::Scale(obj->transform(), 2, 1);
    world.DestroyNow(obj);
    // Checked without a step in between: the handle must notice the lost target itself and not
    // wait for the next update.
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Playback, PauseWhileInactiveFollowsTheLinkedObject) {
    SceneObject* obj = world.CreateObject("panel");
    float other = 0;
    // The second argument asks the tween to pause while its object is inactive; the tween below is
    // linked to the same object without it.
    Linear(0, 1, 1).SetTarget(obj, true);
    Tweens::Value(0, 1, 1, [&](float v) { other = v; }).SetEase(Ease::Linear).SetTarget(obj);
    world.StepSeconds(0.25);
    obj->SetActive(false);
    world.StepSeconds(0.5);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    EXPECT_NEAR(other, 0.75f, 1e-3f);  // not asked to pause: keeps going
    obj->SetActive(true);
    // The 0.5 s spent inactive is skipped, not caught up: 0.25 + 0.25 = 0.5.
    world.StepSeconds(0.25);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST(TweenHandle, OutlivingItsWorldOrNeverMadeIsHarmless) {
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    // Setters on an empty handle can still be chained; they have nothing to act on.
    none.SetLoops(3).OnComplete([] {}).Pause();
    Tween t;
    {
        // The inner scope destroys the World while t is still alive, leaving a handle to a tween
        // whose system is gone.
        World world;
        t = Tweens::Delay(5);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Complete();
    // A handle with no tween behind it reports a length of zero.
    EXPECT_EQ(t.Duration(), 0.f);
}

// ---- callbacks changing tweens ---------------------------------------------------------------

TEST_F(Playback, CallbacksMayKillCompleteAndCreateTweens) {
    float chained = 0;
    int selfKills = 0;
    Tween victim = Tweens::Delay(10);
    // Declared before it is assigned, because the lambda captures the variable by reference and
    // needs it to hold the finished handle by the time it runs. The same goes for completer and
    // suicidal below.
    Tween self;
    self = Linear(0, 1, 1).OnUpdate([&] {
        // Reached about half a second in. If the tween went on after the kill, the condition would
        // hold again in later frames and selfKills would pass 1.
        if (value >= 0.5f) {
            self.Kill();
            ++selfKills;
        }
    });
    Tween completer;
    // Completes itself from its first update, long before its 0.1 s are up, and its OnComplete
    // then kills one tween and creates another while the system is in the middle of a frame.
    completer = Tweens::Delay(0.1f).OnUpdate([&] { completer.Complete(); }).OnComplete([&] {
        victim.Kill();
        // A new tween made inside a callback starts on the next frame.
        Tweens::Value(0, 1, 0.5f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
    });
    // A setter that kills its own tween gets no OnUpdate after it.
    int updatesAfterKill = 0;
    Tween suicidal;
    suicidal = Tweens::Value(0, 1, 1, [&](float) { suicidal.Kill(); }).OnUpdate([&] { ++updatesAfterKill; });
    world.Step(1);
    EXPECT_FALSE(suicidal.IsActive());
    EXPECT_EQ(updatesAfterKill, 0);
    EXPECT_FALSE(completer.IsActive());
    EXPECT_FALSE(victim.IsActive());
    // Made during this frame's update, the chained tween has not been advanced yet.
    EXPECT_EQ(chained, 0.f);
    world.StepSeconds(1);
    EXPECT_EQ(selfKills, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(chained, 1.f);
}

TEST_F(Playback, FinishedRecordsAreReused) {
    TweenSystem& sys = world.System<TweenSystem>();
    // 1500 tweens are made in all but at most 300 live at once, as each wave of 0.1 s tweens is
    // over before the next. A capacity of 300 or less means finished records are taken up again
    // instead of new ones being added.
    for (int wave = 0; wave < 5; ++wave) {
        for (int i = 0; i < 300; ++i) Linear(0, 1, 0.1f);
        world.StepSeconds(0.2);
    }
    EXPECT_EQ(sys.ActiveCount(), 0u);
    EXPECT_LE(sys.Capacity(), 300u);
}

// ---- routines --------------------------------------------------------------------------------

struct Waiter : Behaviour {
    std::vector<int64_t> wokeAt;
    // The handle is taken by value so that the coroutine keeps its own copy while suspended; a
    // reference to the caller's temporary would dangle.
    Routine Wait(Tween t) {
        co_await WaitTween(t);
        wokeAt.push_back(world().time().frameCount);
    }
};

TEST_F(Playback, WaitTweenResumesWhenTheTweenCompletesOrIsKilled) {
    Waiter* w = world.CreateObject("w")->AddComponent<Waiter>();
    // The order of wake-ups is what the indexes below rely on: the empty tween first, this one
    // second, the killed one last.
    w->StartRoutine(w->Wait(Linear(0, 1, 0.5f)));
    Tween killed = Tweens::Delay(10);
    w->StartRoutine(w->Wait(killed));
    w->StartRoutine(w->Wait(Tween{}));  // already gone: does not wait at all
    // No step has run yet, so the routine started with an empty handle went straight through
    // inside StartRoutine.
    ASSERT_EQ(w->wokeAt.size(), 1u);
    world.Step(30);  // completes in frame 30's tween phase, after routines ran
    EXPECT_EQ(w->wokeAt.size(), 1u);
    world.Step(1);
    ASSERT_EQ(w->wokeAt.size(), 2u);
    EXPECT_EQ(w->wokeAt[1], 31);
    // Killed between frames; the waiting routine resumes in the next step, just as it would after
    // a normal completion.
    killed.Kill();
    world.Step(1);
    EXPECT_EQ(w->wokeAt.size(), 3u);
}

}  // namespace
