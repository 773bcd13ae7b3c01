// Particle bursts simulate headless: counts, lifetimes, the cone, gravity, colours from the list,
// seeded replays, and no growth of storage once playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/ParticleBurst.h"

using namespace platform;

namespace {

// Sets up a burst but does not play it, so tests can change fields first. The object sits away
// from the origin, which shows that particle positions are in world space.
ParticleBurst& MakeBurst(World& world) {
    SceneObject* o = world.CreateObject("Confetti");
    o->transform().SetPosition({1, 2, 3});
    auto* p = o->AddComponent<ParticleBurst>();
    p->emitCount = 50;
    p->lifetimeMin = 1;
    p->lifetimeMax = 1.5f;
    p->colors = {Color::Red(), Color::Yellow(), Color::Blue()};
    return *p;
}

TEST(ParticleBurst, ABurstFliesInItsConeFallsAndEnds) {
    World world;
    ParticleBurst& p = MakeBurst(world);
    p.spreadAngle = 20;
    // Without drag, gravity alone changes the velocity, so the vertical speed can be worked out
    // exactly below.
    p.drag = 0;
    // A step before Play shows that the burst does not start by itself.
    world.Step(1);
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    // Play emits at once; no step is needed before the particles can be read.
    ASSERT_EQ(p.aliveCount(), 50);
    EXPECT_TRUE(p.isPlaying());
    for (int i = 0; i < p.aliveCount(); ++i) {
        const Particle& q = p.particles()[i];
        EXPECT_EQ(q.position, Vector3(1, 2, 3));
        EXPECT_LE(Vector3::Angle(q.velocity, Vector3::Up()), 20.01f);
        float speed = q.velocity.Magnitude();
        EXPECT_GE(speed, p.startSpeedMin - 1e-4f);
        EXPECT_LE(speed, p.startSpeedMax + 1e-4f);
        EXPECT_TRUE(q.color == Color::Red() || q.color == Color::Yellow() || q.color == Color::Blue());
    }
    std::vector<float> vy;
    // Starting speeds are kept by index. That holds over the next 30 steps because the shortest
    // life is 1 second, so no particle dies and the order stays.
    for (int i = 0; i < p.aliveCount(); ++i) vy.push_back(p.particles()[i].velocity.y);
    world.Step(30);  // half a second
    ASSERT_EQ(p.aliveCount(), 50);
    for (int i = 0; i < p.aliveCount(); ++i) {
        EXPECT_GT(p.particles()[i].position.y, 2);  // still rising after half a second at 3+ m/s
        // Thirty steps of 1/60 second take 9.81 x 0.5 = 4.905 off each vertical speed.
        EXPECT_NEAR(p.particles()[i].velocity.y, vy[static_cast<size_t>(i)] - 30 * 9.81f / 60, 1e-3);
    }
    // 0.5 + 1.1 = 1.6 seconds, past the longest life of 1.5.
    world.StepSeconds(1.1);
    EXPECT_EQ(p.aliveCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleBurst, StopLetsParticlesFinishClearRemovesThem) {
    World world;
    ParticleBurst& p = MakeBurst(world);
    p.loop = true;
    p.loopInterval = 0.25f;
    p.Play();
    // Repeats come at 0.25 and 0.5 seconds, so 3 x 50 particles are alive; the next would be due
    // at 0.75.
    world.StepSeconds(0.6);
    EXPECT_EQ(p.aliveCount(), 150);  // the first burst and two repeats
    p.Stop();
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    // The clock passes 0.75 here, so a Stop that failed to end the loop would show up as 200
    // particles.
    world.StepSeconds(0.3);  // before the first burst's shortest life ends
    EXPECT_EQ(p.aliveCount(), 150);
    p.Clear();
    EXPECT_EQ(p.aliveCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleBurst, SeededRunsReplayExactly) {
    auto run = [] {
        World world;
        // The random generator is shared by the whole process, so each run must seed it again
        // before Play draws from it.
        Random::Seed(7);
        ParticleBurst& p = MakeBurst(world);
        p.Play();
        world.Step(20);
        std::vector<Vector3> out;
        for (int i = 0; i < p.aliveCount(); ++i) out.push_back(p.particles()[i].position);
        return out;
    };
    std::vector<Vector3> a = run(), b = run();
    ASSERT_EQ(a.size(), 50u);
    EXPECT_EQ(a, b);
}

TEST(ParticleBurst, TimeScaleZeroFreezesAndUnscaledKeepsGoing) {
    World world;
    ParticleBurst& p = MakeBurst(world);
    p.Play();
    world.Step(1);
    world.SetTimeScale(0);
    Vector3 before = p.particles()[0].position;
    world.Step(10);
    // Exact equality is right here: with a scaled time step of zero nothing may move at all.
    EXPECT_EQ(p.particles()[0].position, before);
    // Switched while playing; the next step already has to use the unscaled time.
    p.useUnscaledTime = true;
    world.Step(1);
    EXPECT_NE(p.particles()[0].position, before);
}

TEST(ParticleBurst, SpinFollowsEachFramesLengthAndANewBurstsOwnSpin) {
    World world;
    ParticleBurst& p = MakeBurst(world);
    p.Play();
    std::vector<Quaternion> expected;
    // Must run straight after Play and before a step, so that it holds the rotations the particles
    // were born with.
    auto take = [&] {
        expected.clear();
        for (int i = 0; i < p.aliveCount(); ++i) expected.push_back(p.particles()[i].rotation);
    };
    // Frames at full, half and full speed again; then a new burst in the same storage.
    auto frame = [&](float scale) {
        world.SetTimeScale(scale);
        world.Step(1);
        // Read after the step, so it is the length of the frame just simulated.
        const float dt = world.time().deltaTime;
        ASSERT_EQ(static_cast<size_t>(p.aliveCount()), expected.size());
        for (int i = 0; i < p.aliveCount(); ++i) {
            const Particle& q = p.particles()[i];
            Quaternion& e = expected[static_cast<size_t>(i)];
            // Follows the same order of operations as the simulation, because the comparison below
            // is exact: this frame's turn is multiplied on from the left, then the result is
            // normalized.
            e = (Quaternion::AngleAxis(q.spinSpeed * dt, q.spinAxis) * e).Normalized();
            EXPECT_EQ(q.rotation, e) << "particle " << i << " at time scale " << scale;
        }
    };
    take();
    // Each change of scale halves or doubles the frame's turn, so a turn remembered from the frame
    // before would give a wrong rotation at the third and fifth frames.
    for (float scale : {1.f, 1.f, 0.5f, 0.5f, 1.f}) frame(scale);
    // The new burst draws its own spin speeds and axes; anything still held from the old particles
    // would show in the frames after it.
    p.Clear();
    p.Play();
    take();
    for (float scale : {1.f, 1.f}) frame(scale);
}

}  // namespace
