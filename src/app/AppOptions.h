// The game's command line, parsed once at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
    std::optional<std::filesystem::path> dataDir;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<std::filesystem::path> screenshot;
    std::optional<double> screenshotAt;
    std::optional<std::filesystem::path> script;
    bool summary = false;
    bool autoplay = false;
    std::optional<std::filesystem::path> deployment;
    std::optional<float> adFill;
    std::optional<float> adLatency;
    bool setDevCode = false;
    // Window (or headless screen) size in pixels; default 540x960.
    std::optional<int> screenWidth, screenHeight;
    // CSV of the economy every timelineEvery game seconds.
    std::optional<std::filesystem::path> timeline;
    double timelineEvery = 10.0;
    // Only warnings and errors on stderr, and no progress lines.
    bool quiet = false;
    // Seconds added to the wall clock (offline time is measured on it): "three hours have passed".
    double clockOffset = 0;
    // Headless frames per game second instead of 60 (a maker's faster, not identical, economy run).
    std::optional<int> simHz;
    // The scene to play: "balloon" (after the splash), "idle" or "runner".
    std::string scene = "balloon";
};

// Parses argv; on --help prints usage and returns 0 in exitCode; on a bad option prints the usage
// and returns 2. std::nullopt exitCode means: run.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

}  // namespace app
