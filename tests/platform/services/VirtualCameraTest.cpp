// Virtual cameras: the live one by priority, the brain placing the real camera in the late frame,
// follow offset, damping on game time, and noise that never moves the virtual camera itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/CameraSystem.h"
#include "platform/services/VirtualCamera.h"
#include "platform/services/VirtualCameraBrain.h"

using namespace platform;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Rig {
    World world;
    SceneObject* target = world.CreateObject("Target");
    VirtualCameraBrain* brain = world.CreateObject("Main Camera")->AddComponent<VirtualCameraBrain>();

    VirtualCamera* Make(const char* name, int priority, Vector3 offset) {
        auto* cam = world.CreateObject(name)->AddComponent<VirtualCamera>();
        cam->priority = priority;
        cam->follow = target;
        cam->transposer.followOffset = offset;
        return cam;
    }
    Vector3 CameraAt() const { return brain->transform().position(); }
};

TEST(VirtualCamera, TheHighestLivePriorityDrivesTheRealCamera) {
    Rig rig;
    rig.target->transform().SetPosition({1, 0, 0});
    VirtualCamera* low = rig.Make("Low", 5, {0, 2, -10});
    VirtualCamera* high = rig.Make("High", 20, {0, 6, -4});
    rig.world.Step(1);
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), high);
    ExpectNear(rig.CameraAt(), {1, 6, -4});
    high->sceneObject().SetActive(false);
    rig.world.Step(1);
    EXPECT_EQ(rig.world.System<CameraSystem>().LiveCamera(), low);
    ExpectNear(rig.CameraAt(), {1, 2, -10});
    // Equal priorities: the one activated last wins.
    VirtualCamera* same = rig.Make("Same", 5, {0, 9, 0});
    rig.world.Step(1);
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), same);
}

TEST(VirtualCamera, FollowsTheTargetInTheLateFrameAndLooksAtItsAim) {
    Rig rig;
    VirtualCamera* cam = rig.Make("Cam", 10, {0, 0, -10});
    cam->lookAt = rig.target;
    struct Mover : Behaviour {
        void OnFrame() override { transform().Translate({1, 0, 0}); }
    };
    rig.target->AddComponent<Mover>();
    rig.world.Step(3);
    // The mover ran in the frame ticks of this frame; the camera saw that move.
    ExpectNear(rig.CameraAt(), rig.target->transform().position() + Vector3{0, 0, -10});
    ExpectNear(rig.brain->transform().forward(), {0, 0, 1});
}

TEST(VirtualCamera, DampingRunsOnGameTimeSoAPausedCameraHoldsStill) {
    Rig rig;
    VirtualCamera* cam = rig.Make("Cam", 10, {0, 0, -10});
    cam->transposer.damping = 0.5f;
    rig.world.Step(1);
    ExpectNear(rig.CameraAt(), {0, 0, -10});  // the first frame lands on the target
    cam->transposer.followOffset = {0, 4, -10};
    rig.world.SetTimeScale(0);
    rig.world.Step(30);
    ExpectNear(rig.CameraAt(), {0, 0, -10});
    rig.world.SetTimeScale(1);
    rig.world.StepSeconds(0.5);
    EXPECT_NEAR(rig.CameraAt().y, 4 * (1 - std::exp(-1.f)), 0.05f);
    rig.world.StepSeconds(5);
    EXPECT_NEAR(rig.CameraAt().y, 4, 0.01f);
}

TEST(VirtualCamera, NoiseShakesTheOutputOnlyAndStopsWithGameTime) {
    Rig rig;
    VirtualCamera* cam = rig.Make("Cam", 10, {0, 0, -10});
    cam->noise.amplitudeGain = 0.3f;
    cam->noise.frequencyGain = 2;
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        rig.world.Step(1);
        ExpectNear(cam->transform().position(), {0, 0, -10});
        Vector3 d = rig.CameraAt() - Vector3{0, 0, -10};
        largest = std::max(largest, d.Magnitude());
        EXPECT_LE(d.Magnitude(), 0.3f * 1.5f);
    }
    EXPECT_GT(largest, 0.05f);
    rig.world.SetTimeScale(0);
    rig.world.Step(1);
    Vector3 frozen = rig.CameraAt();
    rig.world.Step(10);
    ExpectNear(rig.CameraAt(), frozen);
}

TEST(VirtualCamera, APriorityChangeBlendsOverTheBrainsBlendTime) {
    Rig rig;
    rig.brain->blendTime = 0.5f;
    VirtualCamera* a = rig.Make("A", 10, {0, 0, -10});
    VirtualCamera* b = rig.Make("B", 5, {0, 10, -10});
    rig.world.Step(1);
    ExpectNear(rig.CameraAt(), {0, 0, -10});  // the first camera is a cut
    b->priority = 20;
    rig.world.Step(1);
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(rig.brain->isBlending());
    float y = rig.CameraAt().y;
    EXPECT_GT(y, 0.f);
    EXPECT_LT(y, 1.f);  // smoothstep starts slowly
    // Halfway through the blend the output is halfway between the two cameras.
    rig.world.StepSeconds(0.25 - 1.0 / 60);
    EXPECT_NEAR(rig.CameraAt().y, 5.f, 0.35f);
    rig.world.StepSeconds(0.3);
    EXPECT_FALSE(rig.brain->isBlending());
    ExpectNear(rig.CameraAt(), {0, 10, -10});
    // Back again: the outgoing camera still moves with its target during the blend.
    a->priority = 30;
    rig.world.Step(1);
    EXPECT_EQ(rig.brain->ActiveVirtualCamera(), a);
    rig.world.StepSeconds(1);
    ExpectNear(rig.CameraAt(), {0, 0, -10});
}

TEST(VirtualCamera, NoiseOfOneSeedReplaysAndAnotherSeedDiffers) {
    auto run = [](uint32_t seed) {
        Rig rig;
        VirtualCamera* cam = rig.Make("Cam", 10, {0, 0, -10});
        cam->noise = {0.5f, 3.f, seed};
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            rig.world.Step(1);
            xs.push_back(rig.CameraAt().x);
        }
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    // The noise itself: zero on whole numbers, continuous, within -1..1.
    for (uint32_t seed : {1u, 99u}) {
        EXPECT_EQ(VirtualCamera::SmoothNoise(seed, 3.0), 0.f);
        float prev = VirtualCamera::SmoothNoise(seed, 0);
        for (int i = 1; i <= 400; ++i) {
            float v = VirtualCamera::SmoothNoise(seed, i * 0.01);
            EXPECT_LE(std::fabs(v), 1.f);
            EXPECT_LT(std::fabs(v - prev), 0.1f);
            prev = v;
        }
    }
}

}  // namespace
