// Ray casts and sphere overlaps: the nearest hit, layer masks, triggers, compound children, and the
// static Physics front end on the current world.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsScene.h"
#include "platform/physics/Physics.h"

using namespace platform;
using namespace test;

namespace {

// Three unit crates along +X at x = 2, 4, 6 on layers 1, 2, 3; the middle one is dynamic and
// floats; a trigger sits at x = 1.
struct Row3 {
    // The member initialiser gives the world 0.02 s frames before the constructor body builds
    // anything in it.
    World world{StepFrames()};
    SceneObject *near, *mid, *far, *zone;
    Row3() {
        near = Crate(world, "near", {2, 0, 0}, {1, 1, 1}, false);
        mid = Crate(world, "mid", {4, 0, 0}, {1, 1, 1}, true);
        // Without gravity the crate stays at y = 0 through the step below, so a ray along the X
        // axis still meets it.
        Body(mid)->SetUseGravity(false);
        far = Crate(world, "far", {6, 0, 0}, {1, 1, 1}, false);
        // Crate takes no layer, so the layers are set afterwards; layer n is bit n of a query
        // mask.
        near->SetLayer(1);
        mid->SetLayer(2);
        far->SetLayer(3);
        // The zone spans x = 0.75 to 1.25 and so lies in front of near, whose face is at 1.5. A
        // query that lets triggers in meets the zone first.
        zone = Crate(world, "zone", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
        zone->GetComponent<BoxCollider>()->SetTrigger(true);
        world.Step(1);
    }
};

// One ray from the origin along +X. The distance is read only when a hit is expected, so the rows
// that miss leave it at 0.
struct RayRow {
    const char* what;
    uint32_t mask;
    float maxDistance;
    bool triggers;
    const char* expected;  // null: no hit
    float distance;
};

class RaycastRows : public ::testing::TestWithParam<RayRow> {};

TEST_P(RaycastRows, FindTheNearestAllowedHit) {
    Row3 s;
    const RayRow& row = GetParam();
    RaycastHit hit;
    const bool found = s.world.System<PhysicsWorld>().Raycast({0, 0, 0}, {1, 0, 0}, row.maxDistance, row.mask,
                                                              hit, row.triggers);
    if (!row.expected) {
        EXPECT_FALSE(found) << row.what;
        // A miss must leave the collider null as well as return false.
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(found) << row.what;
    EXPECT_EQ(hit.collider->name(), row.expected) << row.what;
    EXPECT_NEAR(hit.distance, row.distance, 1e-3f) << row.what;
    // The ray starts at x = 0 with a unit direction, so the x of the hit point equals the
    // distance.
    EXPECT_NEAR(hit.point.x, row.distance, 1e-3f) << row.what;
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f) << row.what;
    // Compared with what the collider itself reports, so one check serves the static crates and
    // the dynamic one.
    EXPECT_EQ(hit.rigidbody, hit.collider->attachedRigidbody()) << row.what;
}

constexpr uint32_t kAll = PhysicsWorld::kAllLayers;

// Distances are centre minus half size: near 2 - 0.5 = 1.5, zone 1 - 0.25 = 0.75, mid 3.5, far
// 5.5. The 1.4 ray stops 0.1 short of near; it does cross the zone, but triggers are off in that
// row.
INSTANTIATE_TEST_SUITE_P(
    Rows, RaycastRows,
    ::testing::Values(RayRow{"all layers", kAll, 100, false, "near", 1.5f},
                      RayRow{"triggers too", kAll, 100, true, "zone", 0.75f},
                      RayRow{"near masked out", kAll & ~(1u << 1), 100, false, "mid", 3.5f},
                      RayRow{"only the far layer", 1u << 3, 100, false, "far", 5.5f},
                      RayRow{"too short", kAll, 1.4f, false, nullptr, 0},
                      RayRow{"no layer", 0, 100, false, nullptr, 0},
                      RayRow{"infinite length", kAll & ~(1u << 1), std::numeric_limits<float>::infinity(),
                             false, "mid", 3.5f}));

// Two child colliders share the parent's body. The hit must name the child that was struck, and
// the Rigidbody of the root.
TEST(Raycast, HitsTheBodyThroughAChildCollider) {
    World world(StepFrames());
    SceneObject* root = world.CreateObject("root");
    root->transform().SetPosition({0, 5, 0});
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    SceneObject* a = world.CreateObject("a", &root->transform());
    a->transform().SetLocalPosition({-1, 0, 0});
    a->AddComponent<SphereCollider>();
    SceneObject* b = world.CreateObject("b", &root->transform());
    b->transform().SetLocalPosition({1, 0, 0});
    b->AddComponent<BoxCollider>();
    world.Step(1);
    RaycastHit hit;
    ASSERT_TRUE(world.System<PhysicsWorld>().Raycast({1, 0, 0}, {0, 1, 0}, 10, kAll, hit));
    EXPECT_EQ(hit.collider, b->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, Body(root));
    // Box b is centred at y = 5, and its underside is half a unit lower, at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The same hit object is reused, so the second cast has to overwrite the first result.
    ASSERT_TRUE(world.System<PhysicsWorld>().Raycast({-1, 0, 0}, {0, 1, 0}, 10, kAll, hit));
    EXPECT_EQ(hit.collider, a->GetComponent<SphereCollider>());
}

TEST(Raycast, SeesObjectsMadeThisFrameAndNotRemovedOnes) {
    World world(StepFrames());
    SceneObject* wall = Crate(world, "wall", {0, 0, 3}, {4, 4, 1}, false);
    RaycastHit hit;
    // No step has run yet: the query must already see the new wall, whose front face is at 3 - 0.5
    // = 2.5.
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 10, kAll, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    wall->SetActive(false);
    // Switching the wall off also takes effect without a step.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, kAll, hit));
    wall->SetActive(true);
    wall->transform().SetPosition({0, 0, 5});
    world.Step(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, kAll, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST(Raycast, WithoutPhysicsFindsNothing) {
    World world;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, kAll, hit));
    // The static query must not create a physics system as a side effect.
    EXPECT_EQ(world.FindSystem<PhysicsWorld>(), nullptr);
}

TEST(OverlapSphere, ListsEachTouchedColliderOnce) {
    Row3 s;
    std::vector<Collider*> found;
    // Sorted, so the checks don't depend on the order in which the query lists colliders.
    auto names = [&] {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->name());
        std::sort(n.begin(), n.end());
        return n;
    };
    // The sphere spans x = 2.4 to 3.6 and reaches 0.1 into near (ends at 2.5) and mid (starts at
    // 3.5). The vector is reused below, so each call must replace its contents.
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.6f, kAll, found), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"mid", "near"}));
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 0.6f, kAll, found, true), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"near", "zone"}));
    // Same sphere as above, but with triggers off the zone drops out and only near is left.
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 0.6f, kAll, found, false), 1);
    EXPECT_EQ(Physics::OverlapSphere({3, 0, 0}, 0.6f, 1u << 2, found), 1);
    EXPECT_EQ(found[0]->name(), "mid");
    EXPECT_EQ(Physics::OverlapSphere({10, 10, 10}, 1, kAll, found), 0);
}

// A body on a layer that collides with nothing falls through everything; queries still find it
// where it is now, and back on a layer that collides it lands again.
TEST(Query, FindsABodyThatCollidesWithNothingWhereItIsNow) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    constexpr int kGhost = 12;
    // The loop includes kGhost itself, so two bodies on that layer would ignore each other too.
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l)
        physics.settings().IgnoreLayerCollision(kGhost, l, true);
    Ground(world);
    SceneObject* ball = Ball(world, "ghost", {0, 1, 0}, 0.5f, kGhost);
    world.Step(50);  // a second of falling: through the ground and about 4 m below it
    const float y = ball->transform().position().y;
    ASSERT_LT(y, -3.f);

    RaycastHit hit;
    // The ray starts above the slab and passes through it; the mask holds only the ghost layer, so
    // the ground can't be the hit. The ball's top is one radius above its centre, hence y + 0.5.
    ASSERT_TRUE(physics.Raycast({0, y + 10, 0}, {0, -1, 0}, 100, 1u << kGhost, hit));
    EXPECT_EQ(hit.collider->name(), "ghost");
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
    std::vector<Collider*> found;
    EXPECT_EQ(physics.OverlapSphere({0, y, 0}, 0.1f, 1u << kGhost, found), 1);
    EXPECT_EQ(physics.OverlapSphere({0, 1, 0}, 0.6f, 1u << kGhost, found), 0);  // where it started

    // The ball is below the slab and still falling fast, so a change of layer alone would not
    // bring it back. It is lifted above the ground and its velocity cleared before it drops again.
    ball->SetLayer(0);
    ball->transform().SetPosition({0, 2, 0});
    Body(ball)->SetVelocity({});
    world.Step(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
