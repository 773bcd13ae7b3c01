// The --autoplay bot on a fresh data folder: it gets somewhere (doors, upgrades, merges, an earned
// reward) and a seed replays its run exactly.
#include <nlohmann/json.hpp>

#include "reliability/ReliabilitySupport.h"

namespace reliability {
namespace {

// Runs the game as a separate headless process with the bot playing, and judges it by the JSON
// summary it prints. Autoplay starts one run and returns that summary; the tests then check either
// how far the bot got or that two runs with one seed agree.
nlohmann::json Autoplay(const fs::path& data, int seconds, int seed, const fs::path& log) {
    Child game({"--headless", "--autoplay", "--seconds", std::to_string(seconds), "--seed",
                std::to_string(seed), "--summary", "--data-dir", data.string()},
               log);
    bool finished = game.WaitFor(std::chrono::minutes(5));
    // Collected before the log is read, so the output is complete by then.
    int status = game.Wait();
    std::string output = ReadAll(log);
    EXPECT_TRUE(finished && ExitedCleanly(status)) << DescribeStatus(status) << "\n"
                                                   << output.substr(0, 3000);
    // Without exceptions, bad JSON gives a discarded value, which callers catch with is_object().
    return nlohmann::json::parse(SummaryOf(output), nullptr, false);
}

// A missing key counts as 0. j must be an object, or value() throws.
int Sum(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    int n = 0;
    for (const char* k : keys) n += j.value(k, 0);
    return n;
}

TEST(Autoplay, TenMinutesFromAFreshStartBreakDoorsBuyUpgradesAndMerge) {
    TempFolder dir;
    nlohmann::json s = Autoplay(dir.path / "data", 600, 21, dir.path / "run.log");
    ASSERT_TRUE(s.is_object());
    // Checked first, as the merge count below is read from inside this entry.
    ASSERT_TRUE(s.contains("autoplay")) << s.dump();
    EXPECT_GE(s["doorLevel"].get<int>(), 3) << s.dump();
    EXPECT_GE(Sum(s, {"CWORKER", "CBALOON", "CINCOME", "CSPEED"}), 4) << s.dump();
    EXPECT_GE(s["autoplay"]["merges"].get<int>(), 1) << s.dump();
    EXPECT_GE(s.value("rewardsPaid", 0), 1) << "no advertisement was watched to its end: " << s.dump();
    EXPECT_FALSE(s.value("tutorialRunning", false)) << "the bot is stuck in the tutorial: " << s.dump();
}

TEST(Autoplay, TheSameSeedReplaysTheSameRun) {
    TempFolder dir;
    // Each run gets its own data folder, so the second cannot start from the first one's save.
    nlohmann::json a = Autoplay(dir.path / "a", 120, 8, dir.path / "a.log");
    nlohmann::json b = Autoplay(dir.path / "b", 120, 8, dir.path / "b.log");
    ASSERT_TRUE(a.is_object() && b.is_object());
    // Frame times are wall time; everything else replays.
    ASSERT_TRUE(a.contains("frameMs"));
    a.erase("frameMs");
    b.erase("frameMs");
    // The json type keeps its keys sorted, so equal summaries give equal text.
    EXPECT_EQ(a.dump(), b.dump());
    // The saved game has to match as well, not just the summary.
    EXPECT_EQ(ReadAll(dir.path / "a" / "cell.json"), ReadAll(dir.path / "b" / "cell.json"));
}

}  // namespace
}  // namespace reliability
