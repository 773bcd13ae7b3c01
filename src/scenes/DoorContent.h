// Scene content of the door and its gold: the door template, the coin template, the "Gold" and
// "Confetti" pool definitions and the collision matrix of the door's layers 10, 11, 12 and 14.
//
// Layers: 10 the door's pieces, 11 flying balloons (they press against the door), 14 coins in the
// pile (they touch only the pile's own walls and each other), 12 coins of a broken door (they
// touch nothing and fall free).
#pragma once

#include <vector>

#include "game/door/PoolManager.h"
#include "platform/core/Template.h"
#include "platform/math/Vector3.h"

namespace platform {
class PhysicsSettings;
class World;
}  // namespace platform

namespace Game::Scripts {
class CurrentLevelManager;
}

namespace scenes {

// Where the door hangs. The hub places the template at the origin, so this is world space: the
// middle of the slab's lower edge, above the balloon's spawn point, where rising balloons meet it.
struct DoorPlacement {
    platform::Vector3 bottomCenter{0, 6.f, 0};  // at least 1 up, so the pile lies above 3
    int chainLinks = 16;                        // per chain; they run up past the top of the screen
};

constexpr int kGoldPoolCount = 150;  // the most coins one door pours
constexpr int kConfettiPoolCount = 6;

platform::Template DoorTemplate(const DoorPlacement& placement = {});
platform::Template GoldTemplate();
platform::Template ConfettiTemplate();
// "Gold" and "Confetti", for the pool manager's world pools.
std::vector<Game::Scripts::PoolingItems> DoorPools();
void SetDoorLayerCollisions(platform::PhysicsSettings& settings);

// Gives the hub its door, adds the door's pools and sets the door's layer collisions.
void AddDoorContent(platform::World& world, Game::Scripts::CurrentLevelManager& hub,
                    Game::Scripts::PoolManager& pools, const DoorPlacement& placement = {});

}  // namespace scenes
