// Vector component helpers, nearest points and the launch velocity solver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/utilities/VectorExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

using platform::Vector2;
using platform::Vector3;
using VorletGame::Utilities::Extensions::VectorExtensions;

namespace {

// The tolerance is absolute and applies to each component on its own. A NaN in either vector
// fails, since no comparison with NaN holds.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(VectorExtensions, ComponentHelpers) {
    const Vector3 v{1, 2, 3};
    const Vector2 w{1, 2};
    EXPECT_EQ(VectorExtensions::XY(v), (Vector2{1, 2}));
    EXPECT_EQ(VectorExtensions::WithX(v, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(VectorExtensions::WithY(v, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(VectorExtensions::WithZ(v, 9), (Vector3{1, 2, 9}));
    EXPECT_EQ(VectorExtensions::WithX(w, 9), (Vector2{9, 2}));
    EXPECT_EQ(VectorExtensions::WithY(w, 9), (Vector2{1, 9}));
    // On a Vector2 this one widens the result to a Vector3, while WithX and WithY keep it a
    // Vector2.
    EXPECT_EQ(VectorExtensions::WithZ(w, 9), (Vector3{1, 2, 9}));
    EXPECT_EQ(VectorExtensions::WithAddX(v, 1), (Vector3{2, 2, 3}));
    EXPECT_EQ(VectorExtensions::WithAddY(v, 1), (Vector3{1, 3, 3}));
    EXPECT_EQ(VectorExtensions::WithAddZ(v, 1), (Vector3{1, 2, 4}));
    EXPECT_EQ(VectorExtensions::WithAddX(w, 1), (Vector2{2, 2}));
    EXPECT_EQ(VectorExtensions::WithAddY(w, 1), (Vector2{1, 3}));
}

TEST(VectorExtensions, NearestPoints) {
    // The axis has length 5 and is normalised first: the dot product of (3,4,2) with (0,0,1) is 2,
    // giving (0,0,2). Without that step the result would be (0,0,50).
    ExpectNear(VectorExtensions::NearestPointOnAxis({0, 0, 5}, {3, 4, 2}), {0, 0, 2});
    // Taken as normalised: the projection scales with the axis' length.
    ExpectNear(VectorExtensions::NearestPointOnAxis({0, 0, 2}, {3, 4, 2}, true), {0, 0, 8});
    // A tiny axis normalises to zero.
    ExpectNear(VectorExtensions::NearestPointOnAxis({0, 0, 1e-6f}, {3, 4, 2}), {0, 0, 0});
    // The arguments are direction, point, then a point on the line. The offset (5,2,0) has length
    // 5 along x, and adding that to (0,1,0) gives (5,1,0).
    ExpectNear(VectorExtensions::NearestPointOnLine({2, 0, 0}, {5, 3, 0}, {0, 1, 0}), {5, 1, 0});
}

// One bad component is enough, in any position tried here, and infinity counts with either sign.
TEST(VectorExtensions, NaNOrInfinity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(VectorExtensions::IsNaNOrInfinity(Vector3{1, 2, 3}));
    EXPECT_TRUE(VectorExtensions::IsNaNOrInfinity(Vector3{1, nan, 3}));
    EXPECT_TRUE(VectorExtensions::IsNaNOrInfinity(Vector3{1, 2, -inf}));
    EXPECT_TRUE(VectorExtensions::IsNaNOrInfinity(Vector2{inf, 0}));
    EXPECT_FALSE(VectorExtensions::IsNaNOrInfinity(Vector2{0, 0}));
}

// Where a body launched with `v` from `from` is when it comes back to the target's height.
Vector3 Landing(Vector3 from, Vector3 v, float targetY, float g) {
    // y(t) = from.y + v.y t - g t^2 / 2 = targetY, the later root.
    float a = -0.5f * g, b = v.y, c = from.y - targetY;
    // `g` is a positive magnitude, so `a` is negative and the minus before the root picks the
    // larger time. For a level throw `c` is 0 and the other root is 0, the launch itself. If the
    // body never gets up to `targetY`, the root is NaN and the caller's check fails.
    float t = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
    return {from.x + v.x * t, targetY, from.z + v.z * t};
}

// `angle` is in degrees above the horizontal.
struct ShootCase {
    Vector3 from, to;
    float angle;
};
class ShootPhysics : public testing::TestWithParam<ShootCase> {};

TEST_P(ShootPhysics, TheLaunchLandsOnTheTarget) {
    const ShootCase& c = GetParam();
    Vector3 v = VectorExtensions::CalculateShootPhysics(c.from, c.to, c.angle, {0, -9.81f, 0});
    // Landing returns the target's height as its y, so only x and z really test the velocity here.
    ExpectNear(Landing(c.from, v, c.to.y, 9.81f), c.to, 1e-2f);
    // Launched at the asked angle above the horizontal.
    float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    // Landing on the target is not proof enough: on level ground 30 and 60 degrees reach the same
    // spot at the same speed, so the angle is checked separately.
    EXPECT_NEAR(std::atan2(v.y, horizontal) * platform::Mathf::Rad2Deg, c.angle, 1e-2f);
}

// The rows cover a throw along one axis, a diagonal one of length 10 (6 and 8), and two with the
// target below the start.
INSTANTIATE_TEST_SUITE_P(Cases, ShootPhysics,
                         testing::Values(ShootCase{{0, 0, 0}, {0, 0, 10}, 45},
                                         ShootCase{{0, 0, 0}, {6, 0, 8}, 30},
                                         ShootCase{{2, 1, 2}, {-4, 0, -3}, 60},  // target to the left, behind
                                         ShootCase{{0, 5, 0}, {3, 0, 0}, 20}));

// A target straight above or below counts as zero distance. These cases return zero silently,
// unlike the ones in the next test, hence the check for an empty log.
TEST(ShootPhysicsEdges, ZeroAngleOrZeroDistanceGiveTheZeroVector) {
    platform::LogCapture log;
    EXPECT_EQ(VectorExtensions::CalculateShootPhysics({0, 0, 0}, {4, 0, 4}, 0, {0, -9.81f, 0}),
              Vector3::Zero());
    EXPECT_EQ(VectorExtensions::CalculateShootPhysics({1, 0, 1}, {1, 5, 1}, 45, {0, -9.81f, 0}),
              Vector3::Zero());
    EXPECT_EQ(VectorExtensions::CalculateShootPhysics({1, 5, 1}, {1, 0, 1}, 45, {0, -9.81f, 0}),
              Vector3::Zero());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ShootPhysicsEdges, NoPossibleThrowLogsAnErrorAndGivesZeroInsteadOfNaN) {
    platform::LogCapture log;
    // 10 up and 1 across cannot be reached at 10 degrees; the very own position has no throw either.
    EXPECT_EQ(VectorExtensions::CalculateShootPhysics({0, 0, 0}, {0, 10, 1}, 10, {0, -9.81f, 0}),
              Vector3::Zero());
    // At 10 degrees the straight line of aim rises only about 0.18 over 1 across, and gravity
    // lowers the path further, so height 10 is out of reach. Identical positions are an error too,
    // whereas a pure height difference is not.
    EXPECT_EQ(VectorExtensions::CalculateShootPhysics({2, 0, 2}, {2, 0, 2}, 45, {0, -9.81f, 0}),
              Vector3::Zero());
    // One line from each of the two calls.
    EXPECT_EQ(log.Count("CalculateShootPhysics"), 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no launch at 10 degrees"));
}

TEST(ShootPhysicsEdges, WithoutGravityGivenTheWorldsPhysicsGravityCounts) {
    platform::World world;
    // A gravity of 20 makes a wrong source visible: a launch worked out for 9.81 would land at
    // about 4.9 instead of 10.
    platform::Physics::Settings()->SetGravity({0, -20, 0});
    Vector3 v = VectorExtensions::CalculateShootPhysics({0, 0, 0}, {0, 0, 10}, 45);
    ExpectNear(Landing({0, 0, 0}, v, 0, 20), {0, 0, 10}, 1e-2f);
}

}  // namespace
