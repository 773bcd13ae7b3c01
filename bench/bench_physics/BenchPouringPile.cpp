// BM_PouringPile: the door's pile as the game pours it: 150 coins of twice their weight, one every
// 0.05 s from a sweeping spout into a walled box with a tilted floor, on a layer of their own, in
// 60 Hz frames; then the break, when every coin goes to a layer that touches nothing and is pulled
// back. Argument: 0 every coin simulated until its island sleeps, 1 a coin that has settled is held.
// Counters: us_per_game_s and p99_frame_us over the pour and 4.5 s of settling, awake_mean (coins
// in the solver per frame), held and awake at the end, the pile's mean and top height (the two
// cases should pile alike), and break_frame_us (the frame that releases the pile).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "DoorBreakScene.h"
#include "PileCoin.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPile = 14, kFree = 12;
constexpr int kCoins = 150;
constexpr float kWidth = 3.9f, kFront = 0.3f, kBack = 3.3f, kWallHeight = 3.f, kPourHeight = 2.f;

void BM_PouringPile(benchmark::State& state) {
    const bool hold = state.range(0) != 0;
    std::vector<double> us;
    double usPerSecond = 0, awakeMean = 0, breakUs = 0;
    int held = 0, awakeAtEnd = 0;
    float meanY = 0, topY = 0;
    for (auto _ : state) {
        state.PauseTiming();
        us.clear();
        World world(WorldOptions{});
        PhysicsSettings& settings = world.System<PhysicsWorld>().settings();
        for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) {
            settings.IgnoreLayerCollision(kFree, l, true);
            settings.IgnoreLayerCollision(kPile, l, l != kPile);
        }
        const float depth = kBack - kFront, midZ = (kFront + kBack) / 2, wallY = kWallHeight / 2;
        auto wall = [&](Vector3 at, Vector3 size, float tilt) {
            SceneObject* o = world.CreateObject("wall");
            o->SetLayer(kPile);
            o->transform().SetPositionAndRotation(at, Quaternion::Euler(0, 0, tilt));
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        wall({0, 0, midZ}, {kWidth, 0.2f, depth}, 6.f);
        wall({0, wallY, kFront}, {kWidth, kWallHeight, 0.1f}, 0);
        wall({0, wallY, kBack}, {kWidth, kWallHeight, 0.1f}, 0);
        wall({-kWidth / 2, wallY, midZ}, {0.1f, kWallHeight, depth}, 0);
        wall({kWidth / 2, wallY, midZ}, {0.1f, kWallHeight, depth}, 0);
        // Made up front and switched on when poured, as the pool does.
        std::vector<SceneObject*> coins;
        for (int i = 0; i < kCoins; ++i) {
            SceneObject* o = world.CreateObject("coin");
            o->SetActive(false);
            o->SetLayer(kPile);
            bench::AddPileCoin(*o);
            coins.push_back(o);
        }
        world.Step(1);
        state.ResumeTiming();

        const float frame = 1.f / 60.f, pourEvery = 0.05f, settle = 4.5f;
        const int frames = static_cast<int>(std::ceil((kCoins * pourEvery + settle) / frame));
        int poured = 0;
        double total = 0, awakeSum = 0;
        for (int f = 0; f < frames; ++f) {
            const float t = static_cast<float>(f) * frame;
            const auto t0 = Clock::now();
            while (poured < kCoins && static_cast<float>(poured) * pourEvery <= t) {
                SceneObject* o = coins[static_cast<size_t>(poured++)];
                o->transform().SetPosition({(kWidth / 2 - 0.4f) * std::sin(t * 2.3f), kPourHeight,
                                            midZ + (depth / 2 - 0.35f) * std::sin(t * 3.7f + 1.f)});
                o->SetActive(true);
                auto* rb = o->GetComponent<Rigidbody>();
                rb->SetConstantAcceleration({0, -9.81f, 0});
                rb->SetHoldAtRest(hold);
            }
            world.Step(1);
            const double dt = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            total += dt;
            us.push_back(dt);
            for (int i = 0; i < poured; ++i)
                awakeSum += !coins[static_cast<size_t>(i)]->GetComponent<Rigidbody>()->IsSleeping();
        }
        usPerSecond = total / (frames * frame);
        awakeMean = awakeSum / frames;
        held = awakeAtEnd = 0;
        meanY = topY = 0;
        for (SceneObject* o : coins) {
            auto* rb = o->GetComponent<Rigidbody>();
            held += rb->IsHeld();
            awakeAtEnd += !rb->IsSleeping();
            const float y = o->transform().position().y;
            meanY += y / kCoins;
            topY = std::max(topY, y);
        }

        // The break: a layer that touches nothing, released, pulled back, all in one frame.
        const auto t0 = Clock::now();
        for (SceneObject* o : coins) {
            o->SetLayer(kFree);
            auto* rb = o->GetComponent<Rigidbody>();
            rb->SetHoldAtRest(false);
            rb->SetConstantAcceleration({0, -9.81f, 110.f});
        }
        world.Step(1);
        world.Step(1);  // a frame holds at most one step: the second of two takes it if the first did not
        breakUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    state.counters["us_per_game_s"] = usPerSecond;
    state.counters["p99_frame_us"] = bench::Percentile(us, 0.99);
    state.counters["awake_mean"] = awakeMean;
    state.counters["held_at_end"] = held;
    state.counters["awake_at_end"] = awakeAtEnd;
    state.counters["mean_y"] = meanY;
    state.counters["top_y"] = topY;
    state.counters["break_frames_us"] = breakUs;
}
BENCHMARK(BM_PouringPile)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
