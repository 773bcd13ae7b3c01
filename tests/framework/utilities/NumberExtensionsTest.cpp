// Remapping numbers between ranges, in its float, double and int forms.
#include <gtest/gtest.h>

#include <climits>

#include "framework/utilities/NumberExtensions.h"

using VorletGame::Utilities::Extensions::NumberExtensions;

namespace {

struct RemapCase {
    float number, xMin, xMax, yMin, yMax;
    bool clamp;
    float expected;
};

class RemapFloat : public testing::TestWithParam<RemapCase> {};

TEST_P(RemapFloat, MapsAsTheTableSays) {
    const RemapCase& c = GetParam();
    EXPECT_FLOAT_EQ(NumberExtensions::Remap(c.number, c.xMin, c.xMax, c.yMin, c.yMax, c.clamp), c.expected);
    // The double form computes in float and widens the result.
    EXPECT_FLOAT_EQ(
        static_cast<float>(NumberExtensions::Remap(double(c.number), double(c.xMin), double(c.xMax),
                                                   double(c.yMin), double(c.yMax), c.clamp)),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemapFloat,
                         testing::Values(RemapCase{5, 2, 2, 0, 10, false, 5},      // empty source range
                                         RemapCase{5, 10, 0, 0, 1, false, 5},      // reversed source range
                                         RemapCase{15, 0, 10, 0, 1, true, 1},      // clamped at the top
                                         RemapCase{15, 0, 10, 0, 1, false, 1.5f},  // not clamped
                                         RemapCase{-5, 0, 10, 0, 1, true, 0},      // clamped at the bottom
                                         RemapCase{2.5f, 0, 10, 100, 200, false, 125},
                                         RemapCase{0.5f, 0, 1, 10, 0, false, 5},  // reversed target maps
                                         RemapCase{0.5f, 0, 1, 10, 0, true,
                                                   10}));  // lower bound tested first

TEST(RemapInt, TruncatesTowardZeroThenClamps) {
    EXPECT_EQ(NumberExtensions::Remap(5, 2, 2, 0, 10, false), 5);
    EXPECT_EQ(NumberExtensions::Remap(5, 0, 10, 0, 3, false), 1);    // 1.5
    EXPECT_EQ(NumberExtensions::Remap(-5, 0, 10, 0, 3, false), -1);  // -1.5 toward zero
    EXPECT_EQ(NumberExtensions::Remap(-5, 0, 10, 0, 3, true), 0);
    EXPECT_EQ(NumberExtensions::Remap(25, 0, 10, 0, 3, true), 3);
    // Beyond the int range the result saturates instead of being undefined.
    EXPECT_EQ(NumberExtensions::Remap(INT_MAX, 0, 1, 0, INT_MAX, false), INT_MAX);
}

TEST(RemapMixed, IntBoundsWithAFloatNumberUseTheFloatForm) {
    EXPECT_FLOAT_EQ(NumberExtensions::Remap(0.25f, 0, 1, 0, 10, false), 2.5f);
    EXPECT_DOUBLE_EQ(NumberExtensions::Remap(0.5, 0, 1, 0, 10, true), 5.0);
}

}  // namespace
