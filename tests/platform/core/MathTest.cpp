// Math conventions that gameplay depends on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

using namespace platform;

namespace {

// Compares each component with an absolute tolerance, since rotations in float leave small
// residues where the exact result is 0.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRoundTripAndAxes) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{30, 45, 60}}, {{10, 200, 300}}, {{80, 10, 5}}};
    for (auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        // Different angle triples can describe the same rotation, so the test compares the two
        // rotations and not the numbers that come back.
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f);
    }
    // These fix the signs: a yaw of +90 turns forward to the right, and a negative pitch looks up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward(), Vector3::Right());
}

TEST(Math, SlerpRotateTowardsAndTheShortWay) {
    // The two headings are 20 degrees apart through 0. Halfway along the short way is 0, which is
    // forward; the long way would give 180.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 20, 1e-2);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f) * Vector3::Forward(), Vector3::Forward());
    Quaternion r = Quaternion::RotateTowards(a, b, 5);
    EXPECT_NEAR(Quaternion::Angle(a, r), 5, 1e-2);
    // A step of 50 exceeds the 20 degrees left, so it must stop at b and not pass it.
    EXPECT_LT(Quaternion::Angle(Quaternion::RotateTowards(a, b, 50), b), 1e-3f);
}

TEST(Math, VectorHelpers) {
    EXPECT_EQ(Vector3(0.000001f, 0, 0).Normalized(), Vector3::Zero());  // below the 0.00001 rule
    EXPECT_NEAR(Vector3(3, 4, 0).Normalized().x, 0.6f, 1e-6);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4);
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
    float v = 0, x = 0;
    // The speed is carried between calls in v, so each call needs the same variable. The loop
    // covers 10 seconds, long enough to settle with a smoothing time of 0.3.
    for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.f / 60);
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
}

TEST(Random, SeededSequencesReplayAndRangesHold) {
    Random::Seed(42);
    float a = Random::Range(0.5f, 3.f);
    int b = Random::Range(0, 10);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0.5f, 3.f), a);
    EXPECT_EQ(Random::Range(0, 10), b);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(0.5f, 3.f);
        // The float range may return its upper bound, the int range may not; an empty int range
        // gives its lower bound.
        ASSERT_TRUE(f >= 0.5f && f <= 3.f);
        int n = Random::Range(2, 5);
        ASSERT_TRUE(n >= 2 && n < 5);
    }
    EXPECT_EQ(Random::Range(4, 4), 4);
}

}  // namespace

// Converting an out-of-range double or a NaN to int is undefined in C++, so those cases need
// explicit results. Values in range are cut towards zero: -7.5 gives -7.
TEST(Mathf, ClampToIntSaturatesAndMapsNaNToZero) {
    struct Case {
        double in;
        int out;
    } cases[] = {{123.9, 123},
                 {-7.5, -7},
                 {2147483647.0 + 1e6, 2147483647},
                 {-1e300, -2147483647 - 1},
                 {std::nan(""), 0},
                 {2147483647.0, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(platform::Mathf::ClampToInt(c.in), c.out) << c.in;
}
