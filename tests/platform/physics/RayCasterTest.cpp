// The ray caster: every collider along the ray enters once and exits once when the ray leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/RayCaster.h"

using namespace platform;

namespace {
struct Rig {
    std::vector<std::string> log;  // outlives the world, whose end reports the last exits
    World world{test::StepFrames()};
    RayCaster* caster = nullptr;
    Rig() {
        // Two walls on the ray from the origin along +z, one off to the side.
        test::Crate(world, "near", {0, 0, 3}, {2, 2, 0.5f}, false);
        test::Crate(world, "far", {0, 0, 6}, {2, 2, 0.5f}, false);
        test::Crate(world, "side", {5, 0, 3}, {1, 1, 1}, false);
        SceneObject* eye = world.CreateObject("eye");
        caster = eye->AddComponent<RayCaster>();
        caster->maxDistance = 10;
        caster->OnRayEnter.Subscribe(&log, 0,
                                     [this](Collider* c) { log.push_back("+" + c->sceneObject().name()); });
        caster->OnRayExit.Subscribe(&log, 0,
                                    [this](Collider* c) { log.push_back("-" + c->sceneObject().name()); });
        world.Step(1);  // colliders join the simulation
    }
};
}  // namespace

TEST(RayCaster, ReportsEveryColliderOnTheRayOnceNearestFirst) {
    Rig rig;
    rig.caster->Cast();
    rig.caster->Cast();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"+near", "+far"}));
    ASSERT_EQ(rig.caster->touching().size(), 2u);
}

TEST(RayCaster, ExitsWhenTheRayMovesOffAndWhenItIsSwitchedOff) {
    Rig rig;
    rig.caster->Cast();
    rig.caster->maxDistance = 4;  // the far wall is now out of reach
    rig.caster->Cast();
    rig.caster->transform().SetPosition({5, 0, 0});  // now only the side box is ahead
    rig.caster->Cast();
    rig.caster->sceneObject().SetActive(false);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"+near", "+far", "-far", "-near", "+side", "-side"}));
}

TEST(RayCaster, AimsAtATargetAndStopsThere) {
    Rig rig;
    SceneObject* subject = rig.world.CreateObject("subject");
    subject->transform().SetPosition({0, 0, 4.5f});  // between the walls
    rig.caster->target = subject;
    rig.caster->Cast();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"+near"}));
}
