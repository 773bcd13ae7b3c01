// Keeps a camera rig on the joystick runner's player: after every frame's updates the rig stands
// where its target is (no smoothing, no turning). An empty target becomes the live level's player.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Game::Scripts::Play {

class TopViewFollower : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> target;

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;
};

}  // namespace Game::Scripts::Play
