// The runner scene: the runner template's demo game. Three levels along spline tracks in a fixed
// order, then random: two swipe runs and a joystick walk, each with every kind of obstacle, coins
// counted on the game panel's collectible bar and a finish gate. Touching an obstacle fails the
// level here (the template's obstacle only shakes the camera: this scene's level rules decide).
//
// Names a script or test can use: the level templates "RunnerLevel1".."RunnerLevel3", the objects
// "Runner" (the moving parent), "Player", "RelativeFollower", "Path" (tagged "Follower"),
// "FinishGate", "FadeWall", "Coin", the joystick "Movement", the widgets of MenuContent.h and
// "CollectibleBar" / "CollectibleText" on the game panel.
#pragma once

#include <string>

#include "platform/core/WorldSystem.h"

namespace platform {
class World;
}

namespace scenes {

inline constexpr const char* kRunnerSceneName = "Runner";

// What happened in this run of the runner scene, for the summary line.
struct RunnerRecord : platform::WorldSystem {
    explicit RunnerRecord(platform::World&) {}
    int obstaclesHit = 0;
    int levelsFinished = 0;
    int levelsFailed = 0;
    int coinsCollected = 0;  // picked up this run, finished or not
};

void BuildRunnerScene(platform::World& world);

}  // namespace scenes
