// The runner's cameras: the cinematic's switch times, the follower camera's saved offset applied
// at start, the fader answering the camera's trigger, and the rig and parent that follow.
#include <gtest/gtest.h>

#include <vector>

#include "RunnerTestWorld.h"
#include "levels/SaveData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"
#include "platform/services/SplineFollower.h"
#include "platform/services/VirtualCamera.h"
#include "runner/CameraControl.h"
#include "runner/Fader.h"
#include "runner/MoveParent.h"
#include "runner/Player.h"
#include "runner/TopViewFollower.h"

using namespace runnertest;
using namespace Game::Scripts::Play;
using State = Level::State;

namespace {

// All three entries name the same camera, so a switch shows only as a change in that camera's
// priority, which the test samples after each step.
TEST(CameraControl, ACinematicOfThreeSwitchesAtZeroOneAndThreeSeconds) {
    RunnerWorld w;
    auto* vcam = w.world.CreateObject("FollowerCamera")->AddComponent<VirtualCamera>();
    auto* control = w.world.CreateObject("CameraControl")->AddComponent<CameraControl>();
    control->followerCamera = vcam;
    w.Start();
    using T = CameraControl::Type;
    control->StartRoutine(control->CinematicTransition({T::Follower, T::Follower, T::Follower}));
    std::vector<double> switches;
    // Read after StartRoutine, so it already holds the result of the first switch and the loop
    // below cannot count that one twice.
    int seen = vcam->priority;
    const double start = w.world.time().time;
    // The routine's first step ran inside StartRoutine: the first switch is at 0 s.
    if (vcam->priority != 10) switches.push_back(0), seen = vcam->priority;
    // 300 single steps, about five seconds at 60 steps a second: two seconds past the last
    // expected switch, so a fourth one would fail the size check.
    for (int i = 0; i < 5 * 60; ++i) {
        w.world.Step(1);
        if (vcam->priority != seen) {
            switches.push_back(w.world.time().time - start);
            seen = vcam->priority;
        }
    }
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_NEAR(switches[0], 0, 1e-6);
    // A switch is noticed only once a whole step has ended, hence a tolerance of one and a half
    // frames.
    EXPECT_NEAR(switches[1], 1, 1.5 / 60);
    EXPECT_NEAR(switches[2], 3, 1.5 / 60);
    // Three switches take the priority from 10 to 13, so choosing the camera that is already
    // active still raises it.
    EXPECT_EQ(vcam->priority, 13);
    EXPECT_EQ(control->GetActiveCamera(), vcam);
}

TEST(CameraControl, TheFollowerCameraStartsOnItsSavedOffsetOrKeepsTheScenesOwn) {
    // The unsaved case goes first, before this test has stored any offset.
    for (bool saved : {false, true}) {
        RunnerWorld w;
        if (saved) Game::Scripts::SaveData::Instance()->SetCameraOffset("FollowerCamera", {1, 7, -9});
        auto* vcam = w.world.CreateObject("FollowerCamera")->AddComponent<VirtualCamera>();
        // Set before Start and different from the saved offset on each axis, so the final value
        // shows which source won.
        vcam->GetTransposer().followOffset = {0, 5, -8};
        w.world.CreateObject("CameraControl")->AddComponent<CameraControl>()->followerCamera = vcam;
        w.Start();
        Vector3 o = vcam->GetTransposer().followOffset;
        EXPECT_EQ(o, saved ? (Vector3{1, 7, -9}) : (Vector3{0, 5, -8}));
    }
}

TEST(Fader, TheCamerasTriggerFadesTheWallAndLeavingBringsItBack) {
    RunnerWorld w;
    SceneObject* wall = w.Trigger("Wall", "Untagged", {0, 0, 0}, false);
    wall->transform().SetLocalScale({4, 4, 1});
    auto* glass = w.Object("Glass", {0, 0, 0}, &wall->transform())->AddComponent<MeshRenderer>();
    glass->SetColor({0.5f, 0.8f, 1, 1});
    SceneObject* sign = w.Object("Sign", {0, 2, 0}, &wall->transform());
    auto* signPlate = sign->AddComponent<MeshRenderer>();
    w.Object("Label", {0, 0, 0}, &sign->transform())->AddComponent<TextMesh3D>();  // text below: kept
    auto* fader = wall->AddComponent<Fader>();
    SceneObject* cam = w.Trigger("Camera", "FollowerCam", {0, 0, -20}, true);
    w.Start();
    // Only the glass is collected. The sign's plate is left out because of the text beneath it,
    // and its alpha must still be 1 after the fade.
    ASSERT_EQ(fader->renderers().size(), 1u);
    cam->transform().SetPosition({0, 0, 0});
    // Sampled partway, to prove a gradual fade: 0.35 s in, alpha lies between the starting 1 and
    // the final 0.1, which is reached by 0.85 s.
    w.world.StepSeconds(0.35);
    EXPECT_GT(glass->GetColor().a, 0.3f);
    EXPECT_LT(glass->GetColor().a, 0.9f);
    w.world.StepSeconds(0.5);
    EXPECT_NEAR(glass->GetColor().a, 0.1f, 1e-3);
    EXPECT_NEAR(glass->GetColor().b, 1.f, 1e-6);  // only the alpha changes
    EXPECT_EQ(signPlate->GetColor().a, 1.f);
    // Leaving halfway back in: the return takes over from where the fade stands.
    cam->transform().SetPosition({0, 0, -20});
    w.world.StepSeconds(0.8);
    EXPECT_NEAR(glass->GetColor().a, 1.f, 1e-3);
    // Called directly, with the camera outside the wall. Despite the name it settles at alpha 0.2,
    // not 0, and so differs from the trigger's 0.1.
    fader->SetRendererAlpha0();
    w.world.StepSeconds(1.1);
    EXPECT_NEAR(glass->GetColor().a, 0.2f, 1e-3);
    fader->SetRendererAlpha1();
    w.world.StepSeconds(1.1);
    EXPECT_NEAR(glass->GetColor().a, 1.f, 1e-3);
}

TEST(TopViewFollower, TheRigStandsOnTheLevelsPlayerAfterEveryFrame) {
    RunnerWorld w;
    SceneObject* player = w.Object("Player", {3, 0, 4});
    player->AddComponent<Player>();
    // Keeps the player moving 0.1 along z per OnFrame call; a rig that lagged one frame behind
    // would miss the exact position match below.
    struct Walker : Behaviour {
        void OnFrame() override { transform().Translate({0, 0, 0.1f}, true); }
    };
    player->AddComponent<Walker>();
    auto* rig = w.world.CreateObject("CameraRig")->AddComponent<TopViewFollower>();
    w.Start();
    w.world.Step(5);
    // The test never assigns the target, so the rig has to find the player itself.
    EXPECT_EQ(rig->target.Get(), player);
    EXPECT_EQ(rig->transform().position(), player->transform().position());
}

TEST(MoveParent, TheFollowerWaitsPausedUntilTheLevelStartsAndThenDragsTheParent) {
    RunnerWorld w;
    SceneObject* path = w.Object("Path");
    path->SetTag("Follower");
    auto* spline = path->AddComponent<SplineFollower>();
    // A straight line along z, so distance travelled equals z; its 50 units leave ample room for
    // the 10 covered below.
    spline->spline.SetPoints({{0, 0, 0}, {0, 0, 50}});
    auto* parent = w.Object("Runner")->AddComponent<MoveParent>();
    w.Start(State::Loaded);
    w.world.StepSeconds(1);
    EXPECT_TRUE(spline->isPaused());
    // The speed is already set while the follower is paused.
    EXPECT_EQ(spline->speed, 5.f);  // followerSpeed
    EXPECT_EQ(parent->transform().position(), (Vector3{}));
    w.level->state = State::Started;
    w.world.StepSeconds(2);
    EXPECT_FALSE(spline->isPaused());
    // Two seconds at speed 5 give 10 units. One frame is about 0.083, so the tolerance allows
    // roughly two frames of start delay.
    EXPECT_NEAR(spline->distance(), 10.f, 0.2f);
    EXPECT_NEAR(parent->transform().position().z, path->transform().position().z, 0.2f);
}

}  // namespace
