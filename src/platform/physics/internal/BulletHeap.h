// Bullet's own memory (bodies, shapes, constraints, broad-phase nodes and proxies, contact
// algorithms, its arrays) from size-classed free lists, so that bodies made and removed in play and
// the broad phase's node churn on every step reuse memory instead of going to the heap. Memory is
// kept for reuse, never returned. Installed once, before the first Bullet object is made.
#pragma once

#include <cstddef>

namespace platform::bullet {

class BulletHeap {
public:
    // Routes Bullet's allocations here from now on (not in the sanitizer build, which keeps the
    // plain heap so that use-after-free stays visible). True when installed.
    static bool Install();
    static void* Allocate(std::size_t size);
    // Also takes blocks that Bullet got from the plain heap before Install.
    static void Free(void* p) noexcept;
};

}  // namespace platform::bullet
