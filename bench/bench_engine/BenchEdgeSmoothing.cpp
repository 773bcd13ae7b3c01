// Cost of a 540x960 frame (drawn and read back) of the balloon scene with the edge-smoothing
// post pass on and off, and with 4x multisampling, all on the machine's own GL (software under
// SDL's offscreen driver). The goal: the post pass costs a small part of the frame, far less
// than multisampling does on a software rasteriser. Storage stays in memory (no data folder).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/core/World.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "scenes/BalloonScene.h"

using namespace platform;

namespace {

// state.range(0): 0 plain, 1 the post pass, 2 multisampling.
void BM_BalloonFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    world.RegisterScene("Balloon", scenes::BuildBalloonScene);
    world.LoadScene("Balloon");
    world.Step(30);
    RenderSystem& rs = world.System<RenderSystem>();
    rs.settings().msaaSamples = state.range(0) == 2 ? 4 : 0;
    rs.settings().smoothEdgesWithoutMsaa = state.range(0) == 1;
    Image img;
    if (!rs.CaptureImage(img)) {
        state.SkipWithError("no GL capture here");
        return;
    }
    for (auto _ : state) {
        rs.CaptureImage(img);
        benchmark::DoNotOptimize(img.pixels().data());
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : state.range(0) == 1 ? "post pass" : "4x multisampling");
}
BENCHMARK(BM_BalloonFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
