// The spline and its follower: through every control point, measured by arc length, speed on
// game time, pause and resume, the end told once.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/services/Spline.h"
#include "platform/services/SplineFollower.h"

using namespace platform;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Spline, PassesThroughItsPointsAndMeasuresByArcLength) {
    // A straight line: arc length is plain distance, evenly spaced or not.
    Spline line({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}});
    EXPECT_NEAR(line.length(), 10.f, 1e-3);
    for (float d : {0.f, 1.f, 2.f, 5.5f, 10.f}) ExpectNear(line.PositionAt(d), {0, 0, d}, 5e-3f);
    ExpectNear(line.TangentAt(4), {0, 0, 1}, 5e-3f);
    // Clamped outside the path.
    ExpectNear(line.PositionAt(-3), {0, 0, 0});
    ExpectNear(line.PositionAt(99), {0, 0, 10});

    // A bend: every control point lies on the curve, the length exceeds the chords.
    Spline bend({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}});
    EXPECT_GT(bend.length(), 10.f + std::sqrt(200.f) - 1e-3f);
    ExpectNear(bend.PositionAt(bend.NearestDistance({0, 0, 10})), {0, 0, 10}, 0.05f);
    ExpectNear(bend.PositionAt(bend.length()), {10, 0, 20});
    // Equal steps of distance are equal steps of ground.
    const float step = bend.length() / 20;
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(Vector3::Distance(bend.PositionAt(i * step), bend.PositionAt((i + 1) * step)), step,
                    step * 0.02f);
}

TEST(Spline, FewerThanTwoPointsMakeNoCurve) {
    Spline none;
    EXPECT_EQ(none.length(), 0.f);
    ExpectNear(none.PositionAt(3), {});
    Spline one({{1, 2, 3}});
    ExpectNear(one.PositionAt(3), {1, 2, 3});
    ExpectNear(one.TangentAt(0), {0, 0, 1});
}

struct Path {
    World world;
    SplineFollower* follower = nullptr;
    int ends = 0;
    Path() {
        follower = world.CreateObject("Follower")->AddComponent<SplineFollower>();
        follower->spline.SetPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 12}});
        follower->speed = 6;
        follower->OnEndReached.Subscribe(this, 0, [this] { ++ends; });
    }
};

TEST(SplineFollower, WalksAtItsSpeedOnGameTimeAndFacesAlongThePath) {
    Path p;
    p.world.StepSeconds(1);
    EXPECT_NEAR(p.follower->distance(), 6.f, 0.01f);
    ExpectNear(p.follower->transform().position(), {0, 0, 6}, 0.01f);
    ExpectNear(p.follower->transform().forward(), {0, 0, 1});
    p.world.SetTimeScale(0);
    p.world.Step(30);
    EXPECT_NEAR(p.follower->distance(), 6.f, 0.01f);
}

TEST(SplineFollower, PauseHoldsItResumeGoesOnAndTheEndIsToldOnce) {
    Path p;
    p.follower->Pause();
    p.world.StepSeconds(1);
    EXPECT_EQ(p.follower->distance(), 0.f);
    EXPECT_TRUE(p.follower->isPaused());
    p.follower->Resume();
    p.world.StepSeconds(1.5);
    EXPECT_FALSE(p.follower->endReached());
    p.world.StepSeconds(1);
    EXPECT_TRUE(p.follower->endReached());
    EXPECT_EQ(p.ends, 1);
    ExpectNear(p.follower->position(), {0, 0, 12});
    p.world.StepSeconds(1);
    EXPECT_EQ(p.ends, 1);
    // Moved back, it walks again and tells the next end.
    p.follower->SetDistance(6);
    EXPECT_FALSE(p.follower->endReached());
    p.world.StepSeconds(1.2);
    EXPECT_EQ(p.ends, 2);
}

}  // namespace
