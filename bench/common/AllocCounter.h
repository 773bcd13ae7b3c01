// Counts heap allocations through a replaced global operator new (defined once per benchmark
// program by including AllocCounter.inc in exactly one source file).
#pragma once

#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<uint64_t> g_allocations;
inline uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench
