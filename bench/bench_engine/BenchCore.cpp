// Frame cost of behaviours against plain virtual calls, a steady frame's allocations, and the
// allocations of objects made and destroyed in play.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/AllocCounter.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

struct Ticker : Behaviour {
    int n = 0;
    void OnFrame() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Tick() = 0;
};
struct Plain : PlainBase {
    int n = 0;
    void Tick() override { benchmark::DoNotOptimize(++n); }
};

void BM_BehaviourFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("o")->AddComponent<Ticker>();
    world.Step(2);
    for (auto _ : state) world.Step(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BehaviourFrame)->Arg(10000)->Arg(1000);

void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> v;
    for (int i = 0; i < state.range(0); ++i) v.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& p : v) p->Tick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualCalls)->Arg(10000);

struct Waiter : Behaviour {
    Event<int>* ev = nullptr;
    int got = 0;
    Waiter() {
        PublishMethod("Ping", [this] { ++got; });
    }
    void OnReceive(int v) { got += v; }
    void OnFirstFrame() override {
        StartRoutine(Wait());
        Invoke("Ping", 1e6f);
        ev->Subscribe(this, &Waiter::OnReceive);
    }
    Routine Wait() { co_await WaitSeconds(1e6f); }
};

struct Raiser : Behaviour {
    Event<int>* ev = nullptr;
    void OnFrame() override {
        for (int i = 0; i < 100; ++i) ev->Raise(1);
    }
};

// 1,000 waiting routines, 1,000 pending invokes and 100 raises of an event with 1,000 subscribers.
void BM_SteadyFrame(benchmark::State& state) {
    World world;
    Event<int> ev;
    for (int i = 0; i < 1000; ++i) world.CreateObject("w")->AddComponent<Waiter>()->ev = &ev;
    world.CreateObject("r")->AddComponent<Raiser>()->ev = &ev;
    world.Step(3);
    uint64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        world.Step(1);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) /
                                         static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["routines"] = static_cast<double>(world.RoutineCount());
    state.counters["invokes"] = static_cast<double>(world.InvokeCount());
}
BENCHMARK(BM_SteadyFrame);

struct Part : Behaviour {
    int hits = 0;
    float spin = 0;
    void OnFrame() override { spin += 0.1f; }
};

// A 31-object model (a root, ten limbs of three parts, a behaviour on each) made and destroyed
// every frame, as workers, doors and balloons are in play: heap allocations per made model, once
// the first few have filled the pools.
void BM_ObjectChurn(benchmark::State& state) {
    World world;
    const Template model{
        "Model", [](SceneObject& root) {
            root.AddComponent<Part>();
            for (int i = 0; i < 10; ++i) {
                SceneObject* limb = root.world().CreateObject("Limb", &root.transform());
                limb->AddComponent<Part>();
                for (int j = 0; j < 2; ++j)
                    root.world().CreateObject("Part", &limb->transform())->AddComponent<Part>();
            }
        }};
    for (int i = 0; i < 8; ++i) {
        world.Destroy(world.Instantiate(model));
        world.Step(1);
    }
    const uint64_t before = bench::Allocations();
    int64_t made = 0;
    for (auto _ : state) {
        world.Destroy(world.Instantiate(model));
        world.Step(1);
        ++made;
    }
    state.counters["allocs_per_model"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(std::max<int64_t>(1, made));
}
BENCHMARK(BM_ObjectChurn);

}  // namespace
