// The debug console: the last lines of the log with their level, clearing, and its window flag.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/DebugConsole.h"

using namespace platform;

namespace {

TEST(DebugConsole, KeepsTheNewestLinesWithTheirLevels) {
    World world;
    auto& console = world.System<DebugConsole>();
    console.SetCapacity(3);
    Log::SetEchoLevel(LogLevel::Error);
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Info("four");
    Log::SetEchoLevel(LogLevel::Info);
    ASSERT_EQ(console.Lines().size(), 3u);
    EXPECT_EQ(console.Lines()[0].text, "two");
    EXPECT_EQ(console.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(console.Lines()[2].text, "four");
    EXPECT_EQ(console.Count(LogLevel::Error), 1);
    uint64_t before = console.version();
    console.Clear();
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_GT(console.version(), before);
    console.SetCapacity(1);
    Log::Info("five");
    Log::Info("six");
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0].text, "six");
}

TEST(DebugConsole, StopsListeningWithItsWorld) {
    {
        World world;
        world.System<DebugConsole>();
    }
    Log::Info("after the world ended");  // would reach a dead console if it still listened
    World world;
    auto& console = world.System<DebugConsole>();
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_FALSE(console.IsLogWindowShown());
    console.ShowLogWindow();
    EXPECT_TRUE(console.IsLogWindowShown());
}

}  // namespace
