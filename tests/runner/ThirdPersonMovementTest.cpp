// The joystick runner walking by keys on the on-screen joystick: moving and turning on the
// ground, a zero input that only damps the animator, and no step off the ground.
#include <gtest/gtest.h>

#include <memory>

#include "RunnerTestWorld.h"
#include "framework/managers/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "runner/Player.h"
#include "runner/ThirdPersonMovement.h"

using namespace runnertest;
using namespace Game::Scripts::Play;
using ThirdPerson::MovementType;
using ThirdPerson::ThirdPersonMovement;

namespace {

// Walks a joystick player by key presses and checks its position, its facing and the two animator
// floats. The constructor builds the input chain of event system, canvas, joystick and input
// manager, then an optional floor and the player. The player is configured while inactive and
// activated last, so its components start with the movement type, controller and animator already
// in place. No frame runs in the constructor after that, so the player's first frame comes with
// Start, and a test can still add objects before it.
struct JoystickRunner : RunnerWorld {
    ThirdPersonMovement* movement = nullptr;
    Animator* animator = nullptr;
    SceneObject* player = nullptr;

    explicit JoystickRunner(MovementType type, bool ground = true) {
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* stick = world.CreateObject("Movement", &canvas->transform());
        stick->AddComponent<Joystick>();
        world.CreateObject("InputManager")->AddComponent<VorletGame::Managers::InputManager>();
        if (ground) {
            SceneObject* floor = Object("Ground", {0, -0.5f, 0});
            // The box is 1 high and centred at -0.5, so its top lies at y = 0, just below the
            // player's origin at 0.5.
            floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        }
        player = Object("Player", {0, 0.5f, 0});
        // Only the Rigidbody mode gets a body; in Translate mode the player has none and is moved
        // by its transform.
        if (type == MovementType::Rigidbody) {
            auto* body = player->AddComponent<Rigidbody>();
            body->SetKinematic(true);
        }
        player->SetActive(false);
        player->AddComponent<Player>();
        movement = player->AddComponent<ThirdPersonMovement>();
        movement->movementType = type;
        auto controller = std::make_shared<AnimatorController>();
        // The two floats have to be declared under the names that the tests read back.
        controller->AddFloat("VelocityZ");
        controller->AddFloat("VelocityX");
        animator = player->AddComponent<Animator>();
        animator->SetController(controller);
        movement->animator = animator;
        player->SetActive(true);
    }
};

TEST(ThirdPersonMovement, KeysWalkAndTurnThePlayerOnTheGroundByEitherMode) {
    for (MovementType type : {MovementType::Translate, MovementType::Rigidbody}) {
        JoystickRunner w(type);
        w.Start();
        w.KeyDown("D");
        w.world.StepSeconds(1);
        const Vector3 p = w.player->transform().position();
        // Five units a second for one second gives 5. The margin of 0.3 is 0.06 s of walking,
        // which leaves room for a few frames of starting up.
        EXPECT_NEAR(p.x, 5.f, 0.3f) << static_cast<int>(type);  // thirdPersonForwardSpeed
        EXPECT_NEAR(p.z, 0.f, 1e-3);
        EXPECT_NEAR(w.player->transform().forward().x, 1.f, 1e-3);  // facing the stick
        EXPECT_GT(w.animator->GetFloat("VelocityZ"), 0.9f);         // running forward
        // The animator values are relative to the facing. The player moves along world x but has
        // turned that way, so the motion counts as forward and the sideways value stays near zero.
        EXPECT_NEAR(w.animator->GetFloat("VelocityX"), 0.f, 0.05f);
        w.KeyUp("D");
        w.world.Step(1);
    }
}

TEST(ThirdPersonMovement, AZeroInputDampsTheAnimatorTowardZeroWithoutMoving) {
    JoystickRunner w(MovementType::Translate);
    w.Start();
    w.KeyDown("W");
    w.world.StepSeconds(0.5);
    w.KeyUp("W");
    // One frame with the key released passes before the pose is recorded, so the comparisons below
    // cover only frames with zero input.
    w.world.Step(1);
    const Vector3 at = w.player->transform().position();
    const Quaternion facing = w.player->transform().rotation();
    float previous = w.animator->GetFloat("VelocityZ");
    EXPECT_GT(previous, 0.5f);
    for (int i = 0; i < 10; ++i) {
        w.world.Step(1);
        const float now = w.animator->GetFloat("VelocityZ");
        // The value has to fall in each of the ten frames without dropping below zero, so the
        // damping is gradual and does not overshoot.
        EXPECT_LT(now, previous);
        EXPECT_GE(now, 0.f);
        previous = now;
    }
    w.world.StepSeconds(1);
    EXPECT_NEAR(w.animator->GetFloat("VelocityZ"), 0.f, 0.01f);
    EXPECT_EQ(w.player->transform().position(), at);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.99999 allows a turn of about half a degree.
    EXPECT_GT(Quaternion::Dot(w.player->transform().rotation(), facing), 0.99999f);
}

TEST(ThirdPersonMovement, OffTheGroundItNeitherWalksNorRuns) {
    JoystickRunner w(MovementType::Translate, false);
    w.Start();
    EXPECT_FALSE(w.movement->IsGrounded());
    w.KeyDown("Right");
    w.world.StepSeconds(0.5);
    // The height is compared too: without a floor the player does not walk, and it does not fall
    // either.
    EXPECT_EQ(w.player->transform().position(), (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(w.animator->GetFloat("VelocityZ"), 0.f);
}

TEST(ThirdPersonMovement, TheJoystickIsOnForItAndOffForASwipeRunner) {
    JoystickRunner w(MovementType::Translate);
    SceneObject* swiper = w.Object("SwipePlayer", {10, 0, 0});
    // A Player without ThirdPersonMovement is a swipe player. It is created after the joystick
    // player and before Start, so both have their first frame in the same step, in that order.
    swiper->AddComponent<Player>();
    w.Start();
    // Both first frames ran; the swipe player's came later, so the joystick ended up off.
    auto* stick = VorletGame::Managers::InputManager::Instance()->joystick.Get();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->isActiveAndEnabled());
    // Switching the shared joystick off does not change what the first player is: it still reports
    // third-person movement.
    EXPECT_TRUE(w.player->GetComponent<Player>()->isThirdPersonMovement());
}

}  // namespace
