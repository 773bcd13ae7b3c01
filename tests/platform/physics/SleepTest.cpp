// Sleep: steady accelerations that let a body rest, kinematic bodies that sleep while they stand
// still, a settled pile that falls asleep, contacts and trigger overlaps that stand while both
// sides sleep, and the moved report that only awake bodies raise.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/core/Random.h"

using namespace platform;
using namespace test;

namespace {

struct AccelerationRow {
    const char* name;
    bool useGravity;
    Vector3 constant;
    Vector3 total;  // the acceleration the body should feel
};

class ConstantAcceleration : public ::testing::TestWithParam<AccelerationRow> {};

// The body travels as one under `total` would, whatever its mass: measured against a ball that
// falls under gravity alone in the same world (displacement is proportional to acceleration).
TEST_P(ConstantAcceleration, AddsToGravityWhateverTheMass) {
    const AccelerationRow row = GetParam();
    for (float mass : {0.25f, 4.f}) {
        World world(StepFrames());
        Rigidbody* reference = Body(Ball(world, "reference", {-50, 20, 0}));
        Rigidbody* rb = Body(Ball(world, "b", {50, 20, 0}));
        rb->SetMass(mass);
        rb->SetUseGravity(row.useGravity);
        rb->SetConstantAcceleration(row.constant);
        world.StepSeconds(1);
        const float perUnit = (20.f - reference->position().y) / 9.81f;  // metres per m/s^2
        const Vector3 moved = rb->position() - Vector3{50, 20, 0};
        EXPECT_NEAR(moved.x, row.total.x * perUnit, 1e-3f) << row.name << " mass " << mass;
        EXPECT_NEAR(moved.y, row.total.y * perUnit, 1e-3f) << row.name << " mass " << mass;
        EXPECT_EQ(rb->constantAcceleration(), row.constant);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConstantAcceleration,
    ::testing::Values(AccelerationRow{"extra weight", true, {0, -9.81f, 0}, {0, -19.62f, 0}},
                      AccelerationRow{"half lift", true, {0, 4.905f, 0}, {0, -4.905f, 0}},
                      AccelerationRow{"lift beats gravity", true, {0, 19.62f, 0}, {0, 9.81f, 0}},
                      AccelerationRow{"no gravity, sideways push", false, {2, 0, 0}, {2, 0, 0}},
                      AccelerationRow{"none", true, {}, {0, -9.81f, 0}}));

// An acceleration pushed every step keeps a resting body awake; the same as a steady acceleration
// lets it sleep, and a new value wakes it.
TEST(Sleep, ASteadyAccelerationLetsARestingBodySleep) {
    World world(StepFrames());
    Ground(world);
    Rigidbody* pushed = Body(Ball(world, "pushed", {-3, 0.5f, 0}));
    Rigidbody* steady = Body(Ball(world, "steady", {3, 0.5f, 0}));
    steady->SetConstantAcceleration({0, -9.81f, 0});
    for (int i = 0; i < 200; ++i) {
        pushed->AddForce({0, -9.81f, 0}, ForceMode::Acceleration);
        world.Step(1);
    }
    EXPECT_FALSE(pushed->IsSleeping());
    EXPECT_TRUE(steady->IsSleeping());
    EXPECT_NEAR(steady->position().y, 0.5f, 0.02f);

    steady->SetConstantAcceleration({0, 30, 0});  // lift: it wakes and rises
    EXPECT_FALSE(steady->IsSleeping());
    world.StepSeconds(0.5);
    EXPECT_GT(steady->position().y, 1.5f);
}

// A kinematic slab that stands still sleeps, and so does the ball on it; moving the slab wakes
// it, and the ball rides up with it.
TEST(Sleep, AStillKinematicBodySleepsAndAMoveWakesIt) {
    World world(StepFrames());
    SceneObject* slab = Crate(world, "slab", {0, -0.5f, 0}, {6, 1, 6}, true);
    Rigidbody* platform = Body(slab);
    platform->SetKinematic(true);
    Rigidbody* ball = Body(Ball(world, "ball", {0, 0.5f, 0}));
    world.StepSeconds(6);  // the slab's 2 s at rest, then the ball's (an awake slab keeps it awake)
    EXPECT_TRUE(platform->IsSleeping());
    EXPECT_TRUE(ball->IsSleeping());

    for (int i = 1; i <= 25; ++i) {
        platform->MovePosition({0, -0.5f + 0.02f * static_cast<float>(i), 0});
        world.Step(1);
    }
    EXPECT_FALSE(platform->IsSleeping());
    EXPECT_NEAR(slab->transform().position().y, 0.f, 1e-4f);
    EXPECT_NEAR(ball->position().y, 1.f, 0.05f);
}

// Balls poured into a walled bin with twice their weight settle and sleep, all of them.
TEST(Sleep, ASettledPileFallsAsleep) {
    Random::Seed(3);
    World world(StepFrames());
    Ground(world);
    for (float x : {-1.1f, 1.1f}) Crate(world, "wall", {x, 1, 0}, {0.2f, 2, 2.4f}, false);
    for (float z : {-1.1f, 1.1f}) Crate(world, "wall", {0, 1, z}, {2.4f, 2, 0.2f}, false);
    std::vector<Rigidbody*> coins;
    for (int i = 0; i < 60; ++i) {
        const Vector3 at{Random::Range(-0.8f, 0.8f), 1.f + 0.3f * static_cast<float>(i / 4),
                         Random::Range(-0.8f, 0.8f)};
        Rigidbody* rb = Body(Ball(world, "coin", at, 0.15f));
        rb->SetMass(0.25f);
        rb->SetAngularDrag(0.3f);
        rb->SetConstantAcceleration({0, -9.81f, 0});
        coins.push_back(rb);
    }
    world.StepSeconds(20);
    int awake = 0;
    for (Rigidbody* rb : coins) awake += !rb->IsSleeping();
    EXPECT_EQ(awake, 0);
    for (Rigidbody* rb : coins) EXPECT_LT(rb->position().y, 2.f);
}

// Touching pairs stand while both sides sleep: no exit while asleep, no second enter on waking.
TEST(Sleep, ContactsStandWhileBothSidesSleep) {
    World world(StepFrames());
    std::vector<std::string> log;
    SceneObject* ground = Ground(world);
    SceneObject* zone = Crate(world, "zone", {0, 0.5f, 0}, {3, 1, 3}, false);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    SceneObject* ball = Ball(world, "ball", {0, 1, 0});
    Probe(ball, log);
    world.StepSeconds(4);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    EXPECT_EQ(log, (std::vector<std::string>{"ball enter zone", "ball hit ground"}));
    world.StepSeconds(2);
    Body(ball)->WakeUp();
    world.StepSeconds(1);
    EXPECT_EQ(log.size(), 2u);
    Body(ball)->MovePosition({10, 0.5f, 0});  // out of the zone, still on the ground
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"ball enter zone", "ball hit ground", "ball exit zone"}));
    (void)ground;
}

struct StayCount : Behaviour {
    int stays = 0, exits = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// A trigger overlap of a sleeping body lasts, and says so every step, whether or not something
// else in the world is awake and touching; it ends once the body leaves.
class SleepingInATrigger : public ::testing::TestWithParam<bool> {};

TEST_P(SleepingInATrigger, HearsAStayEveryStep) {
    World world(StepFrames());
    Ground(world);
    SceneObject* zone = Crate(world, "zone", {0, 0.5f, 0}, {3, 1, 3}, false);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    SceneObject* ball = Ball(world, "ball", {0, 1, 0});
    auto* count = ball->AddComponent<StayCount>();
    world.StepSeconds(4);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    Rigidbody* other = nullptr;
    if (GetParam()) {
        // Rolling on the ground far off: awake, with a touching pair of its own.
        other = Body(Ball(world, "other", {8, 0.5f, 0}));
        other->SetAngularDrag(0);
        world.Step(2);
        other->SetVelocity({0, 0, 1});
    }
    const int before = count->stays;
    world.Step(25);
    ASSERT_TRUE(Body(ball)->IsSleeping());
    if (other) {
        ASSERT_FALSE(other->IsSleeping());
    }
    EXPECT_EQ(count->stays, before + 25);
    EXPECT_EQ(count->exits, 0);
    Body(ball)->MovePosition({10, 0.5f, -5});
    world.Step(2);
    EXPECT_EQ(count->exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Sleep, SleepingInATrigger, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAnAwakePair" : "Alone"; });

// The moved report: raised after each step for an awake body, silent once it sleeps.
TEST(Sleep, OnlyAwakeBodiesReportMoves) {
    World world(StepFrames());
    Ground(world);
    Rigidbody* rb = Body(Ball(world, "ball", {0, 2, 0}));
    int moves = 0;
    rb->OnMoved.Subscribe(&moves, 0, [&] { ++moves; });
    world.Step(10);
    EXPECT_EQ(moves, 10);
    world.StepSeconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    const int asleep = moves;
    world.StepSeconds(1);
    EXPECT_EQ(moves, asleep);
    rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    world.Step(1);
    EXPECT_EQ(moves, asleep + 1);
}

}  // namespace

namespace {

struct FaceRow {
    const char* name;
    Vector3 boxSize;
    Vector3 push;     // a steady push, no gravity
    Vector3 restsAt;  // the ball's centre at rest
};

class BallAgainstABox : public ::testing::TestWithParam<FaceRow> {};

// A ball pushed against each kind of box face comes to rest touching it: the box's edges are where
// its collider says, whatever test Bullet runs for the pair.
TEST_P(BallAgainstABox, RestsTouchingTheFace) {
    const FaceRow row = GetParam();
    World world(StepFrames());
    Crate(world, "box", {}, row.boxSize, false);
    SceneObject* ball = Ball(world, "ball", row.restsAt + row.push.Normalized() * -0.3f, 0.15f);
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetConstantAcceleration(row.push);
    world.StepSeconds(3);
    EXPECT_LT((ball->transform().position() - row.restsAt).Magnitude(), 0.01f) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faces, BallAgainstABox,
    ::testing::Values(FaceRow{"top of a slab", {4, 1, 4}, {0, -9.81f, 0}, {0, 0.65f, 0}},
                      FaceRow{"side of a wall", {0.2f, 3, 2}, {9.81f, 0, 0}, {-0.25f, 0, 0}},
                      FaceRow{"thin plate", {2, 2, 0.05f}, {0, 0, -9.81f}, {0, 0, 0.175f}}));

}  // namespace
