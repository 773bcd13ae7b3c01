// The clocks of a world, read once per frame. `Time::` reads the current world's clocks.
#pragma once

#include <cstdint>

namespace platform {

struct TimeState {
    double time = 0;              // game clock: scaled seconds since start
    double unscaledTime = 0;      // real seconds since start (fixed frames when headless)
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;  // unscaled frame time
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // physics step, game time
    int64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the display allows
    bool inFixedStep = false;
};

class Time {
public:
    static double time();
    static double unscaledTime();
    // The physics step while physics ticks run, else the scaled frame time.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace platform
