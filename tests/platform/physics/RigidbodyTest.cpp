// Rigidbody: falling and resting, force modes, drag, kinematic moves and release, constraints,
// sleep, and determinism of a fixed-step run.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "platform/core/Random.h"

using namespace platform;
using namespace test;

namespace {

// A builder and the height its object should settle at. restY is the y of the transform, which is
// not the collider's centre when the collider has an offset.
struct RestRow {
    const char* shape;
    std::function<SceneObject*(World&)> make;
    float restY;
};

class ComesToRest : public ::testing::TestWithParam<RestRow> {};

// The ground's top face is at y = 0, so restY is the distance from the lowest point of the settled
// shape up to the transform. Four seconds leave time for the 3 m drop and for bounces to die out;
// the speed check rules out a body that is merely passing through the right height.
TEST_P(ComesToRest, OnTheGroundAtItsScaledHeight) {
    World world(StepFrames());
    Ground(world);
    SceneObject* o = GetParam().make(world);
    world.StepSeconds(4);
    EXPECT_NEAR(o->transform().position().y, GetParam().restY, 0.02f) << GetParam().shape;
    EXPECT_LT(Body(o)->velocity().Magnitude(), 0.05f) << GetParam().shape;
}

// The scale is set after the collider and body exist, so the collider has to follow a later change
// of scale. The object is returned so that the call can wrap a builder.
SceneObject* Scaled(SceneObject* o, Vector3 s) {
    o->transform().SetLocalScale(s);
    return o;
}

// Heights follow from the scaled shape: the sphere of radius 0.5 at scale 2 rests at 1.0, the unit
// box squashed to 0.5 at 0.25.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ComesToRest,
    ::testing::Values(RestRow{"sphere",
                              [](World& w) {
                                  return Ball(w, "b", {0, 3, 0});
                              },
                              0.5f},
                      RestRow{"box",
                              [](World& w) {
                                  return Crate(w, "c", {0, 3, 0}, {1, 1, 1}, true);
                              },
                              0.5f},
                      RestRow{"sphere scaled 2",
                              [](World& w) {
                                  return Scaled(Ball(w, "b", {0, 3, 0}), {2, 2, 2});
                              },
                              1.0f},
                      RestRow{"flat box scaled",
                              [](World& w) {
                                  return Scaled(Crate(w, "c", {0, 3, 0}, {1, 1, 1}, true), {2, 0.5f, 2});
                              },
                              0.25f},
                      RestRow{"capsule lying along X",
                              [](World& w) {
                                  SceneObject* o = w.CreateObject("cap");
                                  o->transform().SetPosition({0, 3, 0});
                                  auto* c = o->AddComponent<CapsuleCollider>();
                                  c->SetRadius(0.25f);
                                  c->SetHeight(1.5f);
                                  // Direction 0 lays the capsule along X, so it rests on its side
                                  // at its radius, 0.25.
                                  c->SetDirection(0);
                                  o->AddComponent<Rigidbody>();
                                  return o;
                              },
                              0.25f},
                      RestRow{"capsule upright, rotation frozen",
                              [](World& w) {
                                  SceneObject* o = w.CreateObject("cap");
                                  o->transform().SetPosition({0, 3, 0});
                                  auto* c = o->AddComponent<CapsuleCollider>();
                                  c->SetRadius(0.25f);
                                  c->SetHeight(1.5f);
                                  // Frozen rotation keeps the capsule from tipping onto its side,
                                  // where it would rest at 0.25. Upright it rests at half its full
                                  // height, 1.5 / 2 = 0.75, so the height includes the round ends.
                                  o->AddComponent<Rigidbody>()->SetConstraints(
                                      RigidbodyConstraints::FreezeRotation);
                                  return o;
                              },
                              0.75f},
                      RestRow{"box with offset center",
                              [](World& w) {
                                  SceneObject* o = Crate(w, "c", {0, 3, 0}, {1, 1, 1}, true);
                                  // The box sits one unit above its transform. Its centre rests at
                                  // 0.5, which puts the transform at -0.5, below the ground's
                                  // surface.
                                  o->GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
                                  return o;
                              },
                              -0.5f}));

struct ForceRow {
    ForceMode mode;
    float light, heavy;  // expected speed after one step for mass 1 and mass 4
};

class ForceModes : public ::testing::TestWithParam<ForceRow> {};

// A push of 10 along X, once, on bodies of mass 1 and 4 without gravity.
TEST_P(ForceModes, ScaleWithMassOnlyWhereTheyShould) {
    // The balls are 5 apart along Z and pushed along X, so they never touch and each speed comes
    // from its own push.
    World world(StepFrames());
    Rigidbody* light = Body(Ball(world, "light", {0, 0, 0}));
    Rigidbody* heavy = Body(Ball(world, "heavy", {0, 0, 5}));
    heavy->SetMass(4);
    for (Rigidbody* rb : {light, heavy}) rb->SetUseGravity(false);
    world.Step(1);
    light->AddForce({10, 0, 0}, GetParam().mode);
    heavy->AddForce({10, 0, 0}, GetParam().mode);
    world.Step(1);
    EXPECT_NEAR(light->velocity().x, GetParam().light, 1e-4f);
    EXPECT_NEAR(heavy->velocity().x, GetParam().heavy, 1e-4f);
    // A force lasts one step.
    world.Step(3);
    // Had the force stayed on, the Force row would read 0.8 after four steps instead of 0.2.
    EXPECT_NEAR(light->velocity().x, GetParam().light, 1e-4f);
}

// With a push of 10 and a step of 0.02 s, Force gives 10 / mass * 0.02, so 0.2 and 0.05.
// Acceleration drops the mass, Impulse drops the time (10 / 4 = 2.5), and VelocityChange drops
// both.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceRow{ForceMode::Force, 0.2f, 0.05f},
                                           ForceRow{ForceMode::Acceleration, 0.2f, 0.2f},
                                           ForceRow{ForceMode::Impulse, 10.f, 2.5f},
                                           ForceRow{ForceMode::VelocityChange, 10.f, 10.f}));

// The boxes differ in size and mass, hence in inertia, yet must reach the same spin: 5 rad/s² over
// one 0.02 s step is 0.1 rad/s.
TEST(Rigidbody, AngularAccelerationIgnoresInertia) {
    World world(StepFrames());
    Rigidbody* small = Body(Crate(world, "small", {0, 0, 0}, {1, 1, 1}, true));
    Rigidbody* big = Body(Crate(world, "big", {0, 0, 5}, {2, 3, 1}, true));
    big->SetMass(7);
    for (Rigidbody* rb : {small, big}) {
        rb->SetUseGravity(false);
        // Angular drag is cleared so that only the torque changes the spin.
        rb->SetAngularDrag(0);
    }
    world.Step(1);
    small->AddTorque({0, 5, 0}, ForceMode::Acceleration);
    big->AddTorque({0, 5, 0}, ForceMode::Acceleration);
    world.Step(1);
    EXPECT_NEAR(small->angularVelocity().y, 0.1f, 1e-3f);
    EXPECT_NEAR(big->angularVelocity().y, 0.1f, 1e-3f);
}

// The free ball is the control: it shows that nothing but the configured drag slows the other one.
// With drag 2 the factor per step is 1 / 1.04, which takes 4 m/s down to about 0.56 after 50
// steps.
TEST(Rigidbody, DragSlowsByTheConfiguredRate) {
    World world(StepFrames());
    Rigidbody* free = Body(Ball(world, "free", {0, 0, 0}));
    Rigidbody* draggy = Body(Ball(world, "draggy", {0, 0, 5}));
    draggy->SetDrag(2);
    for (Rigidbody* rb : {free, draggy}) {
        rb->SetUseGravity(false);
        rb->SetVelocity({4, 0, 0});
    }
    world.Step(50);
    EXPECT_NEAR(free->velocity().x, 4.f, 1e-4f);
    // v *= 1 / (1 + drag * dt) per step.
    EXPECT_NEAR(draggy->velocity().x, 4.f * std::pow(1.f / 1.04f, 50.f), 0.01f);
}

TEST(Rigidbody, GravityFollowsSettingsAndUseGravity) {
    World world(StepFrames());
    Rigidbody* a = Body(Ball(world, "a", {0, 0, 0}));
    Rigidbody* b = Body(Ball(world, "b", {0, 0, 5}));
    b->SetUseGravity(false);
    // Gravity is changed after the bodies were made and must still reach them. It points up here:
    // 50 steps are one second, so the speed becomes +5.
    world.System<PhysicsWorld>().settings().SetGravity({0, 5, 0});
    world.Step(50);
    EXPECT_NEAR(a->velocity().y, 5.f, 1e-3f);
    EXPECT_NEAR(b->velocity().y, 0.f, 1e-6f);
}

TEST(Rigidbody, KinematicHoldsUntilReleasedThenFalls) {
    World world(StepFrames());
    SceneObject* o = Ball(world, "held", {0, 5, 0});
    Rigidbody* rb = Body(o);
    rb->SetKinematic(true);
    world.StepSeconds(1);
    EXPECT_FLOAT_EQ(o->transform().position().y, 5.f);
    EXPECT_TRUE(rb->isKinematic());

    rb->SetKinematic(false);
    world.StepSeconds(0.5);
    // Released from rest: y = 5 - g t^2 / 2 (within a step of discretisation).
    EXPECT_NEAR(o->transform().position().y, 5.f - 0.5f * 9.81f * 0.25f, 0.1f);
    // Half a second of free fall gives about -4.9 m/s; a body that was only moved, without gaining
    // speed, would fail here.
    EXPECT_LT(rb->velocity().y, -4.f);
}

// Moves a kinematic body along X at 2.5 m/s with MovePosition.
struct Pusher : Behaviour {
    // Counts the ticks that really ran, so the test can work out the expected position without
    // assuming one tick per frame.
    int moves = 0;
    void OnPhysicsTick() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + Vector3{0.05f, 0, 0});
        ++moves;
    }
};

// A kinematic body must do more than change place: its MovePosition has to give it a velocity, and
// contacts have to push what is in front of it.
TEST(Rigidbody, KinematicMovePositionTravelsWithVelocityAndPushes) {
    World world(StepFrames());
    Ground(world);
    SceneObject* paddle = Crate(world, "paddle", {-2, 0.5f, 0}, {0.5f, 1, 2}, true);
    Body(paddle)->SetKinematic(true);
    auto* pusher = paddle->AddComponent<Pusher>();
    SceneObject* ball = Ball(world, "ball", {0, 0.5f, 0});
    world.Step(10);
    ASSERT_GT(pusher->moves, 5);
    EXPECT_NEAR(paddle->transform().position().x, -2.f + 0.05f * static_cast<float>(pusher->moves), 1e-4f);
    // The velocity comes from the move itself: 0.05 m in a 0.02 s step is 2.5 m/s.
    EXPECT_NEAR(Body(paddle)->velocity().x, 2.5f, 1e-3f);
    world.StepSeconds(1.5);
    // The ball was in the way and is now ahead of the paddle.
    EXPECT_GT(ball->transform().position().x, paddle->transform().position().x + 0.6f);
}

// Unlike the kinematic paddle above, a dynamic body is placed by the call itself: transform and
// body both read the new position before the next step, and that step must not pull it back.
TEST(Rigidbody, DynamicMovePositionPlacesAtOnce) {
    World world(StepFrames());
    SceneObject* o = Ball(world, "b", {0, 0, 0});
    Body(o)->SetUseGravity(false);
    world.Step(1);
    Body(o)->MovePosition({3, 4, 5});
    EXPECT_EQ(o->transform().position(), (Vector3{3, 4, 5}));
    EXPECT_EQ(Body(o)->position(), (Vector3{3, 4, 5}));
    world.Step(1);
    EXPECT_NEAR(o->transform().position().x, 3.f, 1e-5f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBody) {
    World world(StepFrames());
    Ground(world);
    SceneObject* o = Ball(world, "b", {0, 0.5f, 0});
    world.StepSeconds(1);
    o->transform().SetPosition({4, 3, 0});
    world.Step(1);
    EXPECT_NEAR(o->transform().position().x, 4.f, 1e-4f);
    // One step of gravity lowers the ball by only about 0.004 m, so a height above 2.9 shows that
    // the body took over the new position and did not return to the ground.
    EXPECT_GT(o->transform().position().y, 2.9f);
    world.StepSeconds(2);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
}

// The same kick goes to a frozen and a free axis, both for movement and for spin. X and the spin
// about Y must stay at zero, while Y travels 3 m in the second and the spin about Z goes on.
TEST(Rigidbody, FrozenAxesDoNotMove) {
    World world(StepFrames());
    Rigidbody* rb = Body(Crate(world, "c", {0, 0, 0}, {1, 1, 1}, true));
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY);
    world.Step(1);
    rb->AddForce({3, 3, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 2, 2}, ForceMode::VelocityChange);
    world.Step(50);
    EXPECT_NEAR(rb->position().x, 0.f, 1e-5f);
    EXPECT_NEAR(rb->position().y, 3.f, 0.05f);
    EXPECT_NEAR(rb->angularVelocity().y, 0.f, 1e-5f);
    // A loose bound: the spin starts near 2 and may decay under the default angular drag.
    EXPECT_GT(std::fabs(rb->angularVelocity().z), 1.f);
}

TEST(Rigidbody, SleepsAtRestAndWakes) {
    World world(StepFrames());
    Ground(world);
    Rigidbody* resting = Body(Ball(world, "resting", {0, 0.5f, 0}));
    world.StepSeconds(3);
    EXPECT_TRUE(resting->IsSleeping());
    resting->WakeUp();
    // Waking shows at once, without a step.
    EXPECT_FALSE(resting->IsSleeping());
    resting->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    world.Step(5);
    // Five steps are 0.1 s: launched at 5 m/s the ball climbs about 0.44 m, from 0.5 to roughly
    // 0.94.
    EXPECT_GT(resting->position().y, 0.8f);

    // Put to sleep in mid-air, it stays there until woken.
    Rigidbody* hung = Body(Ball(world, "hung", {5, 4, 0}));
    world.Step(2);
    hung->Sleep();
    // Read after Sleep, so the later comparison covers just the time asleep; the ball had already
    // begun to fall in the two steps before.
    const float y = hung->position().y;
    world.StepSeconds(1);
    EXPECT_TRUE(hung->IsSleeping());
    EXPECT_FLOAT_EQ(hung->position().y, y);
    hung->WakeUp();
    world.StepSeconds(0.5);
    // Free fall for half a second is about 1.2 m, well past the 0.5 asked for.
    EXPECT_LT(hung->position().y, y - 0.5f);
}

// Drops 30 balls into a heap and returns where they end up. Positions are copied out as values
// because the world, and the balls with it, ends with the function.
std::vector<Vector3> RunPile(uint64_t seed) {
    // Seeding comes before any draw, so two runs with one seed build the same scene.
    Random::Seed(seed);
    World world(StepFrames());
    Ground(world);
    std::vector<SceneObject*> balls;
    // Heights go up by 0.6, more than the 0.5 diameter, so no two balls overlap at the start. The
    // braces evaluate from left to right, which fixes the order of the two random draws.
    for (int i = 0; i < 30; ++i)
        balls.push_back(Ball(
            world, "b",
            {Random::Range(-1.f, 1.f), 1.f + 0.6f * static_cast<float>(i), Random::Range(-1.f, 1.f)}, 0.25f));
    world.StepSeconds(3);
    std::vector<Vector3> out;
    for (auto* b : balls) out.push_back(b->transform().position());
    return out;
}

TEST(Rigidbody, AFixedStepRunReplaysExactly) {
    // The first run has finished, and its world is gone, before the second begins.
    const auto a = RunPile(7), b = RunPile(7);
    ASSERT_EQ(a.size(), b.size());
    // Compared without a tolerance: a pile has many contacts, so even a small difference in their
    // order or rounding would spread through it.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
