// The sideways target of the swipe runner: a swipe moves it across the track inside the clamp,
// and the Player eases after it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Game::Scripts::Play {

class RelativeFollower : public platform::Behaviour {
public:
    bool ignoreTranslate = false;

    // Bound to the swipe input: the swipe's screen movement. Only movements beyond the dead zone
    // (either way) move the follower, to x + movement x sensibility, clamped to the track.
    void TranslatePosition(platform::Vector2 magnitude);

private:
    platform::Vector3 _velocity;  // kept for the record; no step reads it
};

}  // namespace Game::Scripts::Play
