// Size-classed free lists for behaviours, so that the behaviours a frame ticks lie close together
// in memory instead of scattered between their scene objects. Memory is kept for reuse, never
// returned; main thread only, like the rest of the world.
#pragma once

#include <cstddef>

namespace platform {

class BehaviourPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};

}  // namespace platform
