#include "platform/physics/internal/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::bullet {
namespace {

constexpr std::size_t kGrain = 16;  // also the header's size, so blocks stay 16-aligned
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr uint32_t kPlain = 0xffffffffu;            // a block bigger than the classes
constexpr uint64_t kMagic = 0x6d42756c6c657448ull;  // tells our blocks from plain heap ones

struct alignas(16) Header {
    uint64_t magic;
    uint32_t sizeClass;
    uint32_t unused;
};
static_assert(sizeof(Header) == kGrain);

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // unused tail of the newest chunk
    char* end = nullptr;
};

struct Pools {
    std::mutex lock;  // Bullet is used from the main thread, but a test may make a world elsewhere
    std::array<SizeClass, kClasses> classes{};
};

Pools& GetPools() {
    static Pools* pools = new Pools;  // outlives every static Bullet object
    return *pools;
}

void* AllocateFn(size_t size) { return BulletHeap::Allocate(size); }
void FreeFn(void* p) { BulletHeap::Free(p); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

bool BulletHeap::Install() {
    if (!kPooled) return false;
    static const bool installed = [] {
        GetPools();
        btAlignedAllocSetCustom(&AllocateFn, &FreeFn);
        return true;
    }();
    return installed;
}

void* BulletHeap::Allocate(std::size_t size) {
    const std::size_t total = size + sizeof(Header);
    Header* h = nullptr;
    if (total > kLargest) {
        h = static_cast<Header*>(std::malloc(total));
        if (!h) throw std::bad_alloc();
        h->sizeClass = kPlain;
    } else {
        const std::size_t block = (total + kGrain - 1) / kGrain * kGrain;
        const uint32_t index = static_cast<uint32_t>(block / kGrain - 1);
        Pools& pools = GetPools();
        std::lock_guard guard(pools.lock);
        SizeClass& c = pools.classes[index];
        if (FreeBlock* f = c.free) {
            c.free = f->next;
            h = reinterpret_cast<Header*>(f);
        } else {
            if (c.cursor == nullptr || c.cursor + block > c.end) {
                c.cursor = static_cast<char*>(std::malloc(kChunkBytes));  // malloc is 16-aligned here
                if (!c.cursor) throw std::bad_alloc();
                c.end = c.cursor + kChunkBytes;
            }
            h = reinterpret_cast<Header*>(c.cursor);
            c.cursor += block;
        }
        h->sizeClass = index;
    }
    h->magic = kMagic;
    return h + 1;
}

void BulletHeap::Free(void* p) noexcept {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) {
        std::free(p);  // from the plain heap, before Install
        return;
    }
    h->magic = 0;
    if (h->sizeClass == kPlain) {
        std::free(h);
        return;
    }
    Pools& pools = GetPools();
    std::lock_guard guard(pools.lock);
    SizeClass& c = pools.classes[h->sizeClass];
    c.free = new (h) FreeBlock{c.free};
}

}  // namespace platform::bullet
