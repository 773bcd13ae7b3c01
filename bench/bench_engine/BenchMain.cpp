// bench_engine: the engine core, tweens and storage. Figures are reported, not asserted.
#include <benchmark/benchmark.h>

#include "common/AllocCounter.inc"

BENCHMARK_MAIN();
