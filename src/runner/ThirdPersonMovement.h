// The joystick runner: walks the player with the on-screen joystick, by physics or by direct
// translation, turns it toward the stick and feeds the two blend floats of its animator.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"

namespace Game::Scripts::Play::ThirdPerson {

enum class MovementType { Rigidbody = 0, Translate = 1 };

// Translate moves in each frame tick; Rigidbody moves in each physics tick. A step always
// animates: "VelocityZ" and "VelocityX" (forward and sideways share of the stick's direction,
// 0 off the ground) damped over 0.1 s.
class ThirdPersonMovement : public platform::Behaviour {
public:
    float forwardSpeed = 5;      // replaced at the first frame by the settings
    float maxDegreeDelta = 720;  // likewise
    float distanceToGround = 1.1f;
    MovementType movementType = MovementType::Translate;
    platform::Ref<platform::Animator> animator;

    // A ray from the player's position straight down, distanceToGround long, hits something.
    bool IsGrounded() const;
    // (joystick horizontal, 0, joystick vertical); zero without a joystick.
    platform::Vector3 GetJoystickInput() const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsTick() override;

private:
    void Step(float dt);
    void Move(platform::Vector3 direction, float dt);
    void Rotate(platform::Vector3 v, float dt);
    void Animate(platform::Vector3 direction, bool grounded, float dt);

    platform::Ref<platform::Rigidbody> _rigidbody;
};

}  // namespace Game::Scripts::Play::ThirdPerson
