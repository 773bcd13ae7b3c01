// Every tween kind: where it ends, and where it is half-way where the path is not a straight line.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

// A fresh world with one object (under a moved, scaled parent) and plain values to tween.
struct Bench {
    // The members below are built from this one in order (world, parent, obj, t), so their order
    // matters.
    World world;
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* obj = world.CreateObject("obj", &parent->transform());
    Transform& t = obj->transform();
    // Start values for the getter and setter tweens; rows that expect a half-way value count from
    // these, such as f going from 2 to 10 through 6.
    float f = 2.f;
    Vector3 v{1, 1, 1};
    Color c{0.2f, 0.4f, 0.6f, 1.f};
    std::string text;
    int textCalls = 0;
    Bench() {
        // With the parent at x = 10 and scaled by 2, local (1, 1, 1) is world (12, 2, 2). World
        // and local tweens therefore give different numbers, and mixing them up fails the row.
        parent->transform().SetPosition({10, 0, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        t.SetLocalPosition({1, 1, 1});
    }
};

// Compares each component within eps, so a failure names the axis that is off.
void ExpectVec(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// Compares by the angle between the two rotations, not component by component.
void ExpectRot(Quaternion a, Quaternion b) { EXPECT_LT(Quaternion::Angle(a, b), 0.05f); }

// One line of the table: how to make the tween and what to check at its middle and its end.
struct KindRow {
    const char* name;
    // Must last exactly 1 s, because the test steps two blocks of 30 frames. It may also set up
    // the bench first, as some rows do. Tweens that capture the bench by reference need it to
    // outlive them.
    std::function<Tween(Bench&)> make;  // a 1 s tween
    // Called twice, at the end and again five frames later, so it should only read.
    std::function<void(Bench&)> atEnd;
    // Left empty it is skipped. It may change the bench, as the Fade row does.
    std::function<void(Bench&)> halfWay = {};  // after 0.5 s, when worth checking
};

const KindRow kKinds[] = {
    {"Move",
     [](Bench& b) {
         return Tweens::Move(b.t, {3, 4, 5}, 1);
     },
     [](Bench& b) {
         ExpectVec(b.t.position(), {3, 4, 5});
     }},
    {"MoveX keeps y and z", [](Bench& b) { return Tweens::MoveX(b.t, 20, 1); },
     [](Bench& b) {
         // Only x was tweened; y and z stay at the world position of 2 that the bench sets up.
         ExpectVec(b.t.position(), {20, 2, 2});
     }},
    {"MoveY", [](Bench& b) { return Tweens::MoveY(b.t, -1, 1); },
     [](Bench& b) {
         ExpectVec(b.t.position(), {12, -1, 2});
     }},
    {"MoveZ", [](Bench& b) { return Tweens::MoveZ(b.t, 7, 1); },
     [](Bench& b) {
         ExpectVec(b.t.position(), {12, 2, 7});
     }},
    {"LocalMove",
     [](Bench& b) {
         return Tweens::LocalMove(b.t, {0, 3, 0}, 1);
     },
     [](Bench& b) {
         ExpectVec(b.t.localPosition(), {0, 3, 0});
         // The local end (0, 3, 0) goes through the parent: x = 10 + 2 * 0, y = 2 * 3 = 6, z = 0.
         ExpectVec(b.t.position(), {10, 6, 0});
     }},
    {"LocalMoveX", [](Bench& b) { return Tweens::LocalMoveX(b.t, 5, 1); },
     [](Bench& b) {
         ExpectVec(b.t.localPosition(), {5, 1, 1});
     }},
    {"LocalMoveY", [](Bench& b) { return Tweens::LocalMoveY(b.t, 5, 1); },
     [](Bench& b) {
         ExpectVec(b.t.localPosition(), {1, 5, 1});
     }},
    {"LocalMoveZ", [](Bench& b) { return Tweens::LocalMoveZ(b.t, 5, 1); },
     [](Bench& b) {
         ExpectVec(b.t.localPosition(), {1, 1, 5});
     }},
    {"Scale",
     [](Bench& b) {
         return Tweens::Scale(b.t, {1, 2, 3}, 1);
     },
     [](Bench& b) {
         ExpectVec(b.t.localScale(), {1, 2, 3});
     }},
    {"Scale uniform", [](Bench& b) { return Tweens::Scale(b.t, 0.5f, 1); },
     [](Bench& b) {
         ExpectVec(b.t.localScale(), {0.5f, 0.5f, 0.5f});
     }},
    {"Rotate Euler",
     [](Bench& b) {
         // Linear, so that half the time is half the angle.
         return Tweens::Rotate(b.t, {0, 90, 0}, 1).SetEase(Ease::Linear);
     },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Euler(0, 90, 0)); },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Euler(0, 45, 0)); }},
    {"Rotate takes the shortest way",
     [](Bench& b) {
         // From 350 to 10 degrees is 20 degrees through zero, so the middle is no rotation at all.
         // Going the long way round would put the middle at 180.
         b.t.SetRotation(Quaternion::Euler(0, 350, 0));
         return Tweens::Rotate(b.t, {0, 10, 0}, 1).SetEase(Ease::Linear);
     },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Euler(0, 10, 0)); },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Identity()); }},
    {"Rotate quaternion", [](Bench& b) { return Tweens::Rotate(b.t, Quaternion::Euler(30, 0, 60), 1); },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Euler(30, 0, 60)); }},
    {"Rotate beyond 360 spins the whole way",
     [](Bench& b) {
         // The end looks the same as the start, so the half-way check at 180 degrees is what tells
         // a full spin from no movement.
         return Tweens::Rotate(b.t, {0, 360, 0}, 1, RotateMode::Beyond360).SetEase(Ease::Linear);
     },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Identity()); },
     [](Bench& b) { ExpectRot(b.t.rotation(), Quaternion::Euler(0, 180, 0)); }},
    {"Relative rotation turns the full amount",
     [](Bench& b) {
         // The shortest way to 270 degrees would be 90 backwards, with its middle at -45.
         // Expecting 135 half-way shows that a relative turn goes the full amount.
         return Tweens::LocalRotate(b.t, {0, 0, 270}, 1).SetRelative().SetEase(Ease::Linear);
     },
     [](Bench& b) { ExpectRot(b.t.localRotation(), Quaternion::Euler(0, 0, 270)); },
     [](Bench& b) { ExpectRot(b.t.localRotation(), Quaternion::Euler(0, 0, 135)); }},
    {"LocalRotate quaternion",
     [](Bench& b) { return Tweens::LocalRotate(b.t, Quaternion::Euler(0, 0, 45), 1); },
     [](Bench& b) { ExpectRot(b.t.localRotation(), Quaternion::Euler(0, 0, 45)); }},
    {"Jump lands on the point, peaking in the middle of each arc",
     [](Bench& b) {
         return Tweens::Jump(b.t, {20, 2, 2}, 3, 2, 1).SetEase(Ease::Linear);
     },
     [](Bench& b) {
         ExpectVec(b.t.position(), {20, 2, 2});
     },
     [](Bench& b) {
         // Two jumps in 1 s meet at 0.5 s, so the object is back at its base height, with x
         // half-way from 12 to 20.
         ExpectVec(b.t.position(), {16, 2, 2}, 1e-3f);
     }},  // between the two jumps
    {"LocalJump",
     [](Bench& b) {
         return Tweens::LocalJump(b.t, {1, 1, 3}, 2, 1, 1).SetEase(Ease::Linear);
     },
     [](Bench& b) {
         ExpectVec(b.t.localPosition(), {1, 1, 3});
     },
     [](Bench& b) {
         // A single jump of height 2 is at its top here: y = 1 + 2 = 3, while z is half-way from 1
         // to 3.
         ExpectVec(b.t.localPosition(), {1, 3, 2}, 1e-3f);
     }},  // the top of the arc
    {"PunchPosition settles back",
     [](Bench& b) {
         return Tweens::PunchPosition(b.t, {0, 1, 0}, 1, 3);
     },
     [](Bench& b) {
         // A punch has no end value of its own: it finishes where it began, so the half-way check
         // is needed to see that it moved.
         ExpectVec(b.t.localPosition(), {1, 1, 1});
     },
     [](Bench& b) { EXPECT_GT(std::fabs(b.t.localPosition().y - 1.f), 0.05f); }},
    {"PunchScale", [](Bench& b) { return Tweens::PunchScale(b.t, 0.5f, 1, 3).SetEase(Ease::Linear); },
     [](Bench& b) {
         ExpectVec(b.t.localScale(), {1, 1, 1});
     },
     [](Bench& b) { EXPECT_GT(std::fabs(b.t.localScale().x - 1.f), 0.05f); }},
    {"PunchRotation",
     [](Bench& b) {
         return Tweens::PunchRotation(b.t, {0, 0, 30}, 1, 3).SetEase(Ease::Linear);
     },
     [](Bench& b) { ExpectRot(b.t.localRotation(), Quaternion::Identity()); },
     [](Bench& b) { EXPECT_GT(Quaternion::Angle(b.t.localRotation(), Quaternion::Identity()), 3.f); }},
    {"ShakePosition", [](Bench& b) { return Tweens::ShakePosition(b.t, 1, 0.5f, 10, 90, false); },
     [](Bench& b) {
         // Like a punch, a shake ends back at the rest position. The shake rows draw on Random,
         // which the test seeds before making the tween.
         ExpectVec(b.t.localPosition(), {1, 1, 1});
     },
     [](Bench& b) {
         Vector3 off = b.t.localPosition() - Vector3{1, 1, 1};
         // Guards against a shake that leaves the object still, which the end check alone would
         // accept.
         EXPECT_GT(off.Magnitude(), 1e-3f);
         EXPECT_LE(std::fabs(off.x), 0.5f + 1e-4f);  // within strength on each axis
     }},
    {"ShakeScale along one axis",
     [](Bench& b) {
         return Tweens::ShakeScale(b.t, 1, Vector3{0.3f, 0, 0});
     },
     [](Bench& b) {
         ExpectVec(b.t.localScale(), {1, 1, 1});
     },
     [](Bench& b) {
         // An axis with zero strength must not move at all, so y and z are held to float equality
         // and not to a loose tolerance.
         EXPECT_FLOAT_EQ(b.t.localScale().y, 1.f);
         EXPECT_FLOAT_EQ(b.t.localScale().z, 1.f);
     }},
    {"ShakeRotation", [](Bench& b) { return Tweens::ShakeRotation(b.t, 1, 20.f); },
     [](Bench& b) { ExpectRot(b.t.localRotation(), Quaternion::Identity()); }},
    {"To float",
     [](Bench& b) {
         // The getter supplies the start, here f = 2, and the setter receives each new value;
         // half-way from 2 to 10 is 6.
         return Tweens::To([&] { return b.f; }, [&](float x) { b.f = x; }, 10, 1).SetEase(Ease::Linear);
     },
     [](Bench& b) { EXPECT_FLOAT_EQ(b.f, 10); }, [](Bench& b) { EXPECT_NEAR(b.f, 6, 1e-3f); }},
    {"To Vector3",
     [](Bench& b) {
         // Uses the default ease, so only the end is checked.
         return Tweens::To([&] { return b.v; }, [&](Vector3 x) { b.v = x; }, Vector3{3, 5, 7}, 1);
     },
     [](Bench& b) {
         ExpectVec(b.v, {3, 5, 7});
     }},
    {"To Color",
     [](Bench& b) { return Tweens::To([&] { return b.c; }, [&](Color x) { b.c = x; }, Color::Red(), 1); },
     [](Bench& b) { EXPECT_EQ(b.c, Color::Red()); }},
    {"Fade changes alpha only, keeping others' colour changes",
     [](Bench& b) { return Tweens::Fade([&] { return b.c; }, [&](Color x) { b.c = x; }, 0, 1); },
     [](Bench& b) { EXPECT_EQ(b.c, Color(0.9f, 0.4f, 0.6f, 0.f)); },
     [](Bench& b) {
         // The row's half-way step also edits the colour: red goes from 0.2 to 0.9 while alpha is
         // fading. The end check wants that 0.9 kept, so the fade has to read the current colour
         // each time it writes. One that wrote back the colour it started with would restore 0.2.
         EXPECT_GT(b.c.a, 0.f);
         EXPECT_LT(b.c.a, 1.f);
         b.c.r = 0.9f;  // someone else recolours it mid-fade
     }},
    {"Fill stays within 0..1 through an overshoot",
     [](Bench& b) {
         // The bench starts f at 2, outside the range of a fill, so it is reset before the tween
         // is made.
         b.f = 0;
         return Tweens::Fill([&] { return b.f; },
                             [&](float x) {
                                 // OutBack runs past its end before settling. The check sits in
                                 // the setter so that each written value is tested, not just those
                                 // at 0.5 s and 1 s.
                                 b.f = x;
                                 EXPECT_LE(x, 1.f);
                             },
                             1, 1)
             .SetEase(Ease::OutBack);
     },
     [](Bench& b) { EXPECT_FLOAT_EQ(b.f, 1); }},
    {"Value",
     [](Bench& b) { return Tweens::Value(-4, 4, 1, [&](float x) { b.f = x; }).SetEase(Ease::Linear); },
     [](Bench& b) { EXPECT_FLOAT_EQ(b.f, 4); }, [](Bench& b) { EXPECT_NEAR(b.f, 0, 1e-3f); }},
    {"Text writes whole code points",
     [](Bench& b) {
         // Progress counts letters, not bytes: half of 11 is 5.5, so five whole letters show at
         // 0.5 s. They take 6 bytes, as the accented one needs two, and cutting by bytes could
         // split it.
         return Tweens::Text(
             [&](const std::string& s) {
                 b.text = s;
                 ++b.textCalls;
             },
             "h\xC3\xA9llo w\xC3\xB6rld", 1);  // 11 letters, 13 bytes
     },
     [](Bench& b) {
         EXPECT_EQ(b.text, "h\xC3\xA9llo w\xC3\xB6rld");
         // At most one call for each of the 11 letters plus one for the empty text; a call per
         // frame would make about 60.
         EXPECT_LE(b.textCalls, 12);  // once per change, not once per frame
     },
     [](Bench& b) { EXPECT_EQ(b.text, "h\xC3\xA9llo"); }},  // 5 of 11 letters
};

// Used by the TEST_P below. The plain TESTs further down share the suite name but not this class:
// they derive from ::testing::Test and have no parameter.
class TweenKinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(TweenKinds, EndsOnItsEndValueAndPassesThroughTheMiddle) {
    const KindRow& row = GetParam();
    // Seeded before the row makes its tween, so the shake rows take the same path on each run and
    // their "has moved" checks do not depend on luck.
    Random::Seed(7);
    Bench b;
    Tween tw = row.make(b);
    // An assertion that stops the test, since the later checks mean nothing without a live tween.
    ASSERT_TRUE(tw.IsActive());
    EXPECT_FLOAT_EQ(tw.Duration(), 1.f);
    // 30 frames of 1/60 s, exactly the middle of the tween. The next 30 land on its end, where it
    // must be finished in that very frame.
    b.world.Step(30);
    if (row.halfWay) row.halfWay(b);
    EXPECT_TRUE(tw.IsPlaying());
    b.world.Step(30);
    row.atEnd(b);
    EXPECT_FALSE(tw.IsActive());
    b.world.Step(5);  // nothing moves once it has ended
    row.atEnd(b);
}

INSTANTIATE_TEST_SUITE_P(All, TweenKinds, ::testing::ValuesIn(kKinds), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "MoveX keeps
    // y and z" becomes MoveX_keeps_y_and_z. Row names must still differ after this replacement, as
    // duplicates are rejected.
    std::string n;
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(TweenKinds, ShakesReplayWithTheSameSeed) {
    // Each run seeds again and builds its own World, so the seed is the only thing the two have in
    // common.
    auto run = [] {
        Random::Seed(42);
        World world;
        Transform& t = world.CreateObject("o")->transform();
        Tweens::ShakePosition(t, 1, 1.f);
        world.Step(13);
        // The lambda returns by value, so the position is copied out before world is destroyed.
        return t.localPosition();
    };
    Vector3 a = run(), b = run();
    EXPECT_EQ(a, b);
    // Without this, two objects that never moved would pass as equal.
    EXPECT_GT(a.Magnitude(), 1e-3f);
}

TEST(TweenKinds, ShakeFadesOut) {
    Random::Seed(3);
    World world;
    Transform& t = world.CreateObject("o")->transform();
    // 2 s is 120 frames, matching the loop below. The object starts at the origin, so the size of
    // its local position is the size of the shake.
    Tweens::ShakePosition(t, 2, 1.f, 10, 90, true).SetEase(Ease::Linear);
    float early = 0, late = 0;
    for (int i = 0; i < 120; ++i) {
        world.Step(1);
        const float m = t.localPosition().Magnitude();
        // Peaks over the first and last 30 frames are compared, because a single frame of a shake
        // can happen to lie close to zero at any strength.
        if (i < 30) early = std::max(early, m);
        if (i >= 90) late = std::max(late, m);
    }
    EXPECT_GT(early, 0.6f);
    EXPECT_LT(late, 0.3f);
}

TEST(TweenKinds, FromStartsAtTheGivenValueAtOnce) {
    World world;
    Transform& t = world.CreateObject("o")->transform();
    t.SetLocalScale({1, 1, 1});
    // From swaps the ends: the given 0 becomes the start and the current scale of 1 the end. The
    // start is written at once, without waiting for the 1 s delay.
    Tween tw = Tweens::Scale(t, 0.f, 0.5f).From().SetDelay(1.f);
    ExpectVec(t.localScale(), {0, 0, 0});  // a pop-up does not flash at full size first
    // The delay has just run out and the scale still holds at 0; the 0.5 s of the tween itself
    // follow.
    world.StepSeconds(1.0);
    ExpectVec(t.localScale(), {0, 0, 0});
    world.StepSeconds(0.5);
    ExpectVec(t.localScale(), {1, 1, 1});
    EXPECT_FALSE(tw.IsActive());
}

TEST(TweenKinds, RelativeEndsCountFromTheStart) {
    World world;
    Transform& t = world.CreateObject("o")->transform();
    t.SetPosition({1, 2, 3});
    float f = 5;
    // Relative ends are added to the start: (1, 2, 3) + (0, 10, 0) here, and 5 - 2 = 3 for the
    // float. Neither handle is kept, and the tweens run all the same.
    Tweens::Move(t, {0, 10, 0}, 1).SetRelative();
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, -2, 1).SetRelative();
    world.Step(60);
    ExpectVec(t.position(), {1, 12, 3});
    EXPECT_FLOAT_EQ(f, 3);
}

TEST(TweenKinds, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
    World world;
    Transform& t = world.CreateObject("o")->transform();
    Tween tw = Tweens::MoveX(t, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    t.SetPosition({4, 0, 0});  // moved after the tween was made, before its delay ran out
    // Uses up the delay. The tween then starts from x = 4, so half-way is 4 + 6 / 2 = 7; a start
    // read when the tween was made would have been 0 and given 5.
    world.StepSeconds(0.5);
    world.StepSeconds(0.5);
    EXPECT_NEAR(t.position().x, 7, 1e-3f);
    // Elapsed leaves the delay out: 1 s has passed, but only 0.5 s of play.
    EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-3f);
}

}  // namespace
