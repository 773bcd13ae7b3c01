// bench_game's entry point, and the allocation counter it reads.
#include <benchmark/benchmark.h>

#include "common/AllocCounter.inc"

BENCHMARK_MAIN();
