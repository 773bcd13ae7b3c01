// The swipe runner's player: turns its character model toward the swipe and eases after its
// relative follower while the level is started; a "Finish" trigger starts the before-success
// phase, an "Obstacle" trigger shakes the camera and buzzes.
#pragma once

#include "levels/Level.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "runner/PlayerEvents.h"

namespace Game::Scripts::Play {

class Player : public platform::Behaviour, public Levels::ILevelPlayer {
public:
    PlayerEvents playerEvents;
    float rotationSpeed = 10;
    float HP = 100;  // for the scene; nothing reads it
    float rotationAngle = 20;
    bool ignoreTranslate = false;
    platform::Ref<platform::SceneObject> relativeFollower;

    platform::Transform* characterModel() const;
    bool isThirdPersonMovement() const { return _isThirdPersonMovement; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void Turn(float dt);
    void Follow(float dt);
    void TurnBack(float factor);
    void LevelFinish();

    platform::Ref<platform::SceneObject> _childCharacterModel;
    float _lastDeltaPos = 0;
    platform::Vector3 _velocity;
    bool _isThirdPersonMovement = false;
};

}  // namespace Game::Scripts::Play
