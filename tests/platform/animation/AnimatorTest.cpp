// Animator playback: events per loop, speed, triggers and floats, key interpolation, paths, activity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Stands in for the game's behaviours that animation events call by name.
struct Receiver : Behaviour {
    std::vector<int64_t> hits;  // frame numbers
    std::vector<std::string> log;
    std::function<void()> onFinish;
    // The strings must match the names that clips pass to AddEvent, since events find these
    // methods by name.
    Receiver() {
        // Records one entry per call, so two firings within a frame show up as a repeated number.
        PublishMethod("Hit", [this] { hits.push_back(world().time().frameCount); });
        PublishMethod("Opened", [this] { log.push_back("Opened"); });
        PublishMethod("IsFinishAnimation", [this] {
            log.push_back("IsFinishAnimation");
            // Left empty by tests that only read the log; calling an empty std::function would
            // throw.
            if (onFinish) onFinish();
        });
    }
};

// Names the only state after its clip and adds no transitions. Callers never pick a start state,
// so they rely on this one playing by itself.
std::shared_ptr<AnimatorController> OneState(std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(clip->name(), clip);
    return c;
}

// One playback setup and the frames on which its events must fire. Times are in seconds, and
// expected holds one entry per firing, not per frame.
struct EventRow {
    const char* name;
    float frameTime, speed, length;
    bool loop;
    std::vector<float> eventTimes;
    int frames;
    std::vector<int64_t> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of the
// struct's raw bytes.
void PrintTo(const EventRow& row, std::ostream* os) { *os << row.name; }

class AnimationEventTiming : public ::testing::TestWithParam<EventRow> {};

// Counts frames from 1. In Speed1 the event at 0.5 s is crossed on frame 30 and again every 60
// frames, giving 30, 90 and 150. Half speed doubles those distances, giving 60 and 180.
TEST_P(AnimationEventTiming, FiresOncePerLoopWhenPlaybackCrossesItsTime) {
    const EventRow& row = GetParam();
    World world({.headless = true, .fixedFrameTime = row.frameTime});
    SceneObject* obj = world.CreateObject("worker");
    auto* rx = obj->AddComponent<Receiver>();
    auto clip = std::make_shared<AnimationClip>("Pump", row.length, row.loop);
    for (float t : row.eventTimes) clip->AddEvent(t, "Hit");
    auto* anim = obj->AddComponent<Animator>();
    anim->SetController(OneState(clip));
    anim->speed = row.speed;
    world.Step(row.frames);
    // The comparison covers order and repeats as well as frames. StepSkipsTwoLoops moves 0.5 * 4 =
    // 2 s a frame over a 1 s clip, so each frame owes two firings: 1, 1, 2, 2. AtBothEnds fires at
    // time 0 on frame 1, then on frame 8 once for the end of the loop and once for the start of
    // the next.
    EXPECT_EQ(rx->hits, row.expected);
}

// 1/60 as a float is a hair above 1/60, so the first rows cross their events by a little; 0.125
// is exact in binary, so those rows land exactly on the event times; three 0.1f steps fall short
// of 0.3f and still count as landing on it.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnimationEventTiming,
    ::testing::Values(EventRow{"Speed1", 1 / 60.f, 1, 1, true, {0.5f}, 150, {30, 90, 150}},
                      EventRow{"SpeedHalf", 1 / 60.f, 0.5f, 1, true, {0.5f}, 200, {60, 180}},
                      EventRow{"Speed2", 1 / 60.f, 2, 1, true, {0.5f}, 80, {15, 45, 75}},
                      EventRow{"LandsExactly", 0.125f, 1, 1, true, {0.25f}, 20, {2, 10, 18}},
                      EventRow{"LandsExactlyAtSpeed2", 0.125f, 2, 1, true, {0.5f}, 10, {2, 6, 10}},
                      EventRow{"LandsExactlyAtSpeedHalf", 0.125f, 0.5f, 1, true, {0.25f}, 20, {4, 20}},
                      EventRow{
                          "FloatSumFallsShort", 0.1f, 1, 1, true, {0.3f}, 14, {3, 13}},  // 3 * 0.1f < 0.3f
                      EventRow{"StepSkipsTwoLoops", 0.5f, 4, 1, true, {0.5f}, 2, {1, 1, 2, 2}},
                      EventRow{"AtZeroStartsEachLoop", 0.125f, 1, 1, true, {0.f}, 16, {1, 8, 16}},
                      EventRow{"AtEndOncePerLoop", 0.125f, 1, 1, true, {1.f}, 17, {8, 16}},
                      EventRow{"AtBothEnds", 0.125f, 1, 1, true, {0.f, 1.f}, 9, {1, 8, 8}},
                      EventRow{"EndOfAClipThatStops", 0.125f, 1, 1, false, {1.f}, 40, {8}},
                      EventRow{"SpeedZero", 1 / 60.f, 0, 1, true, {0.5f}, 120, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Members initialise in declaration order: the world must exist before obj, and obj before its
// components. The default frame time is kept, and the tests count on 60 frames making one second.
struct Rig : ::testing::Test {
    World world;
    SceneObject* obj = world.CreateObject("rig");
    Receiver* rx = obj->AddComponent<Receiver>();
    Animator* anim = obj->AddComponent<Animator>();
};

TEST_F(Rig, SpeedZeroFreezesThePoseInPlaceAndResumesWhereItStood) {
    auto clip = std::make_shared<AnimationClip>("Rise", 1.f, false);
    clip->AddPosition("", {{0, {0, 0, 0}}, {1, {0, 10, 0}}});
    anim->SetController(OneState(clip));
    world.Step(30);
    // 30 frames are half of the 1 s clip, so y stands halfway between 0 and 10.
    const float y = obj->transform().localPosition().y;
    const float n = anim->normalizedTime();
    EXPECT_NEAR(y, 5.f, 0.01f);
    anim->speed = 0;
    world.Step(60);
    // Compared exactly, not with a tolerance: at speed 0 even a tiny drift over the 60 frames is a
    // failure.
    EXPECT_EQ(obj->transform().localPosition().y, y);
    EXPECT_EQ(anim->normalizedTime(), n);
    anim->speed = 1;
    // 15 frames add 0.25 s to the 0.5 s played before the freeze, which gives 7.5. Had the frozen
    // second counted, the clip would already have ended at 10.
    world.Step(15);
    EXPECT_NEAR(obj->transform().localPosition().y, 7.5f, 0.01f);
}

TEST(AnimatorClock, GameTimeAnimatorsStopAtTimeScaleZeroAndUnscaledOnesRunOn) {
    for (bool unscaled : {false, true}) {
        World world;
        SceneObject* obj = world.CreateObject("panel");
        auto* anim = obj->AddComponent<Animator>();
        auto clip = std::make_shared<AnimationClip>("Grow", 1.f, false);
        clip->AddScale("", {{0, {0, 0, 0}}, {1, {1, 1, 1}}});
        anim->SetController(OneState(clip));
        anim->unscaledTime = unscaled;
        world.SetTimeScale(0);
        world.Step(30);
        // The unscaled animator is 0.5 s into a 1 s clip. The other one shows the value of the
        // first key, so the pose at time 0 is applied even though its time never moves.
        EXPECT_NEAR(obj->transform().localScale().x, unscaled ? 0.5f : 0.f, 0.01f) << "unscaled " << unscaled;
    }
}

// The settings panel: "Open" is set before the panel is shown; "Close" plays the closing clip,
// whose last event hides the panel, and the whole thing runs while game time stands still.
struct Panel : Rig {
    std::shared_ptr<AnimatorController> c = std::make_shared<AnimatorController>();
    Panel() {
        // Zero length and no tracks: a resting state that changes nothing while it waits for the
        // Open trigger.
        auto hidden = std::make_shared<AnimationClip>("Hidden", 0.f);
        auto open = std::make_shared<AnimationClip>("Open", 0.25f);
        open->AddScale("", {{0, {0, 0, 0}}, {0.25f, {1, 1, 1}}}).AddEvent(0.25f, "Opened");
        auto close = std::make_shared<AnimationClip>("Close", 0.25f);
        // The event sits exactly on the end of the clip, so the panel is not hidden before the
        // shrink has run its full length.
        close->AddScale("", {{0, {1, 1, 1}}, {0.25f, {0, 0, 0}}}).AddEvent(0.25f, "IsFinishAnimation");
        // The first state added is where the animator starts, and the tests below need that to be
        // Hidden.
        c->AddState("Hidden", hidden);
        c->AddState("Open", open);
        c->AddState("Close", close);
        c->AddTrigger("Open");
        c->AddTrigger("Close");
        c->AddTransition({.from = "Hidden", .to = "Open", .conditions = {{"Open"}}});
        // Nothing leads out of Close. A second opening works because reactivating the object
        // restarts the animator in Hidden, from where the Open trigger can act.
        c->AddTransition({.from = "Open", .to = "Close", .conditions = {{"Close"}}});
        anim->SetController(c);
        anim->unscaledTime = true;
        // Runs inside the animation event, so the object is deactivated while its own animator is
        // still being updated.
        rx->onFinish = [this] { obj->SetActive(false); };
        obj->SetActive(false);
        // With game time stopped, the clips can advance only because unscaledTime is set above.
        world.SetTimeScale(0);
    }
};

TEST_F(Panel, TriggersOpenAndCloseAndTheClosingClipsLastEventHidesThePanel) {
    for (int round = 0; round < 2; ++round) {
        rx->log.clear();
        // Set while the panel is still inactive, so the trigger has to stay pending until the
        // animator runs.
        anim->SetTrigger("Open");
        obj->SetActive(true);
        world.Step(1);
        EXPECT_EQ(anim->GetCurrentStateName(), "Open");
        EXPECT_FALSE(anim->GetTrigger("Open")) << "a transition consumes its trigger";
        // Twice the length of the opening clip. The clip does not loop, so the last key must hold
        // and its event must not fire again.
        world.StepSeconds(0.5);
        EXPECT_EQ(obj->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(anim->GetCurrentStateName(), "Open") << "stays open until told";

        anim->SetTrigger("Close");
        world.Step(1);
        EXPECT_EQ(anim->GetCurrentStateName(), "Close");
        // Together with the single step above this is about 0.22 s, just short of the 0.25 s clip;
        // the next 0.1 s crosses its end.
        world.StepSeconds(0.2);
        EXPECT_TRUE(obj->activeSelf()) << "still closing";
        world.StepSeconds(0.1);
        EXPECT_FALSE(obj->activeSelf());
        // The log is cleared at the start of each round, so this proves that each event fired once
        // and in this order, in the second round too.
        EXPECT_EQ(rx->log, (std::vector<std::string>{"Opened", "IsFinishAnimation"})) << "round " << round;
        world.StepSeconds(1);
        EXPECT_EQ(rx->log.size(), 2u) << "a hidden panel's animator does not run";
    }
}

TEST_F(Panel, ResetTriggerCancelsAPendingTrigger) {
    anim->SetTrigger("Open");
    anim->ResetTrigger("Open");
    obj->SetActive(true);
    // Several frames, so that a trigger merely delayed by the reset would also be noticed.
    world.Step(5);
    EXPECT_EQ(anim->GetCurrentStateName(), "Hidden");
}

// The runner: floats pick idle, run or strafe.
struct Runner : Rig {
    // Run and Strafe are linked only through Idle, so a change from one to the other takes two
    // transitions.
    Runner() {
        auto c = std::make_shared<AnimatorController>();
        for (const char* s : {"Idle", "Run", "Strafe"})
            c->AddState(s, std::make_shared<AnimationClip>(s, 1.f, true));
        c->AddFloat("VelocityZ");
        c->AddFloat("VelocityX");
        using M = AnimatorConditionMode;
        // Greater is strict: 0.1 stays in Idle and 0.11 starts the run, as the last two rows of
        // the table below check.
        c->AddTransition({.from = "Idle", .to = "Run", .conditions = {{"VelocityZ", M::Greater, 0.1f}}});
        c->AddTransition({.from = "Run", .to = "Idle", .conditions = {{"VelocityZ", M::Less, 0.1f}}});
        c->AddTransition({.from = "Idle", .to = "Strafe", .conditions = {{"VelocityX", M::Greater, 0.1f}}});
        c->AddTransition({.from = "Strafe", .to = "Idle", .conditions = {{"VelocityX", M::Less, 0.1f}}});
        anim->SetController(c);
    }
};

TEST_F(Runner, FloatParametersChooseTheState) {
    struct Row {
        float z, x;
        const char* state;
    };
    // Each row starts in the state the previous one left, so their order matters. {0.5, 1} stays
    // in Run because only VelocityZ can end a run. {0.05, 1} then drops to Idle and goes on to
    // Strafe.
    const Row rows[] = {{0, 0, "Idle"},     {0.5f, 0, "Run"},  {0.5f, 1, "Run"}, {0.05f, 1, "Strafe"},
                        {0, 0.05f, "Idle"}, {0.1f, 0, "Idle"}, {0.11f, 0, "Run"}};
    world.Step(1);
    for (const Row& r : rows) {
        anim->SetFloat("VelocityZ", r.z);
        anim->SetFloat("VelocityX", r.x);
        EXPECT_EQ(anim->GetFloat("VelocityZ"), r.z);
        world.Step(2);  // one frame to leave the old state, one to pass through idle
        EXPECT_EQ(anim->GetCurrentStateName(), r.state) << "z " << r.z << " x " << r.x;
    }
    anim->SetFloat("VelocityZ", 1);
    anim->SetFloat("VelocityX", 0);
    world.Step(1);
    ASSERT_EQ(anim->GetCurrentStateName(), "Run");
    // Now the way out of Run and the way from Idle to Strafe are both open. An animator that
    // chained transitions within a frame would already report Strafe after one step.
    anim->SetFloat("VelocityZ", 0);
    anim->SetFloat("VelocityX", 1);
    world.Step(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle") << "one condition-driven transition a frame";
    world.Step(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Strafe");
}

TEST_F(Runner, DampedFloatsApproachTheirTargetAndUnknownNamesWarnOnce) {
    world.Step(1);
    // The extra arguments are a damping time and a time step. Each call moves the value part of
    // the way by itself, with no world step between calls. Three calls cover 0.05 s, half the
    // damping time, so the value has left 0 but is still below 0.5.
    for (int i = 0; i < 3; ++i) anim->SetFloat("VelocityZ", 1.f, 0.1f, 1 / 60.f);
    const float early = anim->GetFloat("VelocityZ");
    EXPECT_GT(early, 0.f);
    EXPECT_LT(early, 0.5f);
    // 120 more calls cover 2 s, twenty times the damping time, so the value has practically
    // arrived.
    for (int i = 0; i < 120; ++i) anim->SetFloat("VelocityZ", 1.f, 0.1f, 1 / 60.f);
    EXPECT_NEAR(anim->GetFloat("VelocityZ"), 1.f, 0.01f);

    LogCapture log;
    // Differs from the real parameter only in the case of its last letter, so names must match
    // exactly. The second call must not add another warning.
    anim->SetFloat("Velocityz", 1.f);
    anim->SetFloat("Velocityz", 1.f);
    EXPECT_EQ(log.Count("Velocityz"), 1);
}

TEST_F(Rig, CrossFadeBlendsThePosesAndExitTimeCarriesIntoTheNextState) {
    auto a = std::make_shared<AnimationClip>("A", 0.5f);
    // A holds x at 0 and B holds it at 10, so during the fade x directly shows the blend weight.
    a->AddPosition("", {{0, {0, 0, 0}}, {0.5f, {0, 0, 0}}}).AddEvent(0.5f, "Hit");
    auto b = std::make_shared<AnimationClip>("B", 1.f, true);
    b->AddPosition("", {{0, {10, 0, 0}}, {1, {10, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", a);
    c->AddState("B", b);
    // exitTime counts clip lengths, so 1 is the end of A at 0.5 s; duration is in seconds, so the
    // fade runs from 0.5 s to 1 s.
    c->AddTransition(
        {.from = "A", .to = "B", .conditions = {}, .hasExitTime = true, .exitTime = 1, .duration = 0.5f});
    anim->SetController(c);
    world.StepSeconds(0.75);  // 0.25 s into the fade
    // During a fade the state being entered is the one reported.
    EXPECT_EQ(anim->GetCurrentStateName(), "B");
    EXPECT_TRUE(anim->IsInTransition());
    // 0.25 s of a 0.5 s fade is a weight of one half, and half of 10 is 5. B is 1 s long, so the
    // same 0.25 s puts its normalized time at 0.25.
    EXPECT_NEAR(obj->transform().localPosition().x, 5.f, 0.05f);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 0.01f);
    EXPECT_EQ(rx->hits.size(), 1u) << "the ending state's last event fires";
    world.StepSeconds(0.5);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(obj->transform().localPosition().x, 10.f);
    // A still shaped the pose until the fade ended, but its event must not fire a second time.
    EXPECT_EQ(rx->hits.size(), 1u);
}

// One kind of track. build adds the keys and, for tracks that drive no transform, also binds a
// setter that writes to seen. expected is the value a quarter of the way along, with unused
// components at 0.
struct KeyRow {
    const char* name;
    std::function<void(AnimationClip&, Animator&, Vector4& seen)> build;
    std::function<Vector4(Transform&)> read;  // none: read what the setter saw
    Vector4 expected;
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

class KeyInterpolation : public ::testing::TestWithParam<KeyRow> {};

// One frame of 0.25 s on a 1 s clip lands exactly a quarter of the way between keys at 0 and 1.
TEST_P(KeyInterpolation, QuarterWayBetweenTwoKeys) {
    const KeyRow& row = GetParam();
    World world({.headless = true, .fixedFrameTime = 0.25f});
    SceneObject* obj = world.CreateObject("model");
    auto* anim = obj->AddComponent<Animator>();
    auto clip = std::make_shared<AnimationClip>("Clip", 1.f);
    // No row expects -1, so a setter that is never called fails the comparison.
    Vector4 seen{-1, -1, -1, -1};
    row.build(*clip, *anim, seen);
    anim->SetController(OneState(clip));
    world.Step(1);
    const Vector4 got = row.read ? row.read(obj->transform()) : seen;
    EXPECT_NEAR(got.x, row.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, row.expected.y, 1e-4f);
    EXPECT_NEAR(got.z, row.expected.z, 1e-4f);
    EXPECT_NEAR(got.w, row.expected.w, 1e-4f);
}

Vector4 Position(Transform& t) { return {t.localPosition(), 0}; }
Vector4 Scale(Transform& t) { return {t.localScale(), 0}; }
// q and -q are the same rotation, so the sign is settled by making w non-negative; otherwise a
// correct result could fail component by component. The expected turns of 30 and 40 degrees have a
// positive w.
Vector4 Rotation(Transform& t) {
    Quaternion q = t.localRotation();
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    return {q.x, q.y, q.z, q.w};
}
Vector4 Q(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyInterpolation,
    ::testing::Values(
        KeyRow{"Position",
               [](auto& c, auto&, auto&) {
                   // A quarter of {4, 8, -4} is {1, 2, -1}; the fourth component is the 0 that
                   // Position appends.
                   c.AddPosition("", {{0, {0, 0, 0}}, {1, {4, 8, -4}}});
               },
               Position,
               {1, 2, -1, 0}},
        KeyRow{"Scale",
               [](auto& c, auto&, auto&) {
                   // The later key is given first on purpose: the result must follow the key
                   // times, not the order of the list. A quarter of the way from 1 to 3 is 1.5.
                   c.AddScale("", {{1, {3, 3, 3}}, {0, {1, 1, 1}}});
               },
               Scale,
               {1.5f, 1.5f, 1.5f, 0}},
        KeyRow{"EulerRotationSlerps",
               [](auto& c, auto&, auto&) {
                   // Both keys turn about the same axis, so a quarter of 120 degrees is simply 30.
                   c.AddEulerRotation("", {{0, {0, 0, 0}}, {1, {0, 120, 0}}});
               },
               Rotation, Q(Quaternion::Euler(0, 30, 0))},
        KeyRow{"QuaternionRotationSlerps",
               [](auto& c, auto&, auto&) {
                   // From 20 to 100 degrees is 80, and a quarter of that brings the angle to 40.
                   c.AddRotation("", {{0, Quaternion::Euler(0, 0, 20)}, {1, Quaternion::Euler(0, 0, 100)}});
               },
               Rotation, Q(Quaternion::Euler(0, 0, 40))},
        KeyRow{"StepHoldsTheEarlierKey",
               [](auto& c, auto&, auto&) {
                   c.AddPosition("", {{0, {0, 0, 0}}, {1, {4, 0, 0}}}, Interpolation::Step);
               },
               Position,
               {0, 0, 0, 0}},
        KeyRow{"SmoothEasesInAndOut",
               [](auto& c, auto&, auto&) {
                   // Smoothstep, 3t^2 - 2t^3, gives 0.1875 - 0.03125 = 0.15625 at t = 0.25, and
                   // times 4 that is 0.625. A linear track would give 1.
                   c.AddPosition("", {{0, {0, 0, 0}}, {1, {4, 0, 0}}}, Interpolation::Smooth);
               },
               Position,
               {0.625f, 0, 0, 0}},
        KeyRow{"ColourThroughItsSetter",
               [](auto& c, auto& a, auto& seen) {
                   // Alpha runs the other way, from 1 to 0, so it reads 0.75 while red reads 0.25.
                   c.AddColor("", "_Color", {{0, Color(0, 0, 0, 1)}, {1, Color(1, 0.5f, 0, 0)}});
                   a.BindColor("", "_Color", [&seen](Color k) { seen = {k.r, k.g, k.b, k.a}; });
               },
               nullptr,
               {0.25f, 0.125f, 0, 0.75f}},
        KeyRow{"FloatThroughItsSetter",
               [](auto& c, auto& a, auto& seen) {
                   // 2 plus a quarter of the 4 between the keys is 3.
                   c.AddFloat("", "fill", {{0, 2.f}, {1, 6.f}});
                   a.BindFloat("", "fill", [&seen](float v) { seen = {v, 0, 0, 0}; });
               },
               nullptr,
               {3, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorPaths, TracksReachDescendantsByPathAndLeaveOthersAlone) {
    World world;
    SceneObject* root = world.CreateObject("Worker");
    SceneObject* arm = world.CreateObject("Arm", &root->transform());
    SceneObject* hand = world.CreateObject("Hand", &arm->transform());
    world.CreateObject("Hand", &root->transform());  // same name, wrong place
    auto* anim = root->AddComponent<Animator>();
    auto clip = std::make_shared<AnimationClip>("Wave", 1.f, true);
    clip->AddPosition("Arm/Hand", {{0, {0, 0, 0}}, {1, {0, 2, 0}}});
    // Arm has no child named Elbow. The track must be reported by its path without stopping the
    // valid one beside it.
    clip->AddPosition("Arm/Elbow", {{0, {0, 0, 0}}, {1, {9, 9, 9}}});
    // Started before SetController, so the warning is caught whether it comes when the clip is
    // bound or while it plays.
    LogCapture log;
    anim->SetController(OneState(clip));
    world.Step(30);
    EXPECT_NEAR(hand->transform().localPosition().y, 1.f, 0.01f);
    EXPECT_EQ(arm->transform().localPosition(), Vector3::Zero());
    EXPECT_EQ(root->transform().localPosition(), Vector3::Zero());
    // This finds the decoy directly under the root, which must not move just because its name
    // matches the last part of the path.
    EXPECT_EQ(root->transform().Find("Hand")->localPosition(), Vector3::Zero());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Arm/Elbow"));
}

TEST(AnimatorActivity, AnInactiveAnimatorDoesNotAdvance) {
    for (bool keep : {false, true}) {
        World world;
        SceneObject* obj = world.CreateObject("worker");
        auto* rx = obj->AddComponent<Receiver>();
        auto* anim = obj->AddComponent<Animator>();
        auto clip = std::make_shared<AnimationClip>("Pump", 1.f, true);
        clip->AddPosition("", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}).AddEvent(0.75f, "Hit");
        anim->SetController(OneState(clip));
        anim->keepStateOnDisable = keep;
        // 0.5 s, which is short of the event at 0.75 s.
        world.Step(30);
        obj->SetActive(false);
        const float n = anim->normalizedTime();
        // Two full loops' worth of frames: an animator that kept running would have fired the
        // event and moved the pose.
        world.Step(120);
        EXPECT_TRUE(rx->hits.empty());
        EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 0.01f);
        if (keep) {
            EXPECT_EQ(anim->normalizedTime(), n);
        }
        obj->SetActive(true);
        // 0.25 s more. A kept state goes on from 0.5 to 0.75 and reaches the event; a restarted
        // one is only at 0.25 and has fired nothing.
        world.Step(15);
        // Reactivation restarts the default state unless the animator keeps its state.
        EXPECT_NEAR(anim->normalizedTime(), keep ? 0.75f : 0.25f, 0.01f) << "keep " << keep;
        EXPECT_EQ(rx->hits.size(), keep ? 1u : 0u);
    }
}

TEST(AnimatorActivity, AnEventHandlerMayDestroyTheAnimatorsObject) {
    World world;
    SceneObject* obj = world.CreateObject("balloon");
    auto* rx = obj->AddComponent<Receiver>();
    auto* anim = obj->AddComponent<Animator>();
    auto clip = std::make_shared<AnimationClip>("Pop", 0.5f, true);
    clip->AddScale("", {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}})
        .AddEvent(0.25f, "IsFinishAnimation")
        .AddEvent(0.3f, "Hit");
    anim->SetController(OneState(clip));
    // Destroys the receiver and the animator from inside the animator's own event call. The later
    // event at 0.3 s and the next loop must not touch them, and after this obj, rx and anim
    // dangle, so the test looks the object up by name.
    rx->onFinish = [&] { world.DestroyNow(obj); };
    world.Step(60);
    EXPECT_EQ(world.Find("balloon"), nullptr);
}

TEST(AnimatorActivity, AnEventWithoutAReceiverIsReportedOnce) {
    World world;
    SceneObject* obj = world.CreateObject("worker");
    auto* anim = obj->AddComponent<Animator>();
    auto clip = std::make_shared<AnimationClip>("Pump", 0.25f, true);
    clip->AddEvent(0.1f, "OnPumpPumped");
    anim->SetController(OneState(clip));
    LogCapture log;
    // One second is four loops of 0.25 s, so the event comes due four times but may be reported
    // only once.
    world.Step(60);
    EXPECT_EQ(log.Count("OnPumpPumped"), 1);
}

}  // namespace
