// bench_physics: the door-break scene through our physics wrapper against raw Bullet.
// Figures are reported, not asserted.
#include <benchmark/benchmark.h>

#include "common/AllocCounter.inc"

BENCHMARK_MAIN();
