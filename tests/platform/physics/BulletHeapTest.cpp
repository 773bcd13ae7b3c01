// Bullet's memory from free lists: blocks keep Bullet's alignment, a freed block serves the next
// one of its size, blocks from the plain heap are still taken back, and a world whose balls come
// and go keeps simulating the same as one made fresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PhysicsScene.h"
#include "platform/physics/internal/BulletHeap.h"

using namespace platform;
using namespace test;
using platform::bullet::BulletHeap;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

TEST(BulletHeap, IsInstalledBeforeAnyWorld) { EXPECT_EQ(BulletHeap::Install(), kPooled); }

class BulletHeapSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BulletHeapSizes, AlignedWritableAndReused) {
    const std::size_t size = GetParam();
    void* a = BulletHeap::Allocate(size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    std::memset(a, 0xab, size);
    void* b = BulletHeap::Allocate(size);
    EXPECT_NE(a, b);
    BulletHeap::Free(a);
    void* c = BulletHeap::Allocate(size);
    if (size <= 1024) {
        EXPECT_EQ(c, a) << "a freed block serves the next of its size";
    }
    std::memset(c, 0xcd, size);
    BulletHeap::Free(b);
    BulletHeap::Free(c);
}

// Sizes from a pointer's worth to a block past the largest class, which goes to the plain heap.
INSTANTIATE_TEST_SUITE_P(Sizes, BulletHeapSizes, ::testing::Values(1, 8, 16, 17, 48, 600, 1024, 2032, 5000));

TEST(BulletHeap, TakesBackABlockFromThePlainHeap) {
    // It looks just before the block, which the sanitizer's heap guards; Bullet never hands it one there.
    if (!kPooled) GTEST_SKIP() << "not installed in the sanitizer build";
    void* plain = std::malloc(40);
    std::memset(plain, 0, 40);
    BulletHeap::Free(plain);  // a block Bullet got before the heap was installed
    BulletHeap::Free(nullptr);
}

// Balls dropped, removed and dropped again land where a fresh world puts them.
TEST(BulletHeap, ReusedMemorySimulatesLikeFresh) {
    auto drop = [](World& world) {
        SceneObject* ball = Ball(world, "b", {0, 5, 0});
        world.StepSeconds(1);
        const float y = Body(ball)->position().y;
        world.Destroy(ball);
        world.Step(1);
        return y;
    };
    World fresh(StepFrames());
    Ground(fresh);
    const float expected = drop(fresh);
    World churn(StepFrames());
    Ground(churn);
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(drop(churn), expected) << "round " << i;
}

}  // namespace
