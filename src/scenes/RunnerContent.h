// Scene content of the runner: the three level templates (tracks laid along splines, obstacles of
// every kind, coins, the finish gate, the fading wall), the runner character and its running
// animation, and the level rules of this scene (an obstacle hit fails the level; the closing
// phases last a moment; counts are stored when a level is won and read back when one loads).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "runner/Obstacle.h"
#include "scenes/MenuContent.h"

namespace platform {
class Animator;
class World;
}  // namespace platform

namespace scenes {

// ---- what the scene editor holds -------------------------------------------------------------

struct RunnerObstaclePlan {
    Game::Scripts::Play::Obstacles::Obstacle::Type type;
    float distance;  // along the track
    float lateral;   // across it, + to the right
};

// A row of coins along the track at one lateral offset.
struct RunnerCoinRow {
    float distance;
    float lateral;
    int count;
};

struct RunnerLevelPlan {
    std::string name;
    std::vector<platform::Vector3> path;  // the spline's control points, world space
    bool joystick = false;                // walked with the joystick instead of run by swipes
    std::vector<RunnerObstaclePlan> obstacles;
    std::vector<RunnerCoinRow> coins;
    float fadeWallAt = -1;  // distance of the wall the camera passes through; < 0: none
};

const std::vector<RunnerLevelPlan>& RunnerLevels();

// Half the width of the swipe tracks' road and of the joystick track's.
inline constexpr float kRoadHalfWidth = 3.2f;
inline constexpr float kWideRoadHalfWidth = 4.5f;
// How far before the path's end the finish gate stands.
inline constexpr float kFinishBeforeEnd = 10.f;

// ---- behaviours of this scene -----------------------------------------------------------------

// Swings the character's legs and arms by the animator's two floats ("VelocityZ" forward,
// "VelocityX" sideways); a swipe runner, which has no joystick movement to set them, runs while
// its level is started.
class RunnerRig : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::SceneObject> body, leftLeg, rightLeg, leftArm, rightArm;
    bool drivesItsOwnFloats = false;
    float stride = 11;  // swings per second at full run

    float runAmount() const { return run_; }

protected:
    void OnFrame() override;

private:
    float phase_ = 0, run_ = 0;
};

// On the player: an obstacle touched while the level is on fails it (once).
class ObstacleHitRule : public platform::Behaviour {
protected:
    void OnTriggerEnter(platform::Collider& other) override;
};

// Arrow keys and A/D steer a swipe runner's relative follower, as a steady swipe would; the keys
// and the joystick also start a loaded level.
class KeySteer : public platform::Behaviour {
public:
    float unitsPerSecond = 7;

protected:
    void OnFrame() override;
};

// Registers the level templates and wires the level rules to the level channels.
void AddRunnerContent(platform::World& world, const LevelChannels& channels);

}  // namespace scenes
