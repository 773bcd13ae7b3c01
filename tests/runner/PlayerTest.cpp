// The swipe runner's player and relative follower, driven by the mouse as a finger: the swipe
// dead zone and clamp, turning and following (and ignoreTranslate), the "Obstacle" shake and
// haptic, and the "Finish" trigger only while the level is not finished.
#include <gtest/gtest.h>

#include "RunnerTestWorld.h"
#include "framework/managers/FeedbackManager.h"
#include "platform/input/SwipeDetector.h"
#include "platform/services/Haptics.h"
#include "platform/services/VirtualCamera.h"
#include "runner/LensaShake.h"
#include "runner/Player.h"
#include "runner/RelativeFollower.h"

using namespace runnertest;
using namespace Game::Scripts::Play;
using State = Level::State;

namespace {

// Player and relative follower share one parent (the track's moving parent), as they must.
struct SwipeRunner : RunnerWorld {
    SceneObject* parent = Object("Runner", {0, 0, 0});
    SceneObject* follower = Object("RelativeFollower", {0, 0, 0}, &parent->transform());
    SceneObject* playerObject = Trigger("Player", "Player", {0, 0, 0}, true, &parent->transform());
    SceneObject* model = Object("Model", {0, 0, 0}, &playerObject->transform());
    Player* player = playerObject->AddComponent<Player>();
    RelativeFollower* relative = follower->AddComponent<RelativeFollower>();
    SwipeDetector* swipe = world.CreateObject("Swipe")->AddComponent<SwipeDetector>();

    SwipeRunner() {
        player->relativeFollower = follower;
        player->rotationSpeed = 10;
        Ref<RelativeFollower> r(relative);
        swipe->OnSwipe.Subscribe(this, 0, [r](Vector2 m) {
            if (r) r->TranslatePosition(m);
        });
    }
    // A drag of dx pixels in one frame, then the release.
    void Drag(float dx) {
        Down({270, 300});
        world.Step(1);
        Move({270 + dx, 300});
        world.Step(1);
        Up({270 + dx, 300});
        world.Step(1);
    }
};

TEST(RelativeFollower, OnlyASwipeBeyondTheDeadZoneMovesItAndNeverPastTheClamp) {
    struct Case {
        float dx;  // pixels in one frame; dead zone 5, 0.1 units a pixel, clamp -2..2
        float x;
    };
    const Case cases[] = {{5, 0}, {-5, 0}, {5.5f, 0.55f}, {-5.5f, -0.55f}, {100, 2}, {-100, -2}, {0, 0}};
    for (const Case& c : cases) {
        SwipeRunner w;
        w.Start();
        w.Drag(c.dx);
        EXPECT_NEAR(w.follower->transform().localPosition().x, c.x, 1e-5) << c.dx;
    }
    SwipeRunner w;
    w.Start();
    w.relative->ignoreTranslate = true;
    w.Drag(50);
    EXPECT_EQ(w.follower->transform().localPosition().x, 0.f);
}

TEST(Player, TurnsTowardTheSwipeAndFollowsUnlessIgnoreTranslate) {
    for (bool ignore : {false, true}) {
        SwipeRunner w;
        w.player->ignoreTranslate = ignore;
        w.Start();
        w.Down({270, 300});
        w.world.Step(1);
        for (int i = 1; i <= 10; ++i) {  // a steady drag to the right
            w.Move({270 + 10.f * i, 300});
            w.world.Step(1);
        }
        const float yaw = w.model->transform().localEulerAngles().y;
        const float x = w.playerObject->transform().localPosition().x;
        if (ignore) {
            EXPECT_EQ(yaw, 0.f);
            EXPECT_EQ(x, 0.f);
        } else {
            EXPECT_GT(yaw, 10.f);  // toward +rotationAngle (20)
            EXPECT_LE(yaw, 20.01f);
            EXPECT_GT(x, 0.3f);  // easing after the follower (at 2, the clamp)
        }
        // Let go: the model turns back toward straight ahead.
        w.Up({370, 300});
        w.world.StepSeconds(3);
        if (!ignore) {
            EXPECT_LT(std::fabs(w.model->transform().localEulerAngles().y), 5.f);
        }
    }
}

TEST(Player, StandsStillUntilTheLevelStarts) {
    SwipeRunner w;
    w.Start(State::Loaded);
    w.follower->transform().SetLocalPosition({2, 0, 0});
    w.world.StepSeconds(1);
    EXPECT_EQ(w.playerObject->transform().localPosition().x, 0.f);
    w.level->state = State::Started;
    w.world.StepSeconds(1);
    EXPECT_NEAR(w.playerObject->transform().localPosition().x, 2.f, 0.01f);
}

TEST(Player, TwoObstacleTouchesWithinATenthShakeTwiceButBuzzOnce) {
    SwipeRunner w;
    RecordingHaptics& haptics = w.world.System<HapticsService>().Record();
    SceneObject* cam = w.world.CreateObject("FollowerCamera");
    auto* vcam = cam->AddComponent<VirtualCamera>();
    auto* shake = cam->AddComponent<LensaShake>();
    SceneObject* rock = w.Trigger("Rock", "Obstacle", {0, 0, 20}, false);
    w.Start();
    w.world.StepSeconds(0.2);  // past the haptic gap from the start
    int enters = 0;
    float lastTimer = 0;
    for (int touch = 0; touch < 2; ++touch) {
        rock->transform().SetPosition({0, 0, 0});
        for (int i = 0; i < 2; ++i) {  // a frame covers at least one physics step
            w.world.Step(1);
            if (shake->shakeTimeLeft() > lastTimer) ++enters;
            lastTimer = shake->shakeTimeLeft();
        }
        EXPECT_NEAR(vcam->noise.amplitudeGain, 5.f, 5.f * 0.35f);
        rock->transform().SetPosition({0, 0, 20});
        w.world.Step(1);
        lastTimer = shake->shakeTimeLeft();
    }
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0].pattern, static_cast<int>(VorletGame::Managers::HapticType::Warning));
    // The shake lasts its 0.1 s and fades to nothing.
    w.world.StepSeconds(0.15);
    EXPECT_EQ(vcam->noise.amplitudeGain, 0.f);
    EXPECT_EQ(vcam->noise.frequencyGain, 0.f);
}

TEST(Player, FinishStartsTheBeforeSuccessPhaseOnlyOnALevelNotFinished) {
    struct Case {
        State state;
        State after;
        int raised;
    };
    const Case cases[] = {
        {State::Started, State::BeforeSuccess, 1},       {State::Loaded, State::BeforeSuccess, 1},
        {State::BeforeSuccess, State::BeforeSuccess, 0}, {State::Succeed, State::Succeed, 0},
        {State::BeforeFail, State::BeforeFail, 0},       {State::Failed, State::Failed, 0},
    };
    for (const Case& c : cases) {
        SwipeRunner w;
        Counter before;
        w.channels.onLevelBeforeSuccess->RegisterListener(&before);
        SceneObject* finish = w.Trigger("Finish", "Finish", {0, 0, 20}, false);
        w.Start(c.state);
        finish->transform().SetPosition({0, 0, 0});
        w.world.Step(2);
        finish->transform().SetPosition({0, 0, 20});  // and through it again
        w.world.Step(2);
        finish->transform().SetPosition({0, 0, 0});
        w.world.Step(2);
        EXPECT_EQ(w.level->state, c.after) << static_cast<int>(c.state);
        EXPECT_EQ(before.raised, c.raised) << static_cast<int>(c.state);
    }
}

}  // namespace
