// Contact reports: trigger enter and exit once each, exits when a side leaves the simulation,
// collision enter on both sides and on the body's object, and handlers that destroy things.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsScene.h"

using namespace platform;
using namespace test;

namespace {

// The position is set before the collider is added, so the box starts out in place. No body is
// added, so a ball must bring the one that moves. The box is centred on the object: size 1 in y at
// height 0 spans -0.5 to 0.5.
SceneObject* Zone(World& w, Vector3 at, Vector3 size) {
    SceneObject* z = w.CreateObject("zone");
    z->transform().SetPosition(at);
    auto* c = z->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(true);
    return z;
}

TEST(TriggerReports, EnterOnceAndExitOnceOnBothSides) {
    // Declared before the world, so it is destroyed after it and outlives the probes that write to
    // it.
    std::vector<std::string> log;
    World world(StepFrames());
    SceneObject* zone = Zone(world, {0, 0, 0}, {4, 1, 4});
    Probe(zone, log);
    // The ball starts clear of the zone, whose top is at 0.5, so the enter comes from the fall and
    // not from the starting overlap. Two seconds of free fall cover about 19.6 m, far out at the
    // lower side.
    SceneObject* ball = Ball(world, "ball", {0, 3, 0}, 0.25f);
    Probe(ball, log);
    world.StepSeconds(2);
    // Both probes share one log, so this also fixes the order: in each pair the zone hears before
    // the ball.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone", "zone exit ball",
                                             "ball exit zone"}));
    EXPECT_LT(ball->transform().position().y, -3.f);  // a trigger holds nothing up
}

TEST(TriggerReports, RestingInsideStaysEntered) {
    std::vector<std::string> log;
    World world(StepFrames());
    Ground(world);
    // The zone spans y from 0 to 1. The ball drops from 0.5 to rest at 0.25, its radius, and so
    // stays inside throughout.
    Probe(Zone(world, {0, 0.5f, 0}, {4, 1, 4}), log);
    Ball(world, "ball", {0, 0.5f, 0}, 0.25f);
    world.StepSeconds(4);  // long enough to fall asleep in there
    // Only the zone has a probe, so one line is the whole expected log. Falling asleep must
    // neither end the overlap nor start it anew.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball"}));
}

// A ball floating inside a zone; the row takes one side out of the simulation.
struct LeaveRow {
    const char* how;
    std::function<void(World&, SceneObject* zone, SceneObject* ball)> leave;
    // A side that is deactivated or destroyed hears nothing itself, so those rows expect the
    // zone's line alone. Where both objects stay active, both lines are due, the zone's first.
    std::vector<std::string> expected;  // after the enter pair
};

class TriggerLeaves : public ::testing::TestWithParam<LeaveRow> {};

TEST_P(TriggerLeaves, EndsTheOverlapOnce) {
    std::vector<std::string> log;
    World world(StepFrames());
    SceneObject* zone = Zone(world, {0, 0, 0}, {4, 4, 4});
    SceneObject* ball = Ball(world, "ball", {0, 0, 0}, 0.25f);
    Body(ball)->SetUseGravity(false);
    Probe(zone, log);
    Probe(ball, log);
    world.Step(3);
    // Fatal on failure: without the enter pair, an exit would prove nothing.
    ASSERT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone"}));
    // Emptied here so that the row's list needs to hold only what its change causes.
    log.clear();
    GetParam().leave(world, zone, ball);
    // One step would show the exit; the further ones give a repeated exit the chance to appear in
    // the log.
    world.Step(5);
    EXPECT_EQ(log, GetParam().expected) << GetParam().how;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaves,
    ::testing::Values(LeaveRow{"ball collider disabled",
                               [](World&, SceneObject*, SceneObject* b) {
                                   // Only the collider goes; the ball's object stays active, so
                                   // its probe still hears the exit.
                                   b->GetComponent<SphereCollider>()->SetEnabled(false);
                               },
                               {"zone exit ball", "ball exit zone"}},
                      LeaveRow{"ball deactivated",
                               [](World&, SceneObject*, SceneObject* b) { b->SetActive(false); },
                               {"zone exit ball"}},
                      LeaveRow{"ball destroyed at frame end",
                               [](World& w, SceneObject*, SceneObject* b) { w.Destroy(b); },
                               {"zone exit ball"}},
                      LeaveRow{"ball destroyed now",
                               [](World& w, SceneObject*, SceneObject* b) { w.DestroyNow(b); },
                               {"zone exit ball"}},
                      LeaveRow{"zone trigger disabled",
                               [](World&, SceneObject* z, SceneObject*) {
                                   z->GetComponent<BoxCollider>()->SetEnabled(false);
                               },
                               {"zone exit ball", "ball exit zone"}},
                      LeaveRow{"ball leaves by moving",
                               [](World&, SceneObject*, SceneObject* b) {
                                   // The zone reaches x = 2 and the ball's near side is now at
                                   // 8.75, so the overlap ends although both colliders stay
                                   // enabled.
                                   b->transform().SetPosition({9, 0, 0});
                               },
                               {"zone exit ball", "ball exit zone"}}));

// Leaving has to clear the remembered overlap. If the pair were still held as entered, the ball's
// return at the same place would give no second enter.
TEST(TriggerReports, ReenablingEntersAgain) {
    std::vector<std::string> log;
    World world(StepFrames());
    SceneObject* zone = Zone(world, {0, 0, 0}, {4, 4, 4});
    Probe(zone, log);
    SceneObject* ball = Ball(world, "ball", {0, 0, 0}, 0.25f);
    Body(ball)->SetUseGravity(false);
    world.Step(2);
    ball->SetActive(false);
    world.Step(2);
    ball->SetActive(true);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball", "zone exit ball", "zone enter ball"}));
}

TEST(CollisionReports, EnterOnceOnBothSidesWithImpactData) {
    std::vector<std::string> log;
    World world(StepFrames());
    SceneObject* ground = Ground(world);
    ContactProbe* gp = Probe(ground, log);
    SceneObject* ball = Ball(world, "ball", {0, 2, 0});
    ContactProbe* bp = Probe(ball, log);
    // Long enough for the ball to land and settle, so any repeated enter during the rest would
    // show up in the log.
    world.StepSeconds(3);
    EXPECT_EQ(log, (std::vector<std::string>{"ground hit ball", "ball hit ground"}));
    // Fatal on failure, because the next line indexes the list.
    ASSERT_EQ(bp->collisions.size(), 1u);
    const Collision& seenByBall = bp->collisions[0];
    EXPECT_EQ(seenByBall.rigidbody, nullptr);  // the ground is static
    EXPECT_EQ(seenByBall.sceneObject, ground);
    // The ground's velocity minus the ball's: upwards, at about the impact speed sqrt(2 g h).
    EXPECT_NEAR(seenByBall.relativeVelocity.y, std::sqrt(2.f * 9.81f * 1.5f), 0.4f);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_GT(seenByBall.GetContact(0).normal.y, 0.99f);  // from the ground towards the ball
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.f, 0.05f);
    EXPECT_GT(seenByBall.impulse.y, 0.f);
    // The ground's report describes the same hit from the other side: it names the ball's body,
    // and both the normal and the relative velocity point down instead of up.
    ASSERT_EQ(gp->collisions.size(), 1u);
    EXPECT_EQ(gp->collisions[0].rigidbody, Body(ball));
    EXPECT_LT(gp->collisions[0].GetContact(0).normal.y, -0.99f);
    // The impact speed is about 5.4, so -4 checks the sign and rough size only.
    EXPECT_LT(gp->collisions[0].relativeVelocity.y, -4.f);
}

TEST(CollisionReports, ReachTheBodyObjectOfAChildCollider) {
    std::vector<std::string> log;
    World world(StepFrames());
    Ground(world);
    SceneObject* root = world.CreateObject("root");
    root->transform().SetPosition({0, 2, 0});
    // The root has a body but no collider, and the leg a collider but no body. Any hit the root
    // hears must therefore have come through the leg.
    root->AddComponent<Rigidbody>();
    Probe(root, log);
    SceneObject* leg = world.CreateObject("leg", &root->transform());
    leg->transform().SetLocalPosition({0, -0.5f, 0});
    leg->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    Probe(leg, log);
    world.StepSeconds(3);
    // The collider's own object hears first, then the object that holds the body, once each.
    EXPECT_EQ(log, (std::vector<std::string>{"leg hit ground", "root hit ground"}));
    EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), Body(root));
    // The leg's bottom is on the ground: root = 0.25 + 0.5 above it.
    EXPECT_NEAR(root->transform().position().y, 0.75f, 0.02f);
}

TEST(CollisionReports, NoneBetweenLayersThatIgnoreEachOther) {
    std::vector<std::string> log;
    World world(StepFrames());
    // Set before either object exists, so the pair is separated from the first step on.
    world.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, 5);
    Probe(Ground(world), log);
    Ball(world, "ball", {0, 2, 0}, 0.5f, 5);
    // A ball that did collide would land after about 0.55 s, well within this time.
    world.StepSeconds(2);
    EXPECT_TRUE(log.empty());
}

// Destroys objects from inside a report.
struct Destroyer : Behaviour {
    std::function<void(Destroyer&, Collider& other)> act;
    int* calls = nullptr;  // outlives a destroyer that destroys itself
    void Heard(Collider& other) {
        // Counted before acting, since the action may destroy this object; no member is read after
        // it returns.
        if (calls) ++*calls;
        if (act) act(*this, other);
    }
    void OnCollisionEnter(const Collision& c) override { Heard(*c.collider); }
    void OnTriggerEnter(Collider& other) override { Heard(other); }
};

struct DestroyRow {
    const char* how;
    // Turns the ground into a trigger, so the reports arrive through OnTriggerEnter instead of
    // OnCollisionEnter.
    bool trigger;
    std::function<void(Destroyer&, Collider& other)> act;
};

class DestroyInReport : public ::testing::TestWithParam<DestroyRow> {};

// Five balls land together on a ground whose handler destroys things; every ball also listens.
TEST_P(DestroyInReport, IsSafe) {
    // Declared before the world, so the ground's handler can write to it for as long as the world
    // lives.
    int groundCalls = 0;
    World world(StepFrames());
    SceneObject* ground = Ground(world);
    if (GetParam().trigger) ground->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* gd = ground->AddComponent<Destroyer>();
    gd->act = GetParam().act;
    gd->calls = &groundCalls;
    // Refs rather than plain pointers, because the handlers may destroy any of the balls and the
    // loop at the end has to tell which are left.
    std::vector<Ref<SceneObject>> balls;
    for (int i = 0; i < 5; ++i) {
        // Centres run from -2.4 to 2.4 in steps of 1.2. With radius 0.5 that leaves gaps of 0.2,
        // so the balls do not touch each other, and all start 0.1 above the ground to land in the
        // same step.
        SceneObject* b = Ball(world, "ball", {static_cast<float>(i) * 1.2f - 2.4f, 0.6f, 0}, 0.5f);
        // A ball's counter stays null, so groundCalls counts the ground's reports alone.
        b->AddComponent<Destroyer>()->act = GetParam().act;
        balls.emplace_back(b);
    }
    world.StepSeconds(1);
    // At least one, not five: in some rows the first report already removes the ground or its
    // collider.
    EXPECT_GE(groundCalls, 1) << GetParam().how;
    world.Step(2);
    for (auto& r : balls) {
        if (!r) continue;
        // Over a trigger a surviving ball must have fallen through. In the other rows the ground
        // may or may not still be there, so the limit only catches a ball that was flung away.
        EXPECT_LT(r->transform().position().y, GetParam().trigger ? 0.f : 10.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DestroyInReport,
    ::testing::Values(DestroyRow{"other, now", false,
                                 [](Destroyer& d, Collider& o) { d.world().DestroyNow(&o.sceneObject()); }},
                      DestroyRow{"self, now", false,
                                 [](Destroyer& d, Collider&) { d.world().DestroyNow(&d.sceneObject()); }},
                      DestroyRow{"other, at frame end", false,
                                 [](Destroyer& d, Collider& o) { d.world().Destroy(&o.sceneObject()); }},
                      DestroyRow{
                          "self collider, now", false,
                          [](Destroyer& d, Collider&) { d.world().DestroyNow(d.GetComponent<Collider>()); }},
                      DestroyRow{"other deactivated", false,
                                 [](Destroyer&, Collider& o) { o.sceneObject().SetActive(false); }},
                      DestroyRow{"both, now", false,
                                 [](Destroyer& d, Collider& o) {
                                     // Fetched once at the start, so the world is not looked up
                                     // through an object that is already gone. The handler's own
                                     // object goes last, because d is still needed to find it.
                                     World& w = d.world();
                                     w.DestroyNow(&o.sceneObject());
                                     w.DestroyNow(&d.sceneObject());
                                 }},
                      DestroyRow{"trigger: other, now", true,
                                 [](Destroyer& d, Collider& o) { d.world().DestroyNow(&o.sceneObject()); }},
                      DestroyRow{"trigger: self, now", true,
                                 [](Destroyer& d, Collider&) { d.world().DestroyNow(&d.sceneObject()); }}));

TEST(DestroyInReport, TheDestroyedSideHearsNothingMore) {
    std::vector<std::string> log;
    World world(StepFrames());
    SceneObject* ground = Ground(world);
    Probe(ground, log);
    // Added after the probe, whose line has to be in the log before this handler removes the
    // ground.
    auto* d = ground->AddComponent<Destroyer>();
    d->act = [](Destroyer& self, Collider&) { self.world().DestroyNow(&self.sceneObject()); };
    // Both balls start at the same height and land together, so b's contact is already due when
    // the report for a destroys the ground.
    Probe(Ball(world, "a", {-1, 0.6f, 0}), log);
    Probe(Ball(world, "b", {1, 0.6f, 0}), log);
    world.StepSeconds(0.5);
    // The ground heard the first hit, then was gone; only the first ball heard its side.
    EXPECT_EQ(log, (std::vector<std::string>{"ground hit a"}));
}

}  // namespace
