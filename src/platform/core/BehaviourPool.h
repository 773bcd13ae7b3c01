// Size-classed free lists for behaviours, so that the behaviours a frame ticks lie close together
// in memory instead of scattered between their scene objects. Scene objects and their lists of
// children and behaviours come from them too, so that objects made and destroyed in play reuse
// memory instead of going to the heap. Memory is kept for reuse, never returned; main thread only,
// like the rest of the world.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class BehaviourPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};

// For containers whose elements live and die with scene objects.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BehaviourPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BehaviourPool::Free(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

template <class T>
using PooledList = std::vector<std::unique_ptr<T>, PoolAllocator<std::unique_ptr<T>>>;
// A behaviour's own list: made and dropped with scene objects in play, it reuses pooled memory.
template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace platform
