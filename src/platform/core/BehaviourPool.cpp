#include "platform/core/BehaviourPool.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kGrain = 16;      // also the alignment of every block
constexpr std::size_t kLargest = 8192;  // bigger blocks use the global heap
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // unused tail of the newest chunk
    char* end = nullptr;
};

struct Pools {
    std::array<SizeClass, kClasses> classes{};
    std::vector<std::unique_ptr<char[]>> chunks;
};

Pools& GetPools() {
    static Pools* pools = new Pools;  // outlives every static behaviour's destructor
    return *pools;
}

// The sanitizer build keeps the global heap so that use-after-free stays visible.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* BehaviourPool::Allocate(std::size_t size) {
    if (!kPooled || size > kLargest) return ::operator new(size);
    const std::size_t block = (size + kGrain - 1) / kGrain * kGrain;
    SizeClass& c = GetPools().classes[block / kGrain - 1];
    if (FreeBlock* f = c.free) {
        c.free = f->next;
        return f;
    }
    if (c.cursor == nullptr || c.cursor + block > c.end) {
        const std::size_t bytes = std::max(kChunkBytes, block);
        // new char[] is aligned for any fundamental type (16 on this platform).
        GetPools().chunks.emplace_back(new char[bytes]);
        c.cursor = GetPools().chunks.back().get();
        c.end = c.cursor + bytes;
    }
    void* p = c.cursor;
    c.cursor += block;
    return p;
}

void BehaviourPool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t block = (size + kGrain - 1) / kGrain * kGrain;
    SizeClass& c = GetPools().classes[block / kGrain - 1];
    c.free = new (p) FreeBlock{c.free};
}

}  // namespace platform
