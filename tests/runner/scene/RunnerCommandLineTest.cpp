// The runner from the command line: --scene runner with the bot on a fresh data folder ends with
// levels finished and coins counted in the summary; an unknown scene is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/TempDir.h"

namespace {

// Runs the built program as a child process and judges it by its exit code and by the JSON summary
// on its last output line. The exit code stays at -1 when the process cannot be started or does
// not exit normally.
struct ExecResult {
    int exitCode = -1;
    std::string out;
};

ExecResult Exec(const std::string& args) {
    ExecResult r;
    // The arguments pass through a shell as written, so a value with spaces would need quoting.
    // Error output is merged in, so refusal messages can be checked too.
    FILE* p = popen((std::string(BD_BINARY_DIR) + "/balloon-door " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

nlohmann::json LastLine(const std::string& out) {
    // Trailing newlines go first, or the last line would be empty: "a\n{}\n" becomes "a\n{}", and
    // the text after the remaining newline is "{}".
    std::string text = out.substr(0, out.find_last_not_of('\n') + 1);
    return nlohmann::json::parse(text.substr(text.rfind('\n') + 1));
}

TEST(RunnerCommandLine, TheBotFinishesLevelsAndTheSummaryCountsTheCoins) {
    platform::storage_test::TempDir dir;
    ExecResult r = Exec("--scene runner --headless --autoplay --seconds 60 --seed 5 --summary --data-dir " +
                        dir.Path().string());
    // Stops here on a failed run, whose last line need not be JSON.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json j = LastLine(r.out);
    EXPECT_EQ(j["scene"], "Runner");
    const nlohmann::json& runner = j["runner"];
    EXPECT_GE(runner["levelsFinished"].get<int>(), 1) << runner.dump();
    EXPECT_GE(runner["levelIndex"].get<int>(), 1);
    EXPECT_EQ(runner["displayedLevel"].get<int>(), runner["levelIndex"].get<int>() + 1);
    EXPECT_GT(runner["storedCollectibles"].get<int>(), 0);
    // The count in memory may be ahead of the stored one, but never behind it.
    EXPECT_GE(runner["collectibles"].get<int>(), runner["storedCollectibles"].get<int>());
    for (const char* key : {"level", "levelState", "obstaclesHit", "levelsFailed", "coinsPickedUp"})
        EXPECT_TRUE(runner.contains(key)) << key;
}

TEST(RunnerCommandLine, AnUnknownSceneIsRefused) {
    platform::storage_test::TempDir dir;
    ExecResult r = Exec("--scene nowhere --headless --seconds 1 --data-dir " + dir.Path().string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("--scene"), std::string::npos) << r.out;
}

}  // namespace
