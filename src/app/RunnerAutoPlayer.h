// The --autoplay player of the runner scene: it reads the track ahead as a player sees it (the
// obstacles, where their motion takes them by the time the runner gets there, and the coins) and
// acts only through the input queue: a held swipe that steers sideways, a drag on the joystick
// area, and presses of the result panels' buttons.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace platform {
class SceneObject;
class Spline;
class World;
}  // namespace platform

namespace Game::Scripts::Play::Obstacles {
class Obstacle;
}

namespace app {

class RunnerAutoPlayer : public platform::WorldSystem {
public:
    struct Stats {
        long starts = 0;   // levels started by a press
        long steers = 0;   // frames the swipe moved sideways
        long presses = 0;  // result-panel buttons pressed
        long walks = 0;    // frames the joystick was held over
    };

    // Sideways places the runner may choose, across the track.
    static constexpr int kLanes = 13;
    static constexpr float kLaneSpan = 2.4f;

    explicit RunnerAutoPlayer(platform::World& world);
    void OnInputPhase(platform::World& world) override;
    const Stats& stats() const { return stats_; }

    // The lane (a sideways offset) to be in when a hazard at `ahead` units is passed: each hazard
    // is (sideways centre, distance ahead, radius) in the runner's frame; the runner is now at
    // `current` and moves sideways at most `sideSpeed` per unit ahead. Coins ahead pull a little;
    // leaving the lane chosen last (`previous`) costs a little.
    struct Hazard {
        float x, ahead, radius;
    };
    static float ChooseLane(const std::vector<Hazard>& hazards, const std::vector<platform::Vector2>& coins,
                            float current, float sideSpeed, float previous);

private:
    bool PressResultButton();
    // Hazards and coins seen from a frame at `origin` facing `rotation`, `speed` units a second.
    void Look(platform::SceneObject& level, platform::Vector3 origin, platform::Quaternion rotation,
              float speed);
    void Swipe(platform::SceneObject& level);
    void Walk(platform::SceneObject& level, platform::SceneObject& player);
    void Press(platform::Vector2 at);
    void MoveTo(platform::Vector2 at);
    void Release();
    void Feed(platform::InputEvent::Kind kind, platform::Vector2 at);

    platform::World& world_;
    Stats stats_;
    bool held_ = false;
    bool pressing_ = false;  // a button is pressed, to be let go
    float commanded_ = 0;
    float lastLane_ = 0;  // sideways movement fed but not yet applied
    platform::Vector2 pointer_, anchor_;
    double resultSeen_ = -1;
    std::vector<Hazard> hazards_;
    std::vector<platform::Vector2> coins_;  // (sideways, ahead)
    std::vector<Game::Scripts::Play::Obstacles::Obstacle*> obstacles_;
};

}  // namespace app
