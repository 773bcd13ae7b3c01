// The executable's command line: exit codes, script errors and the summary line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "scenes/AppExec.h"

namespace {

namespace fs = std::filesystem;

using apptest::Exec;
using apptest::ExecResult;
using apptest::TempFolder;

TEST(App, HeadlessRunPrintsOneJsonSummaryLine) {
    TempFolder d;
    ExecResult r = Exec("--headless --seconds 2 --seed 7 --summary --data-dir " + d.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The summary is the last line; earlier lines are the log.
    std::string out = r.out.substr(0, r.out.find_last_not_of('\n') + 1);
    std::string last = out.substr(out.rfind('\n') + 1);
    auto j = nlohmann::json::parse(last);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["seed"], 7);
    EXPECT_NEAR(j["gameSeconds"].get<double>(), 2.0, 1e-3);
    // Frame times: update only, headless; ordered figures in milliseconds.
    ASSERT_TRUE(j.contains("frameMs")) << last;
    EXPECT_FALSE(j["frameMs"].contains("render"));
    const auto& u = j["frameMs"]["update"];
    EXPECT_GT(u["max"].get<double>(), 0.0);
    EXPECT_LE(u["p50"].get<double>(), u["p99"].get<double>());
    EXPECT_LE(u["p99"].get<double>(), u["max"].get<double>() + 1e-9);
}

// --sim-hz 30: the same game time in half the frames; out-of-range values are refused.
TEST(App, SimHzStepsTheGameInCoarserFrames) {
    TempFolder d;
    ExecResult r =
        Exec("--headless --seconds 2 --seed 7 --sim-hz 30 --summary --data-dir " + d.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string out = r.out.substr(0, r.out.find_last_not_of('\n') + 1);
    auto j = nlohmann::json::parse(out.substr(out.rfind('\n') + 1));
    EXPECT_EQ(j["frames"], 60);
    EXPECT_NEAR(j["gameSeconds"].get<double>(), 2.0, 1e-3);
    for (const char* bad : {"--sim-hz 5", "--sim-hz 1000", "--sim-hz x"})
        EXPECT_EQ(Exec(std::string("--headless ") + bad + " --data-dir " + d.path.string()).exitCode, 2)
            << bad;
}

TEST(App, BadOptionsAndScriptsFailClearly) {
    TempFolder d;
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--bogus", 2, "--bogus"},
        {"--frames -3", 2, "frames"},
        {"--seconds 1 --frames 3", 2, "excludes"},
        {"--screen-size 1080", 2, "WxH"},
        {"--screen-size 10x5", 2, "64..8192"},
        {"--headless --seconds 1 --script " + d.Write("bad.txt", "0.5 tap 10 10\n1.0 fly 3 4\n").string(), 1,
         "bad.txt:2"},
        {"--headless --seconds 2 --script " + d.Write("missing.txt", "0.2 press NoSuchWidget\n").string(), 1,
         "NoSuchWidget"},
    };
    for (const Case& c : cases) {
        ExecResult r = Exec(c.args + " --data-dir " + d.path.string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

// A headless capture takes the size asked for, so that both phone sizes can be looked at.
TEST(App, ScreenSizeSetsTheCapture) {
    TempFolder d;
    const fs::path png = d.path / "shot.png";
    ExecResult r = Exec("--headless --frames 3 --screen-size 1080x1920 --screenshot " + png.string() +
                        " --data-dir " + d.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::ifstream in(png, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in) << r.out;
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 1080);  // the PNG header's width and height
    EXPECT_EQ(be32(20), 1920);
}

}  // namespace
