// BM_StandingPile: what a game-second of a standing 150-coin pile costs once it has settled. The
// coins weigh twice their mass, as the game's do: pushed by an acceleration every step (argument
// 0, the way the game did it) or carried as a steady acceleration on the body (argument 1).
// Counters: us_per_game_s over 10 game-seconds after 30 of settling, awake_at_end. BM_PileFallingFree
// below: the same coins once the pile falls free.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "PileCoin.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

struct ExtraWeight : Behaviour {
    Rigidbody* rb = nullptr;
    void OnPhysicsTick() override { rb->AddForce({0, -9.81f, 0}, ForceMode::Acceleration); }
};

void BM_StandingPile(benchmark::State& state) {
    const bool steady = state.range(0) != 0;
    double usPerSecond = 0;
    int awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WorldOptions wo;
        wo.headless = true;
        World world(wo);
        auto box = [&](Vector3 at, Vector3 size) {
            SceneObject* o = world.CreateObject("wall");
            o->transform().SetPosition(at);
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        box({0, -0.5f, 0}, {20, 1, 20});
        box({-2.f, 1.5f, 0}, {0.2f, 3, 2.f});
        box({2.f, 1.5f, 0}, {0.2f, 3, 2.f});
        box({0, 1.5f, -0.9f}, {4.f, 3, 0.2f});
        box({0, 1.5f, 0.9f}, {4.f, 3, 0.2f});
        Random::Seed(11);
        std::vector<Rigidbody*> coins;
        for (int i = 0; i < 150; ++i) {
            SceneObject* o = world.CreateObject("coin");
            o->transform().SetPosition({Random::Range(-1.7f, 1.7f), 0.5f + 0.35f * static_cast<float>(i / 10),
                                        Random::Range(-0.6f, 0.6f)});
            Rigidbody* rb = bench::AddPileCoin(*o);
#ifndef BD_PILE_PUSHED_ONLY
            if (steady)
                rb->SetConstantAcceleration({0, -9.81f, 0});
            else
#endif
                o->AddComponent<ExtraWeight>()->rb = rb;
            coins.push_back(rb);
        }
        world.StepSeconds(30);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        world.StepSeconds(10);
        usPerSecond =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 10;
        awake = 0;
        for (Rigidbody* rb : coins) awake += !rb->IsSleeping();
    }
    state.counters["us_per_game_s"] = usPerSecond;
    state.counters["awake_at_end"] = awake;
}
BENCHMARK(BM_StandingPile)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {

// BM_PileFallingFree: a game-second of 150 coins falling on a layer that collides with nothing, as
// the pile does once its door breaks. Counter: us_per_game_s over 2 game-seconds.
void BM_PileFallingFree(benchmark::State& state) {
    constexpr int kFree = 12;
    double usPerSecond = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WorldOptions wo;
        wo.headless = true;
        World world(wo);
        for (int l = 0; l < PhysicsSettings::kLayerCount; ++l)
            world.System<PhysicsWorld>().settings().IgnoreLayerCollision(kFree, l, true);
        Random::Seed(11);
        for (int i = 0; i < 150; ++i) {
            SceneObject* o = world.CreateObject("coin");
            o->SetLayer(kFree);
            o->transform().SetPosition({Random::Range(-1.7f, 1.7f), 0.5f + 0.35f * static_cast<float>(i / 10),
                                        Random::Range(-0.6f, 0.6f)});
            o->AddComponent<SphereCollider>()->SetRadius(0.15f);
            o->AddComponent<Rigidbody>()->SetMass(0.25f);
        }
        world.Step(1);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        world.StepSeconds(2);
        usPerSecond =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 2;
    }
    state.counters["us_per_game_s"] = usPerSecond;
}
BENCHMARK(BM_PileFallingFree)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
