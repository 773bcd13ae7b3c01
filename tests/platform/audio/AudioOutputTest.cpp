// Output selection: the silent output of headless worlds and of SDL_AUDIODRIVER=none, and a real
// device through SDL's disk driver, whose file must hold the click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Sets an environment variable for one scope.
struct EnvScope {
    std::string name;
    std::optional<std::string> old;
    EnvScope(std::string n, const std::string& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~EnvScope() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(AudioOutput, SilentOutputPlaysNothingKeepsTimeAndStaysQuiet) {
    struct Row {
        bool headless;
        const char* driver;  // nullptr: leave the environment alone
    };
    for (Row r : {Row{true, nullptr}, Row{false, "none"}}) {
        std::optional<EnvScope> env;
        if (r.driver) env.emplace("SDL_AUDIODRIVER", r.driver);
        World world({.headless = r.headless});
        auto* source = world.CreateObject("speaker")->AddComponent<AudioSource>();
        LogCapture log;
        for (int i = 0; i < 100; ++i) source->PlayOneShot("click");  // more than the voices
        AudioSystem& audio = world.System<AudioSystem>();
        EXPECT_EQ(audio.output(), AudioOutput::Silent) << "headless " << r.headless;
        EXPECT_EQ(audio.driverName(), "");
        EXPECT_TRUE(source->isPlaying());
        world.StepSeconds(0.05);  // the click lasts 18 ms of frame time
        EXPECT_FALSE(source->isPlaying());
        EXPECT_LE(log.Count("Audio"), 2) << "at most why it is silent and that voices ran out";
    }
}

TEST(AudioOutput, TheClickReachesTheDiskDriversFile) {
    const auto file =
        std::filesystem::temp_directory_path() / ("bd-audio-" + std::to_string(getpid()) + ".raw");
    {
        EnvScope driver("SDL_AUDIODRIVER", "disk");
        EnvScope out("SDL_DISKAUDIOFILE", file.string());
        World world;
        AudioSystem& audio = world.System<AudioSystem>();
        if (!audio.OpenDevice() || audio.driverName() != "disk")
            GTEST_SKIP() << "SDL's disk audio driver is not available here";
        auto* source = world.CreateObject("speaker")->AddComponent<AudioSource>();
        source->PlayOneShot("click");
        // The driver's thread pulls in real time; wait (boundedly) until it has taken the click.
        for (int i = 0; i < 500 && source->isPlaying(); ++i) {
            world.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(source->isPlaying()) << "the device never pulled the click";
    }  // closing the device flushes the file
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float peak = 0;
    for (float s : samples)
        if (std::isfinite(s)) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(samples.size(), 1000u);
    EXPECT_GT(peak, 0.3f) << "the click, at full volume, peaks near 0.5";
    EXPECT_LE(peak, 1.f);
}

}  // namespace
