// Swipe reports while held and at release, the dead zone, reference pixels and directions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SwipeDetector.h"

using namespace platform;

namespace {

struct SwipeTest : ::testing::Test {
    std::vector<Vector2> moves, ends;
    World world;
    InputSystem& input = world.System<InputSystem>();
    SwipeDetector* swipe = world.CreateObject("swipe")->AddComponent<SwipeDetector>();
    SwipeTest() {
        swipe->OnSwipe.Subscribe(this, 0, [this](Vector2 v) { moves.push_back(v); });
        swipe->OnSwipeEnd.Subscribe(this, 0, [this](Vector2 v) { ends.push_back(v); });
    }
    Vector2 Sum() const {
        Vector2 s;
        for (Vector2 v : moves) s += v;
        return s;
    }
};

TEST_F(SwipeTest, ReportsMovementWhileHeldAndTheWholeSwipeAtRelease) {
    input.Play(ScriptedInput().Move(0, {100, 500}).Drag(0.1, {100, 500}, {300, 440}, 0.1f));
    world.Step(20);
    EXPECT_EQ(moves.size(), 6u);  // one per frame of the drag; the press frame's jump is not a swipe
    EXPECT_NEAR(Sum().x, 200, 1e-3);
    EXPECT_NEAR(Sum().y, -60, 1e-3);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].x, 200, 1e-3);
    EXPECT_EQ(SwipeDetector::DirectionOf(ends[0]), SwipeDetector::Direction::Right);
}

TEST_F(SwipeTest, DeadZoneCollectsSmallMovesAndShortSwipesEndSilently) {
    swipe->deadZone = 50;
    input.Play(ScriptedInput().Drag(0, {0, 0}, {0, 40}, 0.1f).Drag(0.5, {0, 0}, {0, 200}, 0.1f));
    world.Step(60);
    EXPECT_TRUE(ends.size() == 1 && ends[0].y > 199);  // the 40-pixel swipe is under the minimum
    EXPECT_EQ(moves.size(), 3u);                       // 33 pixels a frame, reported every 67
    EXPECT_NEAR(Sum().y, 200, 1e-3);
}

TEST_F(SwipeTest, ReferencePixelsMeanTheSameOnEveryScreen) {
    swipe->referencePixels = true;  // the 540x960 screen is half the reference
    input.Play(ScriptedInput().Drag(0, {0, 0}, {100, 0}, 0.05f));
    world.Step(10);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].x, 200, 1e-3);
}

TEST(SwipeDirection, TheDominantAxisWins) {
    using D = SwipeDetector::Direction;
    struct Case {
        Vector2 v;
        D d;
    };
    const Case cases[] = {{{1, 0}, D::Right}, {{-3, 1}, D::Left}, {{1, 2}, D::Up},
                          {{0, -1}, D::Down}, {{0, 0}, D::None},  {{2, 2}, D::Right}};
    for (const Case& c : cases) EXPECT_EQ(SwipeDetector::DirectionOf(c.v), c.d) << c.v.x << "," << c.v.y;
}

}  // namespace
