/*
 * Runs the swipe player each frame while the level is started: Turn rotates the character model by
 * the first touch, and Follow eases the whole object after its target. The model is the first
 * child and turns on its own; the object itself is only moved here. With a ThirdPersonMovement on
 * the same object both steps are skipped, while the trigger handling stays active. ignoreTranslate
 * stops the turning as well as the following.
 */
#include "runner/Player.h"

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/InputManager.h"
#include "framework/managers/UniversalInput.h"
#include "levels/GameSettings.h"
#include "platform/physics/Collider.h"
#include "runner/LensaShake.h"
#include "runner/RunnerState.h"
#include "runner/ThirdPersonMovement.h"

namespace Game::Scripts::Play {

using platform::Quaternion;
using VorletGame::Managers::UniversalInput;

platform::Transform* Player::characterModel() const {
    platform::SceneObject* m = _childCharacterModel.Get();
    return m ? &m->transform() : nullptr;
}

void Player::OnFirstFrame() {
    if (platform::Transform* child = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
        _childCharacterModel = &child->sceneObject();
    _isThirdPersonMovement = GetComponent<ThirdPerson::ThirdPersonMovement>() != nullptr;
    if (!_isThirdPersonMovement) VorletGame::Managers::InputManager::Instance()->SetJoystickActive(false);
}

void Player::OnFrame() {
    if (!CurrentLevelStarted() || _isThirdPersonMovement) return;
    const float dt = world().time().deltaTime;
    Turn(dt);
    Follow(dt);
}

void Player::TurnBack(float factor) {
    platform::Transform* model = characterModel();
    if (!model) return;
    model->SetLocalRotation(Quaternion::Slerp(model->localRotation(), Quaternion::Identity(), factor));
}

void Player::Turn(float dt) {
    if (ignoreTranslate) return;
    platform::Transform* model = characterModel();
    if (!model) return;
    if (UniversalInput::touchCount() == 0) {
        // The dot is the cosine of half the angle between the two, so turning back ends within
        // about 0.16 degrees of straight.
        if (Quaternion::Dot(model->localRotation(), Quaternion::Identity()) <= 0.999999f)
            TurnBack(rotationSpeed * 0.2f * dt);
        return;
    }
    const platform::Touch touch = UniversalInput::GetTouch(0);
    if (touch.phase == platform::TouchPhase::Moved) {
        const float yaw = touch.deltaPosition.x < 0 ? -rotationAngle : rotationAngle;
        // The factor is a share of the remaining turn: speed 10 at 0.02 s closes a fifth of it,
        // while turning back, at a fifth of that rate, closes 0.04.
        model->SetLocalRotation(
            Quaternion::Slerp(model->localRotation(), Quaternion::Euler(0, yaw, 0), rotationSpeed * dt));
    } else if (touch.phase == platform::TouchPhase::Stationary) {
        // A resting finger turns the model back only when its x movement is within 0.1 of the
        // previous stationary reading.
        if (std::fabs(_lastDeltaPos - touch.deltaPosition.x) < 0.1f) TurnBack(rotationSpeed * 0.2f * dt);
        _lastDeltaPos = touch.deltaPosition.x;
    }
}

void Player::Follow(float dt) {
    if (ignoreTranslate) return;
    platform::SceneObject* target = relativeFollower.Get();
    if (!target) return;
    const float delay = Settings::GameSettings::Current().playerFollowDelay;
    // SmoothDamp carries its speed from frame to frame in _velocity, so that member must persist
    // and serve this motion alone.
    transform().SetLocalPosition(platform::Vector3::SmoothDamp(
        transform().localPosition(), target->transform().localPosition(), _velocity, delay, dt));
}

void Player::OnTriggerEnter(platform::Collider& other) {
    if (other.sceneObject().CompareTag("Obstacle")) {
        if (LensaShake* shake = LensaShake::Instance()) shake->ShakeCamera(5, 5, 0.1f);
        VorletGame::Managers::FeedbackManager::Instance()->GenerateHaptic(
            VorletGame::Managers::HapticType::Warning);
    }
    if (other.sceneObject().CompareTag("Finish")) {
        // With no level manager or no current level the finish is ignored, and a level already
        // finished is not ended again.
        auto* level =
            Levels::LevelManager::Existing() ? Levels::LevelManager::Existing()->CurrentLevel() : nullptr;
        if (level && !level->IsFinished()) LevelFinish();
    }
}

void Player::LevelFinish() { Levels::LevelManager::Instance()->StartCurrentLevelBeforeSuccess(); }

}  // namespace Game::Scripts::Play
