// ConfigurableJoint: chains hold together, drives pull back with the spring they are given (also
// when it changes at run time), limits, breaking, and joints leaving with their bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "platform/physics/ConfigurableJoint.h"

using namespace platform;
using namespace test;

namespace {

using M = ConfigurableJointMotion;

// Only the collider's height follows the length; radius and mass are the same for each link. The
// joint is left to Hinge, which needs to know the link below.
SceneObject* Link(World& w, Vector3 at, float length) {
    SceneObject* o = w.CreateObject("link");
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<CapsuleCollider>();
    c->SetRadius(0.1f);
    c->SetHeight(length);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(0.2f);
    rb->SetDrag(1);  // air
    rb->SetAngularDrag(1);
    return o;
}

// A link's joint at its lower end, to the link below or to the world.
ConfigurableJoint* Hinge(SceneObject* link, Rigidbody* below, float length) {
    auto* j = link->AddComponent<ConfigurableJoint>();
    // Null for the lowest link, which ties it to the world instead of to another body.
    j->SetConnectedBody(below);
    // In the link's own space, so a length of 0.5 puts it 0.25 below the centre, at the capsule's
    // lower end.
    j->SetAnchor({0, -length / 2, 0});
    j->SetLinearMotion(M::Locked);
    j->SetAngularXMotion(M::Limited);
    j->SetLowAngularXLimit({-60});
    j->SetHighAngularXLimit({60});
    j->SetAngularYMotion(M::Limited);
    j->SetAngularYLimit({60});
    j->SetAngularZMotion(M::Limited);
    j->SetAngularZLimit({60});
    return j;
}

// Lifts each link, as a balloon's parts are.
struct Lift : Behaviour {
    void OnPhysicsTick() override {
        // As an acceleration the lift does not depend on mass. Against gravity of 9.81 it leaves
        // about 4.2 upwards, which keeps the chain taut.
        GetComponent<Rigidbody>()->AddForce({0, 14, 0}, ForceMode::Acceleration);
    }
};

TEST(ConfigurableJoint, ABalloonChainHoldsTogether) {
    World world(StepFrames());
    const float length = 0.5f;
    std::vector<SceneObject*> links;
    Rigidbody* below = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Link i has its centre at 0.25 + 0.5 * i, so its lower end meets the upper end of the
        // link below: for i = 2 the centre is at 1.25 and the joint at 1.0, where link 1 ends.
        SceneObject* l = Link(world, {0, length / 2 + length * static_cast<float>(i), 0}, length);
        Hinge(l, below, length);
        l->AddComponent<Lift>();
        // Must follow the Hinge call: the link just made is what the next one is tied to.
        below = Body(l);
        links.push_back(l);
    }
    world.Step(1);
    Body(links.back())->SetVelocity({6, 0, 3});  // a gust at the top
    float worst = 0;
    for (int f = 0; f < 250; ++f) {
        // Stepped one at a time so that a brief stretch counts too, not just the final pose.
        world.Step(1);
        for (size_t i = 1; i < links.size(); ++i) {
            const float d =
                Vector3::Distance(links[i]->transform().position(), links[i - 1]->transform().position());
            // Neighbouring centres are one length apart in a straight chain and closer in a bent
            // one, so only a joint pulled open can exceed that.
            worst = std::max(worst, d);
        }
    }
    EXPECT_LT(worst, length + 0.05f);
    // Anchored at the bottom and lifted: the chain stands up again.
    EXPECT_GT(links.back()->transform().position().y, 2.4f);
    EXPECT_NEAR(links.front()->transform().position().y - length / 2, 0.f, 0.15f);
}

// Maps the angle to -180 to 180, so that 350 reads as -10 and a small turn either way has a small
// size. It describes the whole rotation only while the block turns about Z alone.
float TwistDegrees(const SceneObject* o) {
    float z = o->transform().eulerAngles().z;
    return z > 180.f ? z - 360.f : z;
}

// A heavy block on a world joint that may only turn about Z, pushed by a steady torque.
struct Twister : Behaviour {
    // Can be changed after the block is made; the new value applies from the next tick.
    float torque = 2;
    void OnPhysicsTick() override { GetComponent<Rigidbody>()->AddTorque({0, 0, torque}); }
};

// Returns the joint and hands the block back through the reference, so callers can change the
// drive later.
ConfigurableJoint* SpringBlock(World& w, SceneObject*& block, float spring) {
    block = Crate(w, "block", {0, 0, 0}, {1, 1, 1}, true);
    Body(block)->SetMass(10);
    // Gravity and drag are off, so that the twister's torque and the joint alone decide how the
    // block turns.
    Body(block)->SetUseGravity(false);
    Body(block)->SetAngularDrag(0);
    block->AddComponent<Twister>();
    auto* j = block->AddComponent<ConfigurableJoint>();
    j->SetLinearMotion(M::Locked);
    j->SetAngularXMotion(M::Locked);
    j->SetAngularYMotion(M::Locked);
    j->SetAngularZMotion(M::Free);
    j->SetAngularYZDrive({spring, 6.f});
    return j;
}

TEST(ConfigurableJoint, AStifferSpringDeflectsLessAndChangesAtRunTime) {
    World world(StepFrames());
    SceneObject* block = nullptr;
    ConfigurableJoint* j = SpringBlock(world, block, 10);
    world.StepSeconds(4);
    const float soft = TwistDegrees(block);
    // Steady state: spring * angle = torque.
    EXPECT_NEAR(soft, 2.f / 10.f * Mathf::Rad2Deg, 2.f);

    // Changed on the live joint with the block still deflected, so the new spring has to act
    // without the joint being made again.
    j->SetAngularYZDrive({40, 6.f});
    world.Step(1);
    const float afterOneStep = TwistDegrees(block);
    world.StepSeconds(4);
    const float stiff = TwistDegrees(block);
    EXPECT_NEAR(stiff, 2.f / 40.f * Mathf::Rad2Deg, 1.f);
    EXPECT_LT(afterOneStep, soft);  // the next step already pulls harder
    EXPECT_NEAR(block->transform().position().Magnitude(), 0.f, 1e-3f);
}

TEST(ConfigurableJoint, AStifferSpringReturnsFaster) {
    // Counts the steps until the block first comes within 2 degrees of rest, not until it settles.
    // Each call builds its own world, so the two runs share no state.
    auto timeToReturn = [](float spring) {
        World world(StepFrames());
        SceneObject* block = nullptr;
        SpringBlock(world, block, spring);
        // With no steady torque the spring's rest angle is zero, which the loop below measures
        // against.
        block->GetComponent<Twister>()->torque = 0;
        world.Step(1);
        Body(block)->SetAngularVelocity({0, 0, 1.5f});
        // Lets the block swing away first; at its starting angle the loop would end at once with a
        // count of 0.
        world.Step(10);
        int steps = 0;
        // The limit ends a run that never comes back, which then counts as 1000 steps.
        while (std::fabs(TwistDegrees(block)) > 2.f && steps < 1000) {
            world.Step(1);
            ++steps;
        }
        return steps;
    };
    EXPECT_LT(timeToReturn(60), timeToReturn(15));
}

TEST(ConfigurableJoint, MaximumForceCapsTheDrive) {
    World world(StepFrames());
    SceneObject* block = nullptr;
    ConfigurableJoint* j = SpringBlock(world, block, 100);
    // Replaces the drive set by SpringBlock. A spring of 100 reaches the cap of 0.5 at only 0.005
    // rad, which leaves a torque of 1.5 to speed the block up.
    j->SetAngularYZDrive({100, 0.f, 0.5f});
    world.StepSeconds(2);
    // The capped spring cannot hold a torque of 2: the block winds on.
    EXPECT_GT(std::fabs(Body(block)->angularVelocity().z), 0.5f);
}

TEST(ConfigurableJoint, LinearLimitsHoldALimitedAxisOnly) {
    World world(StepFrames());
    SceneObject* slider = Crate(world, "slider", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* j = slider->AddComponent<ConfigurableJoint>();
    j->SetXMotion(M::Free);
    j->SetYMotion(M::Limited);
    j->SetZMotion(M::Locked);
    j->SetLinearLimit({0.5f});
    // Keeps the crate from tipping, so its position shows the linear limits alone.
    j->SetAngularMotion(M::Locked);
    world.Step(1);
    // The same push along the free and the locked axis: x should travel about 4 in two seconds, z
    // nowhere.
    Body(slider)->SetVelocity({2, 0, 2});
    world.StepSeconds(2);
    const Vector3 p = slider->transform().position();
    EXPECT_GT(p.x, 3.f);            // free
    EXPECT_NEAR(p.y, 4.5f, 0.03f);  // hangs at the bottom of its limit
    EXPECT_NEAR(p.z, 0.f, 0.02f);   // locked
}

TEST(ConfigurableJoint, BreaksAboveItsBreakForce) {
    World world(StepFrames());
    SceneObject* weak = Crate(world, "weak", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    SceneObject* strong = Crate(world, "strong", {3, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    int breaks = 0;
    for (SceneObject* o : {weak, strong}) {
        auto* j = o->AddComponent<ConfigurableJoint>();
        j->SetLinearMotion(M::Locked);
        j->SetAngularMotion(M::Locked);
        j->SetBreakForce(o == weak ? 5.f : 50.f);  // gravity pulls with 9.81
        j->OnBreak.Subscribe(nullptr, 0, [&] { ++breaks; });
    }
    world.StepSeconds(1);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(weak->GetComponent<ConfigurableJoint>(), nullptr);  // destroyed when it broke
    // Free fall for a second covers about 4.9 m, so the weak crate ends near 0.1.
    EXPECT_LT(weak->transform().position().y, 1.f);
    EXPECT_NEAR(strong->transform().position().y, 5.f, 0.01f);
}

TEST(ConfigurableJoint, LeavesWithItsBodiesAndComesBack) {
    World world(StepFrames());
    auto& physics = world.System<PhysicsWorld>();
    SceneObject* anchor = Crate(world, "anchor", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    Body(anchor)->SetKinematic(true);
    SceneObject* hanging = Crate(world, "hanging", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* j = hanging->AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(Body(anchor));
    // Only the linear motion is locked, so the joint holds the crate's place one unit below the
    // anchor.
    j->SetLinearMotion(M::Locked);
    world.StepSeconds(0.5);
    EXPECT_TRUE(j->IsConnected());
    EXPECT_EQ(physics.JointCount(), 1);
    EXPECT_NEAR(hanging->transform().position().y, 4.f, 0.01f);

    anchor->SetActive(false);
    // Checked before any step: the joint lets go as soon as its partner is deactivated.
    EXPECT_FALSE(j->IsConnected());
    world.StepSeconds(0.5);
    // Half a second of free fall is about 1.2 m, from 4 to roughly 2.8.
    EXPECT_LT(hanging->transform().position().y, 3.f);

    // Back: the joint takes the pose it finds as its rest pose.
    hanging->transform().SetPosition({0, 4, 0});
    // The crate has to be back in place before this call, since its pose now becomes the one the
    // joint holds.
    anchor->SetActive(true);
    world.StepSeconds(0.5);
    EXPECT_TRUE(j->IsConnected());
    EXPECT_NEAR(hanging->transform().position().y, 4.f, 0.05f);

    world.DestroyNow(anchor);
    EXPECT_EQ(physics.JointCount(), 0);
    world.StepSeconds(0.5);
    // A joint that never had a connected body holds to the world, so a lost partner has to be told
    // apart from none.
    EXPECT_FALSE(j->IsConnected());  // its partner is gone: it holds nothing, not the world
    EXPECT_LT(hanging->transform().position().y, 3.f);

    world.DestroyNow(hanging);
    EXPECT_EQ(physics.JointCount(), 0);
    EXPECT_EQ(physics.BodyCount(), 0);
}

TEST(ConfigurableJoint, RemovingTheJointReleasesTheBody) {
    World world(StepFrames());
    SceneObject* held = Crate(world, "held", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* j = held->AddComponent<ConfigurableJoint>();
    j->SetLinearMotion(M::Locked);
    world.StepSeconds(1);
    EXPECT_NEAR(held->transform().position().y, 5.f, 0.01f);
    // Removes the component only; the crate keeps its body and falls.
    world.Destroy(j);
    world.StepSeconds(1);
    EXPECT_LT(held->transform().position().y, 1.f);
}

}  // namespace
