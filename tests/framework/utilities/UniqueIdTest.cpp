// The unique id: a set id stands; an empty one is made from the object's place, the same in a
// world built the same way (a restart); a clash is reported.
#include <gtest/gtest.h>

#include "framework/utilities/UniqueId.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;
using VorletGame::Utilities::UniqueId;

namespace {
std::string BuildAndRead(bool setOne) {
    World world;
    SceneObject* island = world.CreateObject("Island");
    world.CreateObject("Slot", &island->transform());
    SceneObject* second = world.CreateObject("Slot", &island->transform());
    auto* id = second->AddComponent<UniqueId>();
    if (setOne) {
        SceneObject* third = world.CreateObject("Other", &island->transform());
        auto* fixed = third->AddComponent<UniqueId>();
        fixed->uniqueId = "keep-me";  // what the scene content set, read after the build
        return fixed->uniqueId;
    }
    return id->uniqueId;
}
}  // namespace

TEST(UniqueId, AnEmptyIdIsTheObjectsPlaceAndComesBackAfterARestart) {
    const std::string first = BuildAndRead(false);
    EXPECT_EQ(first, "Main/Island#0/Slot#1");
    EXPECT_EQ(BuildAndRead(false), first);
}

TEST(UniqueId, ASetIdStands) { EXPECT_EQ(BuildAndRead(true), "keep-me"); }

TEST(UniqueId, TwoObjectsWithOneIdAreReported) {
    World world;
    LogCapture logs;
    for (int i = 0; i < 2; ++i) {
        platform::Template t{"Box",
                             [](SceneObject& root) { root.AddComponent<UniqueId>()->uniqueId = "same"; }};
        world.Instantiate(t, Vector3{}, Quaternion::Identity());
    }
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "share the unique id \"same\""));
}
