// Scene content of balloon production and the wallet: the camera and light, the ground, the spawn
// point with the inflating and flying balloon templates (one look per balloon level), the worker
// template (one model per level, with its pump and hose), the platform grid with its lock
// overlays, the default worker layout, the multiplier text, the HUD's money widgets, the
// "TextMoney" and "MoneyImage" pools and the drag layer that carries workers.
//
// Layers: 11 flying balloons. The door (layer 10) hangs above the spawn point.
// Widget names: "MoneyCounter" (its "MoneyText"), "MoneyTally", "AdNotReadyText", "TapToSpeedText".
#pragma once

#include <vector>

#include "game/balloons/SaveClassWorker.h"
#include "game/door/PoolManager.h"
#include "platform/core/Template.h"
#include "platform/math/Vector3.h"

namespace platform {
class World;
}

namespace scenes {

// Where the balloon inflates; the door's lower edge is above it (DoorContent).
inline constexpr platform::Vector3 kSpawnPoint{0, 2.6f, 0};
// Workers stand on the platforms' tops at this height.
inline constexpr float kWorkerHeight = 1;

// One platform of the grid as the scene editor holds it.
struct PlatformPlan {
    platform::Vector3 position;  // the place, on the platform's top
    bool isMergePlatform = false;
    float multiplierCount = 0;
    bool startsLocked = false;  // in the default layout
    int price = 0;              // for the lock overlay; 0: it never locks
    bool isAdd = false;         // opened by a rewarded advertisement
};

// Three merge platforms first, then six pumping platforms; the order of the layout file.
const std::vector<PlatformPlan>& PlatformGrid();
// Every platform's lock as the grid says, and no worker: the tutorial's first step buys one.
Game::Scripts::SaveClassWorker DefaultLayout();

platform::Template InflatingBaloonTemplate();
platform::Template FlyingBaloonTemplate();
platform::Template WorkerTemplate();
platform::Template TextMoneyTemplate();
platform::Template MoneyImageTemplate();
// "TextMoney" (world) and "MoneyImage" (UI).
std::vector<Game::Scripts::PoolingItems> BalloonWorldPools();
std::vector<Game::Scripts::PoolingItems> BalloonUiPools();

// Adds all of the above to the scene that holds the managers (menu manager with its game panel,
// pool manager, hub). Call it after those exist.
void AddBalloonContent(platform::World& world);

}  // namespace scenes
