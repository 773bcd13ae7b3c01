// The wall clock: an offset and a pin move it as a test or --clock-offset says; each world has its own.
#include <gtest/gtest.h>

#include "platform/core/WallClock.h"
#include "platform/core/World.h"

using namespace platform;

TEST(WallClock, RunsWithTheSystemClockPlusItsOffset) {
    World world;
    auto& clock = world.System<WallClock>();
    const double before = WallClock::SystemNow();
    const double now = clock.Now();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 5.0);
    clock.SetOffset(3 * 3600);
    EXPECT_NEAR(clock.Now() - WallClock::SystemNow(), 3 * 3600, 1.0);
    clock.AddOffset(-0.5);
    EXPECT_NEAR(clock.offset(), 3 * 3600 - 0.5, 1e-9);
}

TEST(WallClock, APinnedClockKeepsSubSecondMomentsAndStillTakesTheOffset) {
    World world;
    auto& clock = world.System<WallClock>();
    clock.Pin(1000.25);
    EXPECT_DOUBLE_EQ(clock.Now(), 1000.25);
    clock.AddOffset(90.7);
    EXPECT_NEAR(clock.Now(), 1090.95, 1e-9);
    EXPECT_NEAR(WallClock::CurrentNow(), 1090.95, 1e-9);
    clock.Pin(std::nullopt);
    EXPECT_GT(clock.Now(), 1e9);  // back on the system clock (after 2001)
}

TEST(WallClock, AnOffsetEndsWithItsWorld) {
    {
        World world;
        world.System<WallClock>().SetOffset(-7200);
    }
    World fresh;
    EXPECT_EQ(fresh.System<WallClock>().offset(), 0);
}
