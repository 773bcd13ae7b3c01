// Adding, replacing and removing a body's freeze flags.
#include <gtest/gtest.h>

#include "framework/utilities/RigidbodyExtensions.h"
#include "platform/core/World.h"

using platform::RigidbodyConstraints;
using VorletGame::Utilities::Extensions::RigidbodyExtensions;

namespace {

// Walks one body through a chain of flag changes, each step starting from the flags the step
// before left behind, so the order of the calls matters. Adding keeps what is already set,
// removing clears just the named flags, and the "only" form discards the old set.
TEST(RigidbodyExtensions, FreezeAddsOnlyReplacesUnfreezeRemoves) {
    platform::World world;
    auto* body = world.CreateObject("body")->AddComponent<platform::Rigidbody>();
    RigidbodyExtensions::FreezeConstraints(*body, RigidbodyConstraints::FreezePositionX);
    RigidbodyExtensions::FreezeConstraints(*body, RigidbodyConstraints::FreezeRotationY,
                                           RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionX |
                                       RigidbodyConstraints::FreezeRotationY |
                                       RigidbodyConstraints::FreezeRotationZ);

    // FreezeRotation covers both rotation flags set above, so one call clears them and leaves the
    // position flag.
    RigidbodyExtensions::UnfreezeConstraints(*body, RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionX);

    RigidbodyExtensions::FreezeConstraintsOnly(*body, RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionY);
    // With no flags given, replacing amounts to clearing everything.
    RigidbodyExtensions::FreezeConstraintsOnly(*body);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
}

}  // namespace
