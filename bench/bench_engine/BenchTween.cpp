// Cost of one tween update over 1,000 running tweens against evaluating the same eases and writing
// the same values by hand, and the allocations a steady tween frame makes (goal: none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/AllocCounter.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The modulo wraps any non-negative index into the range of eases, so a large count of tweens
// cycles through them again and again.
Ease EaseFor(int i) { return static_cast<Ease>(i % kEaseCount); }
// Whole seconds from 2 to 8, so the tweens do not all turn round on the same frame: index 9 gives
// 2 + 2 = 4 s.
float DurationFor(int i) { return 2.f + static_cast<float>(i % 7); }
Vector3 EndFor(int i) { return {static_cast<float>(i % 13), 5.f, static_cast<float>(i % 5)}; }

// Half the tweens move objects, half drive floats through a getter/setter; all yoyo forever.
void BM_TweenUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    // Sized once, before the loop: the getters and setters below keep raw pointers to its
    // elements, which a later resize could leave dangling.
    std::vector<float> values(static_cast<size_t>(n), 0.f);
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            Transform& t = world.CreateObject("o")->transform();
            Tweens::Move(t, EndFor(i), DurationFor(i)).SetEase(EaseFor(i)).SetLoops(-1, LoopType::Yoyo);
        } else {
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.f, DurationFor(i))
                .SetEase(EaseFor(i))
                .SetLoops(-1, LoopType::Yoyo);
        }
    }
    TweenSystem& tweens = world.System<TweenSystem>();
    world.Step(2);  // started, start values captured
    // Read after the setup and the first steps, so that making the objects and tweens is not
    // counted against the steady frames.
    const uint64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        // Advances the tween system directly instead of stepping the world, which keeps the other
        // systems out of the measured time.
        tweens.Advance(kFrame, kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) /
                                         static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["running"] = static_cast<double>(tweens.ActiveCount());
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000);

// The same motion written by hand: elapsed time, yoyo, ease, lerp, write.
void BM_EaseDirect(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    struct Item {
        Transform* t = nullptr;
        // Exactly one of t and v is set for each item; the timed loop tests t to choose which to
        // write.
        float* v = nullptr;
        Vector3 a, b;
        float duration;
        Ease ease;
        double elapsed = 0;
    };
    std::vector<float> values(static_cast<size_t>(n), 0.f);
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Item it;
        if (i % 2 == 0) {
            it.t = &world.CreateObject("o")->transform();
            it.a = it.t->position();
            it.b = EndFor(i);
        } else {
            it.v = &values[static_cast<size_t>(i)];
            it.b = {10.f, 0, 0};
        }
        // Duration and ease come from the same index helpers as in BM_TweenUpdate, so item i does
        // the same work in both benchmarks.
        it.duration = DurationFor(i);
        it.ease = EaseFor(i);
        items.push_back(it);
    }
    for (auto _ : state) {
        for (Item& it : items) {
            it.elapsed += kFrame;
            // Whole legs finished so far. With a duration of 2 s and 3.5 s elapsed, loops is 1 and
            // t is 0.75; the leg is odd, so it runs backwards and t becomes 0.25.
            const double loops = std::floor(it.elapsed / it.duration);
            float t = static_cast<float>((it.elapsed - loops * it.duration) / it.duration);
            if (static_cast<int64_t>(loops) & 1) t = 1.f - t;
            const float e = Evaluate(it.ease, t);
            if (it.t)
                it.t->SetPosition(it.a * (1.f - e) + it.b * e);
            else
                *it.v = it.a.x * (1.f - e) + it.b.x * e;
        }
    }
    benchmark::DoNotOptimize(values.data());
    // Counts one item per value updated, as BM_TweenUpdate does, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EaseDirect)->Arg(1000);

}  // namespace
