/*
 * Turns the joystick's tilt into walking, turning and animation. One of two ticks, chosen by
 * movementType, calls Step with its own time step, and Step reads the stick and the ground ray
 * once and hands the results to Move, Rotate and Animate. The speeds come from the settings in the
 * first frame, and the body found there decides whether movement goes through physics.
 */
#include "runner/ThirdPersonMovement.h"

#include "framework/managers/InputManager.h"
#include "levels/GameSettings.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace Game::Scripts::Play::ThirdPerson {

using platform::Quaternion;
using platform::Vector3;

void ThirdPersonMovement::OnFirstFrame() {
    const Settings::GameSettings& s = Settings::GameSettings::Current();
    forwardSpeed = s.thirdPersonForwardSpeed;
    maxDegreeDelta = s.thirdPersonMaxDegreeDelta;
    _rigidbody = GetComponent<platform::Rigidbody>();
    VorletGame::Managers::InputManager::Instance()->SetJoystickActive(true);
}

bool ThirdPersonMovement::IsGrounded() const {
    platform::RaycastHit hit;
    return platform::Physics::Raycast(transform().position(), Vector3::Down(), distanceToGround,
                                      platform::Physics::kAllLayers, hit);
}

Vector3 ThirdPersonMovement::GetJoystickInput() const {
    // A disabled stick reads 0 (it returned its axes to 0 when switched off).
    auto* input = VorletGame::Managers::InputManager::Existing();
    platform::Joystick* j = input ? input->GetJoystick() : nullptr;
    if (!j) return {};
    return {j->Horizontal(), 0, j->Vertical()};
}

void ThirdPersonMovement::OnFrame() {
    if (movementType == MovementType::Translate) Step(world().time().deltaTime);
}

void ThirdPersonMovement::OnPhysicsTick() {
    if (movementType == MovementType::Rigidbody) Step(world().time().fixedDeltaTime);
}

void ThirdPersonMovement::Step(float dt) {
    const Vector3 v = GetJoystickInput();
    // Normalizing drops the strength of the tilt: (0.3, 0, 0.4) becomes (0.6, 0, 0.8), so a half
    // push walks at full speed.
    const Vector3 direction = v.Magnitude() > 0.00001f ? v.Normalized() : Vector3{};
    const bool grounded = IsGrounded();
    if (v.Magnitude() > 0 && grounded) {
        Move(direction, dt);
        Rotate(v, dt);
    }
    Animate(direction, grounded, dt);
}

void ThirdPersonMovement::Move(Vector3 direction, float dt) {
    platform::Rigidbody* body = _rigidbody.Get();
    if (movementType == MovementType::Rigidbody && body) {
        body->MovePosition(body->position() + direction * forwardSpeed * dt);
        return;
    }
    // Also the fallback for the Rigidbody type when the object has no body; Rotate makes the same
    // choice.
    transform().Translate(direction * forwardSpeed * dt, true);
}

void ThirdPersonMovement::Rotate(Vector3 v, float dt) {
    platform::Rigidbody* body = _rigidbody.Get();
    const bool physics = movementType == MovementType::Rigidbody && body;
    const Quaternion current = physics ? body->rotation() : transform().rotation();
    const Quaternion target = Quaternion::LookRotation(v, Vector3::Up());
    // The turn is capped per step: at 720 degrees a second and a dt of 0.02 it covers at most 14.4
    // degrees.
    Quaternion next = Quaternion::RotateTowards(current, target, maxDegreeDelta * dt);
    // A dot above 0.999999 means under about 0.17 degrees are left, so the turn ends exactly on
    // the target.
    if (Quaternion::Angle(current, target) == 0 || Quaternion::Dot(current, target) > 0.999999f)
        next = target;
    if (physics) {
        // Clears spin picked up from collisions, which would otherwise add to the turn.
        body->SetAngularVelocity({});
        body->MoveRotation(next);
    } else {
        transform().SetRotation(next);
    }
}

void ThirdPersonMovement::Animate(Vector3 direction, bool grounded, float dt) {
    platform::Animator* a = animator.Get();
    if (!a) return;
    // Measured along the player's own axes: a stick at right angles to its facing gives 0 forward,
    // rising to 1 as the turn completes.
    const float forward = grounded ? Vector3::Dot(direction, transform().forward()) : 0.f;
    const float sideways = grounded ? Vector3::Dot(direction, transform().right()) : 0.f;
    a->SetFloat("VelocityZ", forward, 0.1f, dt);
    a->SetFloat("VelocityX", sideways, 0.1f, dt);
}

}  // namespace Game::Scripts::Play::ThirdPerson
