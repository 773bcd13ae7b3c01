// Level furniture that stands still, swings, travels between waypoints or spins (or travels and
// spins at once). It does no damage itself: the player reacts to its "Obstacle" tag.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"

namespace Game::Scripts::Play::Obstacles {

// Waypoints in the model's parent space.
struct Moving {
    std::vector<platform::Vector3> waypoints;
};

struct Rotating {
    enum class Angles { X = 0, Y = 1, Z = 2 };
    Angles angles = Angles::Y;
};

struct Oscillation {
    float firstAngle = -45;  // degrees
    float lastAngle = 45;
};

// Moves are legs to one waypoint each, the first to the parent-space origin; each leg goes on to
// the waypoint after the one just reached (the first after the last, or when none matches). A
// spin turns the model's world rotation half a turn about one axis over `speed` seconds, again
// and again from where it started. A swing sets the model's z angle every frame between the two
// angles at `speed` cycles per second, keeping the model's own x and y angles. A change of model
// or type at run time stops the running motion where it is and starts the new one from there.
class Obstacle : public platform::Behaviour {
public:
    enum class Type : int32_t { Fixed = 0, Oscillation = 1, Moving = 2, Rotating = 3, Both = 4 };

    Type type = Type::Fixed;
    platform::Ease easeType = platform::Ease::InOutSine;
    float speed = 1;  // seconds per leg or spin; cycles per second for a swing
    platform::Ref<platform::SceneObject> model;
    Moving moving;
    Rotating rotating;
    Oscillation oscillation;

    platform::Vector3 currentTargetPosition() const { return _currentTargetPosition; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void StartMotion();
    void Move();
    void NextLeg();
    void Spin();
    void Swing();
    static void StopTweens(platform::SceneObject* target);

    platform::Vector3 _currentTargetPosition;
    platform::Ref<platform::SceneObject> _currentModel;
    Type _currentType = Type::Fixed;
    platform::Vector3 _swingStartAngles;  // the model's own angles when its swing began
};

}  // namespace Game::Scripts::Play::Obstacles
