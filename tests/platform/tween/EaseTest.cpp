// Easing curves: exact endpoints, the in/out mirror of each family and a few known values.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform;

namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Walks the curves by number, so the values of Ease must run from 0 to kEaseCount - 1 without
    // gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f);  // progress outside 0..1 is clamped
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
        // Close to the ends the curve is close to the end value: no jump at either end.
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0.f, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1.f - 1e-6f), 1.f, 0.01f);
    }
}

struct Family {
    Ease in, out, inOut;
    bool inOutFromIn;  // InOut(t) = In(2t) / 2 on the first half
};

TEST(Ease, OutMirrorsInAndInOutJoinsThem) {
    // Back and elastic are marked false: their InOut curves are checked for symmetry, but not
    // against a halved In curve.
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(EaseName(f.in));
        for (float t = 0.05f; t < 1.f; t += 0.05f) {
            // For InQuad at t = 0.25: Out is 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(Evaluate(f.out, t), 1.f - Evaluate(f.in, 1.f - t), 2e-5f) << t;
            // Every InOut curve is point-symmetric about the middle.
            EXPECT_NEAR(Evaluate(f.inOut, t), 1.f - Evaluate(f.inOut, 1.f - t), 2e-5f) << t;
            if (f.inOutFromIn && t < 0.5f) {
                // For InQuad at t = 0.25: half of In(0.5) = 0.25 gives 0.125.
                EXPECT_NEAR(Evaluate(f.inOut, t), 0.5f * Evaluate(f.in, 2.f * t), 2e-5f);
            }
        }
    }
}

TEST(Ease, KnownValues) {
    // The expected numbers follow from the usual formulas: InExpo at 0.5 is 2^(10 * 0.5 - 10) =
    // 2^-5 = 0.03125, InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OutSine at 1/3 is the sine of
    // 30 degrees, 0.5.
    struct Row {
        Ease e;
        float t, expected;
    } rows[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::OutSine, 1.f / 3.f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InCirc, 0.6f, 0.2f},     {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Row& r : rows) EXPECT_NEAR(Evaluate(r.e, r.t), r.expected, 1e-5f) << EaseName(r.e);
}

TEST(Ease, OvershootingCurvesLeaveTheRangeAndTakeTheirParameters) {
    float maxBack = 0.f, minElastic = 1.f;
    // Steps of 0.01 may miss the exact peak, so the limits below ask only for a clear swing past 1
    // and below 0.
    for (float t = 0.f; t <= 1.f; t += 0.01f) {
        maxBack = std::max(maxBack, Evaluate(Ease::OutBack, t));
        minElastic = std::min(minElastic, Evaluate(Ease::InElastic, t));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minElastic, -0.05f);
    // A bigger overshoot swings further; the endpoints stay put.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, 4.f), Evaluate(Ease::OutBack, 0.7f));
    EXPECT_EQ(Evaluate(Ease::OutBack, 1.f, 4.f), 1.f);
    // If the two extra arguments were ignored, both calls would give the same value.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.3f, 1.f, 0.6f), Evaluate(Ease::OutElastic, 0.3f));
}

}  // namespace
