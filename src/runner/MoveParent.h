// Drags the swipe runner's parent object after the path follower (the object tagged "Follower"):
// the follower waits paused until the level starts, then walks its spline at followerSpeed.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class SplineFollower;
}

namespace Game::Scripts::Play {

class MoveParent : public platform::Behaviour {
public:
    platform::SceneObject* followingObject() const { return _followingObject.Get(); }
    platform::SplineFollower* followingController() const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    platform::Ref<platform::SceneObject> _followingObject;
    platform::Ref<platform::Behaviour> _followingController;
};

}  // namespace Game::Scripts::Play
