// Scene content of the door and its gold: the door template, the coin template, the "Gold" and
// "Confetti" pool definitions and the collision matrix of the door's layers 10, 11, 12 and 14.
//
// Layers: 10 the door's pieces, 11 flying balloons (they press against the door), 14 coins in the
// pile (they touch only the pile's own walls and each other), 12 coins of a broken door (they
// touch nothing and fall free).
#pragma once

#include <vector>

#include "game/door/PoolManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/math/Vector3.h"

namespace platform {
class PhysicsSettings;
class Rigidbody;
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

// On each piece of the slab: once loose and falling, the piece is pulled back into the vault and
// down, so that it drops behind the play area instead of onto the platforms in front, and it is
// switched off once it has sunk under the ground, out of view.
class FallingPiece : public platform::Behaviour {
public:
    platform::Ref<platform::Rigidbody> body;
    float fallingSpeed = 1.f;  // downward speed from which the piece counts as falling, not hanging
    float backPull = 36.f;     // acceleration away from the camera (+Z) while falling
    float extraPull = 26.f;    // on top of gravity while falling: heavy steel, out of view sooner
    float goneBelow = -1.5f;   // world height under which nothing of the piece shows

protected:
    void OnPhysicsTick() override;
    void OnLateFrame() override;
};

// On the vault behind the slab: it goes once the last piece has dropped out of the slab's top row
// (or is gone), so that no empty room hangs in the air after its chains have fallen.
class VaultBack : public platform::Behaviour {
public:
    platform::PooledVector<platform::Ref<platform::SceneObject>> pieces;
    float fallenBelow = -1e9f;  // world height: a piece lower than this no longer frames the room

protected:
    void OnLateFrame() override;
};

// On the door's gold spawn point: it sweeps over the pile while the coins are poured, so that they
// spread over its floor instead of stacking into one tall heap that would show over the door.
class PourSpout : public platform::Behaviour {
public:
    platform::Vector3 centre;            // local position of the sweep's middle
    float reachX = 1.5f, reachZ = 1.1f;  // half the sweep across and in depth

protected:
    void OnFrame() override;

private:
    float t_ = 0;
};

// On each coin: when its door breaks, the coin is pulled back into the vault as it falls, so that
// it drops out of sight under the vault's floor and its money leaves from the opening, not from
// among the workers in front.
class FallingCoin : public platform::Behaviour {
public:
    platform::Ref<platform::Rigidbody> body;
    float backPull = 110.f;  // acceleration away from the camera (+Z) once free

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnDoorBroken();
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
