// Sleep: steady accelerations that let a body rest, kinematic bodies that sleep while they stand
// still, a settled pile that falls asleep, contacts and trigger overlaps that stand while both
// sides sleep, and the moved report that only awake bodies raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

namespace {

// A walled bin on the ground, inner half width `half`.
void Bin(World& world, float half = 1.f) {
    Ground(world);
    for (float x : {-half - 0.1f, half + 0.1f})
        Crate(world, "wall", {x, 1, 0}, {0.2f, 2, 2 * half + 0.4f}, false);
    for (float z : {-half - 0.1f, half + 0.1f})
        Crate(world, "wall", {0, 1, z}, {2 * half + 0.4f, 2, 0.2f}, false);
}

// Balls of twice their weight poured into the bin one every 0.06 s, held at rest or not.
struct PouredHeap {
    World world{StepFrames()};
    std::vector<Rigidbody*> balls;

    explicit PouredHeap(bool hold) : hold_(hold) {
        Random::Seed(3);
        Bin(world);
    }
    // `eachFrame` runs after every frame of the pour.
    void Pour(
        int count, const std::function<void()>& eachFrame = [] {}) {
        for (int i = 0; i < count; ++i) {
            const Vector3 at{Random::Range(-0.7f, 0.7f), 1.5f, Random::Range(-0.7f, 0.7f)};
            Rigidbody* rb = Body(Ball(world, "ball", at, 0.15f));
            rb->SetMass(0.25f);
            rb->SetAngularDrag(0.3f);
            rb->SetConstantAcceleration({0, -9.81f, 0});
            rb->SetHoldAtRest(hold_);
            balls.push_back(rb);
            for (int f = 0; f < 3; ++f) {
                world.Step(1);
                eachFrame();
            }
        }
    }
    float MeanHeight() const {
        float sum = 0;
        for (Rigidbody* rb : balls) sum += rb->position().y;
        return sum / static_cast<float>(balls.size());
    }

private:
    bool hold_;
};

// While balls are still poured onto it, a ball that has settled is held: asleep, it does not move
// again and the balls after it rest on it. Once the pour has settled every ball is held, in a heap
// about as high as the same pour simulated to the end.
TEST(HoldAtRest, APouredHeapIsHeldBallByBallAndStandsAsItWould) {
    constexpr int kBalls = 80;
    PouredHeap held(true);
    std::vector<Vector3> heldAt(kBalls);
    std::vector<bool> seen(kBalls, false);
    int heldBeforeTheLast = 0;
    held.Pour(kBalls, [&] {
        for (size_t i = 0; i < held.balls.size(); ++i) {
            Rigidbody* rb = held.balls[i];
            if (!rb->IsHeld()) {
                ASSERT_FALSE(seen[i]) << "ball " << i << " let go while the pour went on";
                continue;
            }
            ASSERT_TRUE(rb->IsSleeping());
            if (!seen[i]) {
                seen[i] = true;
                heldAt[i] = rb->position();
                if (held.balls.size() < kBalls) ++heldBeforeTheLast;
            }
            ASSERT_EQ(rb->position(), heldAt[i]) << "held ball " << i << " moved";
        }
    });
    EXPECT_GT(heldBeforeTheLast, kBalls / 4);
    held.world.StepSeconds(3);
    PouredHeap free(false);
    free.Pour(kBalls);
    free.world.StepSeconds(3);
    for (Rigidbody* rb : held.balls) {
        EXPECT_TRUE(rb->IsHeld());
        EXPECT_GT(rb->position().y, 0.14f);
        EXPECT_LT(std::fabs(rb->position().x), 1.f);
        EXPECT_LT(std::fabs(rb->position().z), 1.f);
    }
    for (Rigidbody* rb : free.balls) EXPECT_FALSE(rb->IsHeld());
    EXPECT_NEAR(held.MeanHeight(), free.MeanHeight(), 0.1f * free.MeanHeight());
}

struct ReleaseRow {
    const char* what;
    std::function<void(World&, SceneObject* ground, Rigidbody* ball)> release;
    float after;                         // seconds
    std::function<bool(float y)> where;  // the ball's height then, moving as a free body does
};

class HeldBall : public ::testing::TestWithParam<ReleaseRow> {};

// A held ball is a free body again after each of these, and moves as one would.
TEST_P(HeldBall, IsReleasedBy) {
    const ReleaseRow& row = GetParam();
    World world(StepFrames());
    SceneObject* ground = Ground(world);
    Rigidbody* ball = Body(Ball(world, "ball", {0, 0.5f, 0}));
    ball->SetHoldAtRest(true);
    world.StepSeconds(1);
    ASSERT_TRUE(ball->IsHeld());
    row.release(world, ground, ball);
    world.Step(1);
    EXPECT_FALSE(ball->IsHeld()) << row.what;
    EXPECT_FALSE(ball->IsSleeping()) << row.what;
    world.StepSeconds(row.after);
    EXPECT_TRUE(row.where(ball->position().y)) << row.what << ": at " << ball->position().y;
}

const auto kRises = [](float y) { return y > 0.7f; };
const auto kFalls = [](float y) { return y < -1.f; };
const auto kDropsFrom2 = [](float y) { return y < 1.9f && y > 0.4f; };
const auto kRests = [](float y) { return std::fabs(y - 0.5f) < 0.02f; };

INSTANTIATE_TEST_SUITE_P(
    Rows, HeldBall,
    ::testing::Values(
        ReleaseRow{"holding turned off", [](World&, SceneObject*, Rigidbody* b) { b->SetHoldAtRest(false); },
                   1.f, kRests},
        ReleaseRow{"a wake-up", [](World&, SceneObject*, Rigidbody* b) { b->WakeUp(); }, 0.1f, kRests},
        ReleaseRow{"a push",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->AddForce({0, 4, 0}, ForceMode::VelocityChange);
                   },
                   0.1f, kRises},
        ReleaseRow{"a push at a point",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->AddForceAtPosition({0, 4, 0}, b->position(), ForceMode::VelocityChange);
                   },
                   0.1f, kRises},
        ReleaseRow{"a velocity",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->SetVelocity({0, 4, 0});
                   },
                   0.1f, kRises},
        ReleaseRow{"a lift",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->SetConstantAcceleration({0, 20, 0});
                   },
                   0.3f, kRises},
        ReleaseRow{"the world's gravity turned up",
                   [](World& w, SceneObject*, Rigidbody*) {
                       w.System<PhysicsWorld>().settings().SetGravity({0, 9.81f, 0});
                   },
                   0.3f, kRises},
        ReleaseRow{"a move",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->MovePosition({0, 2, 0});
                   },
                   0.2f, kDropsFrom2},
        ReleaseRow{"its transform set",
                   [](World&, SceneObject*, Rigidbody* b) {
                       b->transform().SetPosition({0, 2, 0});
                   },
                   0.2f, kDropsFrom2},
        ReleaseRow{"a new mass", [](World&, SceneObject*, Rigidbody* b) { b->SetMass(3); }, 0.1f, kRests},
        ReleaseRow{"its ground switched off", [](World&, SceneObject* g, Rigidbody*) { g->SetActive(false); },
                   1.f, kFalls},
        ReleaseRow{"its ground moved to a layer it ignores",
                   [](World& w, SceneObject* g, Rigidbody*) {
                       w.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, 9);
                       g->SetLayer(9);
                   },
                   1.f, kFalls}));

// A held ball stays where it is when it is told to sleep or a ball lands on it, and that ball
// bounces off it as off a fixed ball.
TEST(HoldAtRest, ABallLandingOnAHeldOneMeetsItAsAFixedOne) {
    struct Fall {
        float closest = 10, endY = 0;
    };
    auto drop = [](bool held) {
        World world(StepFrames());
        Ground(world);
        SceneObject* low = world.CreateObject("low");
        low->transform().SetPosition({0, 0.5f, 0});
        low->AddComponent<SphereCollider>()->SetRadius(0.5f);
        Rigidbody* rb = nullptr;
        if (held) {
            rb = low->AddComponent<Rigidbody>();
            rb->SetHoldAtRest(true);
            world.StepSeconds(1);
            EXPECT_TRUE(rb->IsHeld());
            rb->Sleep();
        }
        const Vector3 at = low->transform().position();
        Rigidbody* high = Body(Ball(world, "high", {0.2f, 3, 0}));
        Fall f;
        for (int frame = 0; frame < 150; ++frame) {
            world.Step(1);
            f.closest = std::min(f.closest, (high->position() - at).Magnitude());
            if (!rb) continue;
            EXPECT_TRUE(rb->IsHeld()) << "frame " << frame;
            EXPECT_EQ(low->transform().position(), at) << "frame " << frame;
        }
        f.endY = high->position().y;
        return f;
    };
    const Fall fixed = drop(false), held = drop(true);
    EXPECT_NEAR(held.closest, fixed.closest, 0.01f);
    EXPECT_NEAR(held.endY, 0.5f, 0.02f);  // it rolled off onto the ground
    EXPECT_NEAR(fixed.endY, 0.5f, 0.02f);
}

}  // namespace
