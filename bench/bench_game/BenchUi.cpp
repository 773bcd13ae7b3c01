// What the UI costs per steady frame of the game with the bot playing: the UI system's input
// phase (layout and the event dispatcher's hit-test and delivery), timed between two probe
// systems around it, and the whole frame; with the UI's caches off (everything worked out afresh
// each frame and query, as before the caches) and on, side by side in one run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "GameRig.h"
#include "platform/core/WorldSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpu() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct PhaseClock {
    double start = 0, total = 0;
};
PhaseClock g_ui;

struct UiPhaseStart : platform::WorldSystem {
    explicit UiPhaseStart(platform::World&) {}
    void OnInputPhase(platform::World&) override { g_ui.start = ThreadCpu(); }
};
struct UiPhaseEnd : platform::WorldSystem {
    explicit UiPhaseEnd(platform::World&) {}
    void OnInputPhase(platform::World&) override { g_ui.total += ThreadCpu() - g_ui.start; }
};

// Frames after 60 game seconds of play (doors, balloons, coins, shop and pop-ups under way), the
// same seed both ways.
void BM_UiPerSteadyFrame(benchmark::State& state) {
    const bool caches = state.range(0) != 0;
    platform::UiSystem::SetCaches(caches);
    bench::GameRigOptions o;
    o.autoplay = true;
    o.seed = 11;
    o.beforeUi = [](platform::World& w) {
        w.System<UiPhaseStart>();
        w.System<platform::UiSystem>();
        w.System<UiPhaseEnd>();
    };
    bench::GameRig rig("ui", o);
    rig.StepIntoGame(1);
    rig.world->StepSeconds(60);
    g_ui = {};
    const auto& work = rig.world->System<platform::UiSystem>().work();
    const platform::UiSystem::Work before = work;
    const double c0 = ThreadCpu();
    for (auto _ : state) rig.world->Step(1);
    const double frames = static_cast<double>(state.iterations());
    state.counters["ui_phase_us_per_frame"] = g_ui.total / frames * 1e6;
    state.counters["frame_cpu_us"] = (ThreadCpu() - c0) / frames * 1e6;
    state.counters["layouts_per_frame"] = static_cast<double>(work.layouts - before.layouts) / frames;
    state.counters["list_builds_per_frame"] =
        static_cast<double>(work.listBuilds - before.listBuilds) / frames;
    platform::UiSystem::SetCaches(true);
}
BENCHMARK(BM_UiPerSteadyFrame)
    ->ArgName("caches")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
