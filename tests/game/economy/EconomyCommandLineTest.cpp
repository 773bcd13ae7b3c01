// The economy from the outside: the first-run tutorial played by its script, the deployment
// file's ad key and units, the fill and latency overrides, and a key that never reaches the log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built game as a separate process and judges it by what it leaves behind. Each test
// prepares a temporary folder with preferences, a script or a deployment file, and Exec starts the
// program headless and returns its exit code, its combined output and the JSON summary it prints.
// The tests then look for messages in the output, counters in the summary and entries in the
// analytics file. The folder has to outlive the run and the checks that read files from it.
struct RunResult {
    int exitCode = -1;
    std::string out;
    nlohmann::json summary;
};

RunResult Exec(const std::string& args) {
    const std::string cmd =
        std::string(BD_BINARY_DIR) + "/balloon-door --headless --summary " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // The output is read to its end before pclose waits for the process; waiting first could leave
    // the program stuck on a full pipe. A run ended by a signal has no exit status and keeps -1.
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The summary is taken from the last line that starts with a brace, so log lines before it do
    // no harm. Text that is not valid JSON gives a discarded value instead of an exception.
    const size_t brace = r.out.rfind("\n{");
    if (brace != std::string::npos)
        r.summary = nlohmann::json::parse(r.out.substr(brace + 1), nullptr, false);
    return r;
}

struct Folder {
    fs::path path =
        fs::temp_directory_path() / ("bd-economy-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        // Process ids are used again over time, so an earlier run that was cut short may have left
        // a folder of the same name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// A data folder whose tutorial was played before: offers come from the start.
void TutorialDone(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the program starts.
    std::ofstream(dataDir / "prefs.json") << R"({"Tutorial": {"i": 1}})";
}

// Accepts the first offer at once and watches its ad to the end.
const char* kWatch = "12.8 press PopUpAcceptButton\n29.5 press AdCloseButton\n30.5 wait\n";

TEST(EconomyCommandLine, TheTutorialScriptPlaysThroughOnAFreshDataFolder) {
    Folder d;
    // The seed is fixed and the folder is empty, so the script's timed presses meet the same first
    // run each time.
    RunResult r = Exec("--seconds 52.5 --seed 5 --data-dir " + d.path.string() + " --script " +
                       std::string(BD_SOURCE_DIR) + "/tests/scripts/tutorial.txt");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.summary["Tutorial"], 1);
    EXPECT_EQ(r.summary["tutorialRunning"], false);
    EXPECT_EQ(r.summary["CINCOME"], 1);
    EXPECT_EQ(r.summary["powerUpsUsed"][0], 1);
    EXPECT_EQ(r.summary["rewardsPaid"], 1);
    EXPECT_EQ(r.summary["openedADD"], 2);
}

TEST(AdCommandLine, TheDeploymentFileNamesTheUnitsAndTheKeyIsNeverLogged) {
    Folder d;
    const std::string key =
        "Zq9-secretKeyThatMustNotLeak_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU";
    std::ofstream(d.path / "deploy.json") << nlohmann::json{
        {"adSdkKey", key},
        {"interstitialAdUnitId", "0123456789abcdef"},
        {"rewardedAdUnitId", "fedcba9876543210"},
        {"adLatencySeconds", 0.2}}.dump();
    // The script accepts the offer at 12.8 s and closes the ad at 29.5 s, which leaves 16.7 s for
    // loading and watching it.
    std::ofstream(d.path / "watch.txt") << kWatch;
    TutorialDone(d.path / "data");
    RunResult r = Exec("--seconds 30.5 --seed 3 --data-dir " + (d.path / "data").string() + " --deployment " +
                       (d.path / "deploy.json").string() + " --script " + (d.path / "watch.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The start and the end of the key are searched for separately, so a shortened or partly
    // masked key in the output would be found as well.
    EXPECT_EQ(r.out.find(key.substr(0, 12)), std::string::npos);
    EXPECT_EQ(r.out.find(key.substr(key.size() - 4)), std::string::npos);
    EXPECT_EQ(r.summary["rewardsPaid"], 1) << r.out;
    EXPECT_EQ(r.summary["powerUpsUsed"][0], 1);
    std::ifstream analytics(d.path / "data" / "analytics.jsonl");
    std::string all((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    // The rewarded unit from the deployment file must turn up in the analytics, which shows that
    // the file's units were really used.
    EXPECT_NE(all.find("\"adUnitId\":\"fedcba9876543210\""), std::string::npos) << all;
    EXPECT_EQ(all.find(key.substr(0, 12)), std::string::npos);
}

TEST(AdCommandLine, NoFillMeansNoRewardAndTheNotReadyNotice) {
    Folder d;
    std::ofstream(d.path / "watch.txt") << kWatch;
    TutorialDone(d.path);
    // The exit code is not checked in this test, because the script is expected to end with an
    // error.
    RunResult r = Exec("--seconds 30.5 --seed 3 --ad-fill 0 --data-dir " + d.path.string() + " --script " +
                       (d.path / "watch.txt").string());
    // The close button never appears: the script stops there with its error.
    EXPECT_NE(r.out.find("Rewarded Ad Load Failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Rewarded Ad Loaded"), std::string::npos);
    EXPECT_EQ(r.summary["rewardsPaid"], 0) << r.out;
    EXPECT_EQ(r.summary["powerUpsUsed"][0], 0);
    EXPECT_EQ(r.summary["openedADD"], 1);  // the offer is used up all the same
}

TEST(AdCommandLine, ALatencyOverrideDelaysTheFirstLoad) {
    Folder d;
    // Both runs last 3 s and share a seed, so latency is the difference that matters: 0.5 s lets
    // the first load arrive in time, 60 s does not.
    RunResult fast = Exec("--seconds 3 --seed 3 --ad-latency 0.5 --data-dir " + (d.path / "a").string());
    RunResult slow = Exec("--seconds 3 --seed 3 --ad-latency 60 --data-dir " + (d.path / "b").string());
    EXPECT_NE(fast.out.find("Rewarded Ad Loaded"), std::string::npos) << fast.out;
    EXPECT_EQ(slow.out.find("Rewarded Ad Loaded"), std::string::npos) << slow.out;
}

}  // namespace
