// Bodies, colliders and joints in the lifecycle: made on demand, removed on deactivation or
// destruction (others fall through where they were), re-added on reactivation, and colliders
// that change holder when a body comes or goes.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/ConfigurableJoint.h"

using namespace platform;
using namespace test;

namespace {

// FindSystem only looks, while System would make the physics world and spoil the check.
TEST(PhysicsWorld, IsMadeByTheFirstCollider) {
    World world(StepFrames());
    world.CreateObject("empty");
    world.Step(1);
    EXPECT_EQ(world.FindSystem<PhysicsWorld>(), nullptr);
    Ground(world);
    ASSERT_NE(world.FindSystem<PhysicsWorld>(), nullptr);
    world.Step(1);
    EXPECT_EQ(world.FindSystem<PhysicsWorld>()->ColliderCount(), 1);
    // The world has stepped twice, but the first step came before the physics world existed and
    // does not count.
    EXPECT_EQ(world.FindSystem<PhysicsWorld>()->stepCount(), 1);
}

struct RemoveRow {
    const char* how;
    std::function<void(World&, SceneObject* ground)> remove;
    // An empty function also ends the test early, before the part with the second ball.
    std::function<void(World&, SceneObject* ground)> restore;  // null: gone for good
};

class RemovingTheGround : public ::testing::TestWithParam<RemoveRow> {};

// A ball asleep on the ground; the ground leaves; the ball falls; the ground comes back under a
// second ball.
TEST_P(RemovingTheGround, LetsTheSleeperFall) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    SceneObject* ground = Ground(world);
    SceneObject* ball = Ball(world, "ball", {0, 0.5f, 0});
    world.StepSeconds(3);
    // The point of the test is the sleeper: a ball still awake would fall anyway and not show that
    // losing its support wakes it.
    ASSERT_TRUE(Body(ball)->IsSleeping());
    GetParam().remove(world, ground);
    world.StepSeconds(1);
    // About 4.9 m of fall from 0.5, so the limit leaves plenty of room.
    EXPECT_LT(ball->transform().position().y, -2.f) << GetParam().how;
    // The ball's own collider is the one left, in the rows that disable the ground as well as in
    // those that destroy it.
    EXPECT_EQ(physics.ColliderCount(), 1) << GetParam().how;
    if (!GetParam().restore) return;
    GetParam().restore(world, ground);
    // Dropped at x = 3, away from the first ball, which is still falling below the ground.
    SceneObject* second = Ball(world, "second", {3, 2, 0});
    world.StepSeconds(2);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.02f) << GetParam().how;
    // The ground and both balls: the first ball stays registered however far it has fallen.
    EXPECT_EQ(physics.ColliderCount(), 3) << GetParam().how;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RemovingTheGround,
    ::testing::Values(
        RemoveRow{"deactivated", [](World&, SceneObject* g) { g->SetActive(false); },
                  [](World&, SceneObject* g) { g->SetActive(true); }},
        RemoveRow{"collider disabled",
                  [](World&, SceneObject* g) { g->GetComponent<BoxCollider>()->SetEnabled(false); },
                  [](World&, SceneObject* g) { g->GetComponent<BoxCollider>()->SetEnabled(true); }},
        RemoveRow{"destroyed", [](World& w, SceneObject* g) { w.Destroy(g); }, nullptr},
        RemoveRow{"collider destroyed now",
                  [](World& w, SceneObject* g) { w.DestroyNow(g->GetComponent<BoxCollider>()); }, nullptr}));

// The body sits on the child and only the parent is switched, so the change has to reach down the
// hierarchy.
TEST(PhysicsWorld, ParentDeactivationTakesTheWholeBodyOut) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    SceneObject* holder = world.CreateObject("holder");
    SceneObject* ball = Ball(world, "ball", {0, 5, 0});
    ball->transform().SetParent(&holder->transform());
    world.Step(1);
    EXPECT_EQ(physics.BodyCount(), 1);
    holder->SetActive(false);
    // No step in between: the body leaves during the SetActive call itself.
    EXPECT_EQ(physics.BodyCount(), 0);
    const float y = ball->transform().position().y;
    world.StepSeconds(1);
    // Exactly equal, since nothing may move a body that is out of the simulation.
    EXPECT_FLOAT_EQ(ball->transform().position().y, y);
    holder->SetActive(true);
    world.StepSeconds(0.5);
    EXPECT_EQ(physics.BodyCount(), 1);
    EXPECT_LT(ball->transform().position().y, y - 0.5f);
}

TEST(PhysicsWorld, CollidersChangeHolderWhenABodyComesOrGoes) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    // Made without a body, so the box starts as a static collider and must hang in the air.
    SceneObject* o = Crate(world, "crate", {0, 5, 0}, {1, 1, 1}, false);
    auto* box = o->GetComponent<BoxCollider>();
    world.StepSeconds(0.5);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(o->transform().position().y, 5.f);

    auto* rb = o->AddComponent<Rigidbody>();
    world.StepSeconds(0.5);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_LT(o->transform().position().y, 4.f);

    // The collider stays enabled and only loses its holder, so it has to go back to being static
    // and not vanish with the body.
    rb->SetEnabled(false);  // static again, where it is
    world.Step(1);
    // Read after a step, so that the pose compared below is the one the crate came to rest with.
    const float y = o->transform().position().y;
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(physics.BodyCount(), 0);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(o->transform().position().y, y);
    RaycastHit hit;
    // The ray runs from y = 10 down to -10, past the crate at about 3.8. A hit shows that the box
    // can still be found by queries.
    EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.collider, box);
}

TEST(PhysicsWorld, AColliderReparentedUnderABodyJoinsIt) {
    World world(StepFrames());
    Ground(world);
    SceneObject* cart = Crate(world, "cart", {0, 3, 0}, {1, 0.2f, 1}, true);
    // Kinematic for now, so the cart waits in the air while the load is attached.
    Body(cart)->SetKinematic(true);
    SceneObject* load = Crate(world, "load", {3, 3, 0}, {0.5f, 0.5f, 0.5f}, false);
    world.Step(2);
    load->transform().SetParent(&cart->transform());
    // Set after the reparenting, as it is relative to the cart: half the cart's height plus half
    // the load's, 0.1 + 0.25, puts the load right on top.
    load->transform().SetLocalPosition({0, 0.35f, 0});
    world.Step(1);
    EXPECT_EQ(load->GetComponent<BoxCollider>()->attachedRigidbody(), Body(cart));
    Body(cart)->SetKinematic(false);
    world.StepSeconds(3);
    // Cart and load land as one body: the cart's bottom on the ground.
    EXPECT_NEAR(cart->transform().position().y, 0.1f, 0.03f);
    // The cart's 0.1 plus the local offset of 0.35, so the load has not shifted on the cart.
    EXPECT_NEAR(load->transform().position().y, 0.45f, 0.03f);
    EXPECT_EQ(world.System<PhysicsWorld>().BodyCount(), 1);
}

TEST(PhysicsWorld, AStaticColliderFollowsItsTransform) {
    World world(StepFrames());
    SceneObject* ground = Ground(world);
    SceneObject* ball = Ball(world, "ball", {0, 0.5f, 0});
    world.StepSeconds(3);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    // The ground rises under the sleeping ball and lifts it.
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.02 raise the ground by 1, each followed by a step, so the ball is carried
        // up gradually from 0.5 to 1.5.
        ground->transform().Translate({0, 0.02f, 0});
        world.Step(1);
    }
    world.StepSeconds(0.5);
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.02f);
    // Scaling a static collider scales its shape.
    ground->transform().SetLocalScale({1, 3, 1});
    world.StepSeconds(1);
    // The top rises from 1 to 2: the half thickness grows from 0.5 to 1.5 about the ground's
    // centre.
    EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.05f);
}

TEST(PhysicsWorld, DestroyingEverythingLeavesItEmpty) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    Ground(world);
    Ball(world, "resting", {5, 0.5f, 0});
    Rigidbody* below = nullptr;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = Ball(world, "b", {0, 1 + static_cast<float>(i), 0}, 0.3f);
        auto* j = o->AddComponent<ConfigurableJoint>();
        // Null for the first ball, whose joint holds to the world; that is why four balls give
        // four joints.
        j->SetConnectedBody(below);
        j->SetLinearMotion(ConfigurableJointMotion::Limited);
        j->SetLinearLimit({0.6f});
        below = Body(o);
    }
    world.StepSeconds(1);
    // The four chained balls and the resting one, which has no joint and supplies the touching
    // pair with the ground.
    EXPECT_EQ(physics.BodyCount(), 5);
    EXPECT_EQ(physics.JointCount(), 4);
    EXPECT_GT(physics.TouchingPairCount(), 0);
    std::vector<SceneObject*> all;
    // Collected first and destroyed afterwards, so that the world's objects do not change while
    // they are being walked.
    world.ForEachObject([&](SceneObject& o) { all.push_back(&o); });
    for (SceneObject* o : all) world.Destroy(o);
    // Destroy takes effect at the end of the frame, so the counts can only drop after a step.
    world.Step(1);
    EXPECT_EQ(physics.BodyCount(), 0);
    EXPECT_EQ(physics.JointCount(), 0);
    EXPECT_EQ(physics.ColliderCount(), 0);
    world.Step(1);
    EXPECT_EQ(physics.TouchingPairCount(), 0);
}

}  // namespace
