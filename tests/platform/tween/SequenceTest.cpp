// Sequences: placement (append, join, interval, callback, insert, prepend), loops, nesting, kill
// and complete, and the rules for building them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty log and its own
// World, and the frame numbers in expected logs count from that World's first step.
struct Sequences : ::testing::Test {
    World world;
    // Initialised from world, so it must stay declared after it: members are set up in declaration
    // order.
    Transform& t = world.CreateObject("o")->transform();
    std::vector<std::string> log;

    // "name@frame" for each start and completion of a tween.
    Tween Logged(Tween tw, const std::string& name) {
        // The callbacks hold name by value because they run frames later, when the string passed
        // in (often a temporary made from a literal) no longer exists. Linear easing keeps
        // positions easy to work out.
        return tw.SetEase(Ease::Linear)
            .OnStart([this, name] { Note(name + " start"); })
            .OnComplete([this, name] { Note(name + " done"); });
    }
    void Note(const std::string& what) {
        // World steps are 1/60 s, so a time on the timeline becomes a frame by multiplying by 60:
        // 0.5 s shows up as @30.
        log.push_back(what + "@" + std::to_string(world.time().frameCount));
    }
};

// The timeline under test is move 0 to 1 s, scale 0 to 0.5 s (Join shares the start of the tween
// appended before it), a gap up to 1.5 s, the callback at 1.5 s, and value from 1.5 to 2 s.
TEST_F(Sequences, AppendJoinIntervalAndCallbackRunInTimelineOrder) {
    float v = -1;
    Sequence s = Tweens::NewSequence();
    s.Append(Logged(Tweens::MoveX(t, 1, 1), "move"))
        .Join(Logged(Tweens::Scale(t, 2, 0.5f), "scale"))
        .AppendInterval(0.5f)
        .AppendCallback([this] { Note("callback"); })
        .Append(Logged(Tweens::Value(0, 1, 0.5f, [&](float x) { v = x; }), "value"))
        .OnComplete([this] { Note("sequence done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.f);
    // 75 frames in, the playhead is inside the interval: the move has ended, but the callback and
    // the value tween at 1.5 s are still ahead.
    world.StepSeconds(1.25);
    EXPECT_NEAR(t.position().x, 1.f, 1e-4f);
    EXPECT_EQ(v, -1.f);  // not reached yet: a nested tween is not advanced on its own
    // This brings the total to 2.25 s, past the 2 s end, so the finish falls inside the step and
    // not on its last frame.
    world.StepSeconds(1.0);
    // Entries that share a frame are ordered too: at frame 90 the callback comes before the tween
    // appended after it, and at frame 120 the child finishes before the sequence reports its own
    // completion.
    const std::vector<std::string> expected = {"move start@1",   "scale start@1",    "scale done@30",
                                               "move done@60",   "callback@90",      "value start@90",
                                               "value done@120", "sequence done@120"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(v, 1.f);
    EXPECT_FALSE(s.IsActive());
    // Zero means the children were released along with the sequence, not just the sequence itself.
    EXPECT_EQ(world.System<TweenSystem>().ActiveCount(), 0u);
}

// Prepend shifts what is already placed. "a" sat at 0 and "inserted" at 1 s; putting 0.25 s in
// front moves them to 0.25 and 1.25 s. Join then lines up with the prepended tween at 0, not with
// "a". InsertCallback comes after the shift, so its 0.5 s is a time on the final timeline.
TEST_F(Sequences, InsertAndPrependPlaceByTime) {
    Sequence s = Tweens::NewSequence();
    s.Append(Logged(Tweens::Delay(0.5f), "a"))
        .Insert(1.f, Logged(Tweens::Delay(0.5f), "inserted"))
        .Prepend(Logged(Tweens::Delay(0.25f), "first"))
        .Join(Logged(Tweens::Delay(0.1f), "with first"))
        .InsertCallback(0.5f, [this] { Note("at 0.5"); });
    // The last thing to end is "inserted": 1 + 0.25 + 0.5 = 1.75 s.
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    world.StepSeconds(2);
    // At frame 15 (0.25 s) one tween ends and the next begins; the end is logged first.
    const std::vector<std::string> expected = {"first start@1", "with first start@1", "with first done@6",
                                               "first done@15", "a start@15",         "at 0.5@30",
                                               "a done@45",     "inserted start@75",  "inserted done@105"};
    EXPECT_EQ(log, expected);
}

// One way of looping a 1 s timeline that moves x from 0 to 1 in its first half and y from 0 to 1
// in its second.
struct SeqLoopRow {
    const char* name;
    LoopType type;
    int loops;
    Vector3 at1_25;  // local position 1.25 s in
    Vector3 final;
    int callbacks;  // times the timeline crossed its middle
};

// Joins the fixture's world and transform with a row parameter; WithParamInterface is used because
// Sequences already derives from ::testing::Test.
class SequenceLoops : public Sequences, public ::testing::WithParamInterface<SeqLoopRow> {};

TEST_P(SequenceLoops, LoopsRewindOrPlayBack) {
    const SeqLoopRow& row = GetParam();
    int crossings = 0, steps = 0;
    Sequence s = Tweens::NewSequence();
    // The callback sits at 0.5 s, between the two moves, so each pass over the timeline crosses it
    // once, in whichever direction it runs.
    s.Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++crossings; })
        .Append(Tweens::LocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear))
        .SetLoops(row.loops, row.type)
        .OnStepComplete([&] { ++steps; });
    // 0.25 s into the second loop. Restart has put y back to 0 and has x half-way at 0.5. Yoyo is
    // coming back from the end, at 0.75 s on the timeline, so x is still 1 and y is down to 0.5.
    world.StepSeconds(1.25);
    EXPECT_NEAR(t.localPosition().x, row.at1_25.x, 1e-3f);
    EXPECT_NEAR(t.localPosition().y, row.at1_25.y, 1e-3f);
    // One second per loop on top of the 1.25 s already played, so the sequence is over whatever
    // the row's loop count.
    world.StepSeconds(row.loops);
    EXPECT_NEAR(t.localPosition().x, row.final.x, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, row.final.y, 1e-4f);
    EXPECT_EQ(crossings, row.callbacks);
    // The last loop counts as a step as well, so steps equals the loop count.
    EXPECT_EQ(steps, row.loops);
    EXPECT_FALSE(s.IsActive());
}

// Yoyo with two loops ends where it began, at 0, and its callback count of 2 is one crossing
// forwards and one backwards.
INSTANTIATE_TEST_SUITE_P(
    Types, SequenceLoops,
    ::testing::Values(SeqLoopRow{"Restart", LoopType::Restart, 3, {0.5f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 3},
                      SeqLoopRow{"Yoyo", LoopType::Yoyo, 2, {1.f, 0.5f, 0.f}, {0.f, 0.f, 0.f}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner sequence lasts 1 s: a callback at its very start, x from 0 to 2, then v from 0 to 1.
// The outer one waits 0.5 s, plays it, and does so twice, for 3 s in all.
TEST_F(Sequences, NestedSequencesPlayInsideTheirParentEachLoop) {
    int innerCalls = 0;
    float v = 0;
    Sequence inner = Tweens::NewSequence();
    inner.AppendCallback([&] { ++innerCalls; })
        .Append(Tweens::LocalMoveX(t, 2, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::Value(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear));
    Sequence outer = Tweens::NewSequence();
    outer.AppendInterval(0.5f).Append(inner).SetLoops(2);
    // Passing false leaves the loops out: 0.5 s of interval plus 1 s of inner sequence.
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.5f);
    // The inner sequence is 0.25 s in, half-way through its move to 2.
    world.StepSeconds(0.75);
    EXPECT_NEAR(t.localPosition().x, 1.f, 1e-3f);
    world.StepSeconds(0.5);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
    world.StepSeconds(0.5);  // 0.25 s into the second loop: the inner sequence is back at its start
    EXPECT_NEAR(t.localPosition().x, 0.f, 1e-4f);
    // v had been driven up to 1 in the first loop, so an exact 0 means the rewind called the
    // setter with the start value.
    EXPECT_EQ(v, 0.f);
    world.StepSeconds(1.5);
    // One call per outer loop, even though the callback sits at time 0 of the inner timeline.
    EXPECT_EQ(innerCalls, 2);
    EXPECT_NEAR(t.localPosition().x, 2.f, 1e-4f);
    EXPECT_EQ(v, 1.f);
    EXPECT_FALSE(inner.IsActive());
}

// Killed half-way through its first child, the sequence must take down both the child that is
// running and the one that has not started. The running child's OnKill is called once.
TEST_F(Sequences, KillingASequenceKillsItsTweens) {
    int childKills = 0;
    Tween child = Tweens::MoveX(t, 5, 1).OnKill([&] { ++childKills; });
    Sequence s = Tweens::NewSequence();
    s.Append(child).Append(Tweens::MoveY(t, 5, 1));
    world.StepSeconds(0.5);
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(childKills, 1);
    EXPECT_EQ(world.System<TweenSystem>().ActiveCount(), 0u);
}

TEST_F(Sequences, CompletingASequencePlaysEverythingToTheEnd) {
    int calls = 0, completes = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(t, 5, 1))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::MoveY(t, 3, 1).OnComplete([&] { ++completes; }))
        .OnComplete([&] { ++completes; });
    world.StepSeconds(0.5);
    // Called with the second move not even begun, so completing has to play what is left, in
    // between callbacks included, and not just finish the current child.
    s.Complete();
    EXPECT_NEAR(t.position().x, 5.f, 1e-4f);
    EXPECT_NEAR(t.position().y, 3.f, 1e-4f);
    EXPECT_EQ(calls, 1);
    // One from the second move and one from the sequence.
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, NestedTweensIgnoreTheirOwnControlsButCanBeKilled) {
    Tween a = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    Tween b = Tweens::LocalMoveY(t, 1, 1).SetEase(Ease::Linear);
    Sequence s = Tweens::NewSequence();
    s.Append(a).Join(b);
    a.Pause();  // the sequence drives it
    world.StepSeconds(0.5);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
    b.Kill();  // drops out; the rest plays on
    world.StepSeconds(0.5);
    // a was paused while nested and still reaches its end, while y stays at the 0.5 it had when b
    // was killed.
    EXPECT_NEAR(t.localPosition().x, 1.f, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-3f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, AChildWhoseTargetDiesDropsOutQuietly) {
    SceneObject* other = world.CreateObject("coin");
    int otherCalls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(other->transform(), 3, 1).OnUpdate([&] {
         ++otherCalls;
     })).Join(Tweens::MoveX(t, 3, 1).SetEase(Ease::Linear));
    world.StepSeconds(0.5);
    world.DestroyNow(other);
    // Taken after the destroy, so what is compared is calls made in later frames.
    const int before = otherCalls;
    world.StepSeconds(0.5);
    EXPECT_EQ(otherCalls, before);
    EXPECT_NEAR(t.position().x, 3.f, 1e-4f);
}

TEST_F(Sequences, BuildingRulesAreEnforcedWithWarnings) {
    // Has to exist before the first rule is broken, since the checks below count captured
    // messages. The counts are running totals for the whole test.
    LogCapture logs;
    Tween shared = Tweens::Delay(1);
    Sequence s1 = Tweens::NewSequence();
    s1.Append(shared);
    Sequence s2 = Tweens::NewSequence();
    s2.Append(shared);  // already in s1
    EXPECT_EQ(logs.Count("one sequence"), 1);
    // A refused tween adds no time: s2 stays empty.
    EXPECT_FLOAT_EQ(s2.Duration(), 0.f);
    Tween started = Tweens::Delay(1);
    world.Step(1);
    EXPECT_FALSE(s2.IsActive());           // an empty sequence completes at once
    s1.Append(started).AppendInterval(1);  // s1 has started by now
    // Both calls in the chain were refused, one warning each, which is why s1 is still 1 s long
    // below.
    EXPECT_EQ(logs.Count("after it has started"), 2);
    EXPECT_FLOAT_EQ(s1.Duration(), 1.f);
    // A tween that already runs on its own, like a sequence appended to itself further down, is
    // refused with the same message as one that is already nested.
    Tweens::NewSequence().Append(started);  // and so has the tween
    EXPECT_EQ(logs.Count("one sequence"), 2);
    Sequence s3 = Tweens::NewSequence();
    s3.Append(s3);
    EXPECT_EQ(logs.Count("one sequence"), 3);
}

TEST_F(Sequences, SequencesFollowTheTimeScaleUnlessOnRealTime) {
    Tween game = Tweens::NewSequence().AppendInterval(1);
    Tween real = Tweens::NewSequence().AppendInterval(1).SetUpdate(true);
    // Set before the first step, so game time does not move at all, while the 1.1 s stepped next
    // is enough to finish a 1 s interval on real time.
    world.SetTimeScale(0);
    world.StepSeconds(1.1);
    EXPECT_TRUE(game.IsActive());
    EXPECT_FALSE(real.IsActive());
}

}  // namespace
