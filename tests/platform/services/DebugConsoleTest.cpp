// The debug console: the last lines of the log with their level, clearing, and its window flag.
#include <gtest/gtest.h>

#include <deque>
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

// Lines written over in place as the console wraps, with the capacity changed and the console
// cleared in between: always the newest lines, oldest first, as a plain queue keeps them.
TEST(DebugConsole, WrapsResizesAndClearsLikeAQueue) {
    struct Step {
        char op;  // 'a': add n lines, 'c': set capacity n, 'x': clear
        size_t n;
    };
    const Step steps[] = {{'c', 4}, {'a', 3}, {'a', 6}, {'c', 2}, {'a', 1}, {'c', 5},
                          {'a', 2}, {'a', 7}, {'x', 0}, {'a', 2}, {'c', 3}, {'a', 4},
                          {'c', 0}, {'a', 2}, {'c', 6}, {'a', 9}, {'c', 1}, {'a', 3}};
    World world;
    auto& console = world.System<DebugConsole>();
    Log::SetEchoLevel(LogLevel::Error);
    std::deque<std::string> model;
    size_t capacity = DebugConsole::kDefaultCapacity;
    int next = 0;
    for (size_t k = 0; k < std::size(steps); ++k) {
        const Step& step = steps[k];
        if (step.op == 'c') {
            console.SetCapacity(capacity = step.n);
            while (model.size() > capacity) model.pop_front();
        } else if (step.op == 'x') {
            console.Clear();
            model.clear();
        } else {
            for (size_t i = 0; i < step.n; ++i) {
                // Lengths vary so that a slot is written over by longer and shorter lines.
                const std::string text = "line " + std::to_string(next) + std::string(next % 3 * 9, '.');
                ++next;
                Log::Info(text);
                if (capacity == 0) continue;
                if (model.size() == capacity) model.pop_front();
                model.push_back(text);
            }
        }
        ASSERT_EQ(console.Lines().size(), model.size()) << "step " << k;
        for (size_t i = 0; i < model.size(); ++i)
            EXPECT_EQ(console.Lines()[i].text, model[i]) << "step " << k;
        if (!model.empty()) {
            EXPECT_EQ(console.Lines().back().text, model.back()) << "step " << k;
        }
    }
    Log::SetEchoLevel(LogLevel::Info);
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
