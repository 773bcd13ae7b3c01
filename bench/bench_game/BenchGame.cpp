// bench_game: the whole game. The heaviest frame (a door break with 150 coins, 30 flying balloons
// and 9 pumping workers), headless speed under autoplay, cold start to the first interactive frame
// (offscreen driver), peak resident memory over ten minutes of autoplay, and heap allocations per
// frame in steady play. Figures are reported as counters, never asserted.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_game/GameRig.h"
#include "common/AllocCounter.h"
#include "game/balloons/Baloon.h"
#include "game/balloons/JsonSave.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerController.h"
#include "game/door/DoorManager.h"
#include "game/door/GoldController.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/EventSystem.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The default layout as a first run writes it, every platform open and holding a level-1 worker.
std::string NineWorkerLayout() {
    static std::string text = [] {
        GameRig first("layout");
        first.StepIntoGame(5);
        Game::Scripts::SaveClassWorker cell;
        std::string error;
        std::ifstream in(first.data / Game::Scripts::JsonSave::kFileName);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!Game::Scripts::JsonSave::FromText(raw, cell, error)) return std::string();
        for (auto& w : cell.saveWorkers) {
            w.isLocked = false;
            w.isFull = true;
            w.workerLevel = 0;
        }
        return Game::Scripts::JsonSave::ToText(cell);
    }();
    return text;
}

void Tap(platform::World& world, platform::Vector2 at) {
    auto& input = world.System<platform::InputSystem>();
    platform::InputEvent e;
    e.position = at;
    e.kind = platform::InputEvent::Kind::PointerDown;
    input.Feed(e);
    e.kind = platform::InputEvent::Kind::PointerUp;
    input.Feed(e);
}

double ThreadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// (a) The heaviest moment: door level 5 has poured its full pile of 150 coins, 30 balloons are cut
// in a row and fly up to pop at the door while 9 workers pump, then the door breaks and the pile
// falls free. Every frame from the first cut to 3 s after the break (update and physics, headless;
// the break's own handling counts in its frame).
void BM_HeaviestFrame(benchmark::State& state) {
    const std::string layout = NineWorkerLayout();
    std::vector<double> us, cpuUs;  // wall and this thread's CPU time per frame
    double breakUs = 0;             // the break's frame and the one after it, the worst of the runs
    int balloons = 0, workers = 0, pile = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameRig rig("heavy", {}, [&](const fs::path& d) {
            WriteText(d / "prefs.json",
                      R"({"DoorLevel":{"i":5},"CurrentDoorHealth":{"i":1},"DoorHealth":{"i":1000000},)"
                      R"("Json":{"i":1},"Tutorial":{"i":1},"Money":{"i":1000}})");
            if (!layout.empty()) WriteText(d / Game::Scripts::JsonSave::kFileName, layout);
        });
        rig.StepIntoGame(60);
        rig.world->StepSeconds(9);  // the chains, then the pour: 150 coins at 20 a second
        auto* spawner = rig.world->FindObjectOfType<Game::Scripts::SpawnManager>();
        auto* door = rig.world->FindObjectOfType<Game::Scripts::DoorManager>();
        auto* hub = rig.world->FindObjectOfType<Game::Scripts::CurrentLevelManager>();
        if (!spawner || !door || !hub) {
            state.SkipWithError("the scene has no spawner, door or hub");
            break;
        }
        workers = static_cast<int>(rig.world->FindObjectsOfType<Game::Scripts::WorkerController>().size());
        pile = 0;
        for (auto* g : rig.world->FindObjectsOfType<Game::Scripts::GoldController>())
            pile += g->sceneObject().activeInHierarchy() &&
                    g->sceneObject().layer() == Game::Scripts::GoldController::kPileLayer;
        state.ResumeTiming();
        auto frame = [&](auto&& before) {
            auto t0 = Clock::now();
            const double c0 = ThreadCpuSeconds();
            before();
            rig.world->Step(1);
            cpuUs.push_back((ThreadCpuSeconds() - c0) * 1e6);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        };
        balloons = 0;
        for (int i = 0; i < 30; ++i) {
            frame([&] { spawner->CutBaloon(); });
            frame([] {});
            balloons = std::max(
                balloons, static_cast<int>(rig.world->FindObjectsOfType<Game::Scripts::Baloon>().size()));
        }
        for (int f = 0; f < 120; ++f) frame([] {});  // they reach the door and pop there
        frame([&] { hub->OnDoorHealthChanged(door->doorHealth); });
        frame([] {});  // the break's physics step falls in this frame when the one before had none
        breakUs = std::max(breakUs, us[us.size() - 2] + us.back());
        for (int f = 0; f < 179; ++f) frame([] {});
    }
    state.counters["p50_us"] = Percentile(us, 0.5);
    state.counters["p99_us"] = Percentile(us, 0.99);
    state.counters["max_us"] = Percentile(us, 1.0);
    state.counters["p99_over_1ms"] = Percentile(us, 0.99) / 1000.0;
    state.counters["break_2frames_us"] = breakUs;
    // The same frames in CPU time: on a shared machine, without the time the thread waited.
    state.counters["cpu_p50_us"] = Percentile(cpuUs, 0.5);
    state.counters["cpu_p99_us"] = Percentile(cpuUs, 0.99);
    state.counters["balloons_at_once"] = balloons;
    state.counters["pile_coins"] = pile;
    state.counters["workers"] = workers;
}
BENCHMARK(BM_HeaviestFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// (b) Game seconds simulated per wall second, the whole game under autoplay from a fresh start, at
// 60 frames per game second and with the maker's --sim-hz 30 (second argument). On a shared machine
// the main thread's CPU time says the same without the neighbours' load.
void BM_HeadlessSpeed(benchmark::State& state) {
    const double gameSeconds = static_cast<double>(state.range(0));
    const float frameTime = 1.f / static_cast<float>(state.range(1));
    double wall = 0, cpu = 0;
    int objects = 0, active = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameRig rig("speed", {.autoplay = true, .seed = 7, .frameTime = frameTime});
        rig.StepIntoGame(1);
        state.ResumeTiming();
        auto t0 = Clock::now();
        const double c0 = ThreadCpuSeconds();
        rig.world->StepSeconds(gameSeconds);
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        // What the scene holds by then: a count that keeps rising would explain a falling speed.
        objects = active = 0;
        rig.world->ForEachObject([&](platform::SceneObject& o) {
            ++objects;
            active += o.activeInHierarchy();
        });
    }
    state.counters["objects_at_end"] = objects;
    state.counters["active_at_end"] = active;
    state.counters["game_s_per_wall_s"] = gameSeconds * static_cast<double>(state.iterations()) / wall;
    state.counters["game_s_per_cpu_s"] = gameSeconds * static_cast<double>(state.iterations()) / cpu;
    state.counters["over_goal_300"] = gameSeconds * static_cast<double>(state.iterations()) / wall / 300.0;
}
BENCHMARK(BM_HeadlessSpeed)
    ->Args({60, 60})
    ->Args({600, 60})
    ->Args({600, 30})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// (c) Cold start: open the window (SDL offscreen driver), make the world, show the splash, load the
// game scene, until the first frame rendered with the game scene taking input.
void BM_ColdStartToFirstInteractiveFrame(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Pinned to one core, Mesa's rasteriser threads would only queue behind this one and the figure
    // would measure them: then the software renderer draws on this thread.
    cpu_set_t cpus;
    const bool oneCore = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) == 1;
    if (oneCore && !std::getenv("LP_NUM_THREADS")) ::setenv("LP_NUM_THREADS", "0", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<double> ms, windowMs, sceneMs;
    int frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::string error;
        auto window = platform::Window::Open({}, &error);
        windowMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            break;
        }
        {
            GameRig rig("cold", {.window = window.get()});
            std::vector<platform::InputEvent> events;
            frames = 0;
            bool sceneSeen = false;
            while (frames < 2000) {
                if (!sceneSeen && rig.InGame()) {
                    sceneSeen = true;
                    sceneMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                }
                events.clear();
                window->PollEvents(events);
                bool ready = rig.InGame() && platform::EventSystem::current();
                rig.world->Frame(1.f / 60.f);
                ++frames;
                if (ready) break;  // this frame ran and drew with the game scene taking input
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            state.PauseTiming();
        }
        window.reset();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["frames"] = frames;
    state.counters["window_open_ms"] = Percentile(windowMs, 0.5);
    state.counters["game_scene_loaded_ms"] = Percentile(sceneMs, 0.5);
    state.counters["over_goal_300ms"] = Percentile(ms, 0.5) / 300.0;
    state.counters["one_core"] = oneCore;
}
BENCHMARK(BM_ColdStartToFirstInteractiveFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// (c) Peak resident memory of the game itself over ten minutes of headless autoplay.
void BM_PeakResidentTenMinuteAutoplay(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        fs::path d = FreshFolder("rss");
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string bin = std::string(BD_BINARY_DIR) + "/balloon-door";
            std::string dir = d.string();
            ::execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--seconds", "600", "--seed", "3",
                    "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The child's own high-water mark, read from /proc while it runs: wait4's ru_maxrss would
        // also count this benchmark process, whose pages the child had before its exec. Until the
        // exec the child is a copy of this process, so it is read only once the child runs the game.
        int status = 0;
        long hwmKb = 0;
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        const std::string exeLink = "/proc/" + std::to_string(pid) + "/exe";
        const std::string bin = fs::weakly_canonical(std::string(BD_BINARY_DIR) + "/balloon-door").string();
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            std::error_code ec;
            if (fs::read_symlink(exeLink, ec).string() != bin) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            std::ifstream in(statusFile);
            std::string key;
            while (in >> key)
                if (key == "VmHWM:") {
                    long kb = 0;
                    in >> kb;
                    hwmKb = std::max(hwmKb, kb);
                    break;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fs::remove_all(d);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not end cleanly");
            break;
        }
        peakKb = std::max(peakKb, hwmKb);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["over_goal_100mb"] = static_cast<double>(peakKb) / 1024.0 / 100.0;
}
BENCHMARK(BM_PeakResidentTenMinuteAutoplay)->Iterations(1)->Unit(benchmark::kSecond);

// (d) Heap allocations per frame in steady play: workers pump, a tap every third of a second, the
// balloon is cut and flies, the wallet pays. With the bot (range 1) its own looking-around counts too,
// and with it the purchases, merges, door breaks and advertisements it brings. Every thread counts
// (the writer thread too), and the C heap as well as operator new. Steady: the first three minutes
// from a fresh save are left out (platforms open, pools and kept buffers grow to their peak); the
// next two minutes count, with doors broken, workers bought and merged and ads shown in them.
// Also: the share of frames that allocated at all, and the most one did.
void BM_AllocationsPerFrame(benchmark::State& state) {
    const bool bot = state.range(0) != 0;
    double perFrame = 0, allocatingShare = 0;
    uint64_t most = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameRig rig("alloc", {.autoplay = bot, .seed = 5}, [](const fs::path& d) {
            WriteText(d / "prefs.json", R"({"Tutorial":{"i":1},"Money":{"i":400}})");
        });
        rig.StepIntoGame(1);
        int allocating = 0;
        auto play = [&](int frames) {
            for (int f = 0; f < frames; ++f) {
                if (!bot && f % 20 == 0) Tap(*rig.world, {270, 480});
                const uint64_t at = Allocations();
                rig.world->Step(1);
                const uint64_t n = Allocations() - at;
                allocating += n > 0;
                most = std::max(most, n);
            }
        };
        play(60 * 180);  // warm: pools filled, containers at their working sizes
        allocating = 0;
        most = 0;
        state.ResumeTiming();
        const uint64_t before = Allocations();
        const int frames = 60 * 120;
        play(frames);
        perFrame = static_cast<double>(Allocations() - before) / frames;
        allocatingShare = static_cast<double>(allocating) / frames;
    }
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["allocating_frames"] = allocatingShare;
    state.counters["most_in_a_frame"] = static_cast<double>(most);
}
BENCHMARK(BM_AllocationsPerFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
