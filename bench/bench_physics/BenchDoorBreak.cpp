// BM_RawBulletStep and BM_DoorBreakStep: per-step cost of the door-break scene on raw Bullet and
// through our wrapper (World::Step of one 0.02 s frame: physics ticks, the step, transform
// write-back and contact reports). The argument is the solver iteration count (Bullet's 10, and 6).
// Counters: p50_us, p99_us and max_us over each benchmark's steps, median_ratio (wrapper over raw,
// measured in the same run), allocs_per_step once the door is down, and end_* figures that show
// both versions simulated the same thing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "DoorBreakScene.h"
#include "RawBulletScene.h"
#include "common/AllocCounter.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// Pushes its body up on each physics tick. The push is an acceleration, so mass drops out; the raw
// scene gets the same effect from a force of lift times mass.
struct Balloon : Behaviour {
    Rigidbody* rb = nullptr;
    void OnFirstFrame() override { rb = GetComponent<Rigidbody>(); }
    void OnPhysicsTick() override { rb->AddForce({0, bench::kBalloonLift, 0}, ForceMode::Acceleration); }
};

// The scene on our behaviours; joints to let go are listed by step.
struct WrapperScene {
    // Owns the objects that the raw pointers below refer to, so those are good only while this
    // struct lives.
    World world;
    std::vector<std::pair<int, Ref<ConfigurableJoint>>> releases;
    std::vector<Rigidbody*> coins, balloons, all;

    WrapperScene(const bench::DoorBreakScene& s, int solverIterations) : world(Options()) {
        world.System<PhysicsWorld>().settings().SetSolverIterations(solverIterations);
        std::vector<SceneObject*> objects;
        for (const bench::BodyPlan& b : s.bodies) {
            SceneObject* o = world.CreateObject("part");
            o->SetLayer(b.layer);
            o->transform().SetPosition(b.position);
            switch (b.shape) {
                case bench::BodyPlan::Shape::Box:
                    // SetSize takes full edge lengths while the plan stores halves: a door piece
                    // of half width 0.5 becomes 1.0 wide.
                    o->AddComponent<BoxCollider>()->SetSize(b.halfExtents * 2);
                    break;
                case bench::BodyPlan::Shape::Sphere:
                    o->AddComponent<SphereCollider>()->SetRadius(b.radius);
                    break;
                case bench::BodyPlan::Shape::Capsule: {
                    auto* c = o->AddComponent<CapsuleCollider>();
                    c->SetRadius(b.radius);
                    c->SetHeight(b.height);
                    break;
                }
            }
            // Mass 0 marks a static part: it gets a collider but no Rigidbody, and so stays out of
            // the awake count in Stats().
            if (b.mass > 0) {
                auto* rb = o->AddComponent<Rigidbody>();
                rb->SetMass(b.mass);
                rb->SetAngularDrag(b.angularDrag);
                all.push_back(rb);
                if (b.balloon) balloons.push_back(rb);
                // Coins are the only spheres in the plan, so the shape is enough to pick them out.
                if (b.shape == bench::BodyPlan::Shape::Sphere) coins.push_back(rb);
            }
            if (b.balloon) o->AddComponent<Balloon>();
            // Every plan entry is pushed, static ones too, because JointSpec refers to bodies by
            // their index in the plan.
            objects.push_back(o);
        }
        using M = ConfigurableJointMotion;
        for (const bench::JointSpec& j : s.joints) {
            auto* joint = objects[static_cast<size_t>(j.own)]->AddComponent<ConfigurableJoint>();
            // With connected at -1 no body is set, which is how the door pieces are held to the
            // world.
            if (j.connected >= 0)
                joint->SetConnectedBody(objects[static_cast<size_t>(j.connected)]->GetComponent<Rigidbody>());
            joint->SetAnchor(j.anchor);
            joint->SetLinearMotion(M::Locked);
            // Only balloon links swing. Their limits and drive must match the raw scene's 45
            // degrees, 0.02 stiffness and 0.002 damping, or the end_* figures drift apart.
            if (j.swings) {
                joint->SetAngularMotion(M::Limited);
                joint->SetLowAngularXLimit({-45});
                joint->SetHighAngularXLimit({45});
                joint->SetAngularYLimit({45});
                joint->SetAngularZLimit({45});
                joint->SetAngularXDrive({0.02f, 0.002f});
                joint->SetAngularYZDrive({0.02f, 0.002f});
            } else {
                joint->SetAngularMotion(M::Locked);
            }
            // Balloon links carry -1 and are never listed, which leaves the 12 door joints.
            if (j.releaseStep >= 0) releases.emplace_back(j.releaseStep, joint);
        }
        // First frame: behaviours start; the bodies enter Bullet at its physics step.
        world.Step(1);
    }

    static WorldOptions Options() {
        WorldOptions o;
        // One frame has to last exactly kStep, since Step() advances by one frame and the raw
        // scene by kStep.
        o.fixedFrameTime = bench::kStep;
        return o;
    }

    bench::SceneStats Stats() const {
        bench::SceneStats s;
        for (auto* rb : all) s.awake += rb->IsSleeping() ? 0 : 1;
        // Dividing inside the loop gives the mean without a separate division, so an empty list
        // yields 0 rather than 0/0.
        for (auto* c : coins) s.coinHeight += c->position().y / static_cast<float>(coins.size());
        for (auto* b : balloons) s.balloonHeight += b->position().y / static_cast<float>(balloons.size());
        return s;
    }

    // Lets go of the joints due at this step before running the frame, as the raw scene does. The
    // top row goes at 150, then 250 and 350, and the bottom row at 450. The scan of the list falls
    // inside the measured time.
    void Step(int step) {
        for (auto& [at, joint] : releases)
            if (at == step && joint) world.Destroy(joint.Get());
        world.Step(1);
    }
};

// Percentile sorts the samples in place, so their step order is lost here. With 5 iterations of
// 600 steps there are 3000 samples: p50 is the 1500th smallest and p = 1.0 gives the largest.
void Report(benchmark::State& state, std::vector<double>& us, const bench::SceneStats& end) {
    state.counters["end_awake"] = end.awake;
    state.counters["end_coin_y"] = end.coinHeight;
    state.counters["end_balloon_y"] = end.balloonHeight;
    const double maxUs = bench::Percentile(us, 1.0);
    state.counters["p50_us"] = bench::Percentile(us, 0.5);
    state.counters["p99_us"] = bench::Percentile(us, 0.99);
    state.counters["max_us"] = maxUs;
}

void BM_RawBulletStep(benchmark::State& state) {
    // Leaving here also leaves the raw median unset, and BM_DoorBreakStep then reports no
    // median_ratio.
    if (!bench::RawBulletScene::Available()) {
        state.SkipWithError("built without Bullet's include path: link bench_physics to PkgConfig::BULLET");
        return;
    }
    const bench::DoorBreakScene layout = bench::MakeDoorBreakScene();
    std::vector<double> us;
    bench::SceneStats end;
    for (auto _ : state) {
        // A fresh scene for each iteration, because the door can break only once. Building it is
        // not timed: only the sum of the steps is handed to SetIterationTime.
        bench::RawBulletScene scene(layout, static_cast<int>(state.range(0)));
        double total = 0;
        for (int step = 0; step < bench::kSteps; ++step) {
            const auto t0 = Clock::now();
            scene.Step(step);
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            total += dt;
            us.push_back(dt * 1e6);
        }
        // Manual time is given in seconds, hence dt in seconds and the factor 1e6 for the samples
        // alone.
        state.SetIterationTime(total);
        end = scene.Stats();
    }
    Report(state, us, end);
    // Must follow Report, which fills p50_us. The key is the solver iteration count, so each
    // argument is compared with its own raw run.
    bench::g_rawMedianUs[static_cast<int>(state.range(0))] = state.counters["p50_us"];
}
// Registered ahead of BM_DoorBreakStep so that both medians exist by the time the wrapper's runs
// look them up.
BENCHMARK(BM_RawBulletStep)->Arg(10)->Arg(6)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DoorBreakStep(benchmark::State& state) {
    const bench::DoorBreakScene layout = bench::MakeDoorBreakScene();
    std::vector<double> us;
    uint64_t steadyAllocs = 0, steadySteps = 0;
    int bodies = 0, joints = 0;
    bench::SceneStats end;
    for (auto _ : state) {
        WrapperScene scene(layout, static_cast<int>(state.range(0)));
        auto& physics = scene.world.System<PhysicsWorld>();
        // Read after the constructor's first frame, when the bodies have entered Bullet, and
        // before any release. The plan holds 346 bodies (4 static, 12 door, 150 coins, 180 balloon
        // links) and 192 joints.
        bodies = physics.BodyCount();
        joints = physics.JointCount();
        double total = 0;
        for (int step = 0; step < bench::kSteps; ++step) {
            // The allocation count is read before the clock starts and again after it stops, so
            // counting adds nothing to dt.
            const uint64_t a0 = bench::Allocations();
            const auto t0 = Clock::now();
            scene.Step(step);
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            // Steps 500 to 599 count, 100 per iteration. Starting 50 steps after the last release
            // keeps the cost of destroying joints out of the average.
            if (step >= 500) {  // the last row went at 450
                steadyAllocs += bench::Allocations() - a0;
                ++steadySteps;
            }
            total += dt;
            us.push_back(dt * 1e6);
        }
        state.SetIterationTime(total);
        end = scene.Stats();
    }
    Report(state, us, end);
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    state.counters["allocs_per_step"] =
        steadySteps ? static_cast<double>(steadyAllocs) / static_cast<double>(steadySteps) : 0;
    // Indexing the map inserts 0 when no raw run stored a median, for example when a filter left
    // it out; the check below then skips the ratio.
    const double raw = bench::g_rawMedianUs[static_cast<int>(state.range(0))];
    if (raw > 0) state.counters["median_ratio"] = state.counters["p50_us"] / raw;
}
// The arguments have to match those of BM_RawBulletStep, as they are the keys of the stored
// medians.
BENCHMARK(BM_DoorBreakStep)->Arg(10)->Arg(6)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
