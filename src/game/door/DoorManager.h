// The breakable door: health from the doors broken before it, chains that grow link by link, a
// lock and a pile of gold coins; at zero health it announces the break through the hub, pays out
// its gold, falls apart in two stages and removes itself 3 s later.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class ConfigurableJoint;
class Rigidbody;
class TextMesh3D;
}  // namespace platform

namespace Game::Scripts {

class GoldController;

class DoorManager : public platform::Behaviour {
public:
    static constexpr int kDoorLayer = 10;

    platform::Ref<platform::TextMesh3D> textDoorHealth;
    template <class T>
    using List = platform::PooledVector<platform::Ref<T>>;
    List<platform::Rigidbody> firstImpactRbs;              // released once the left chain stands
    List<platform::ConfigurableJoint> configurableJoints;  // go slack at the break
    List<platform::Rigidbody> breakingRb;                  // released at the break
    List<platform::Rigidbody> allConfigurableRb;           // released 2 s after it
    List<platform::ConfigurableJoint> breakingCj;          // removed at the break
    List<platform::SceneObject> chainRightTransforms;      // links in growing order
    List<platform::SceneObject> chainLeftTransforms;
    platform::Ref<platform::SceneObject> goldObject;
    platform::Ref<platform::SceneObject> trGoldSpawn;
    platform::Ref<platform::SceneObject> lockObject;
    platform::PooledVector<platform::Ref<platform::SceneObject>> goldSpawns;
    int goldNumber = 0;
    int doorHealth = 100;
    bool doorIsDie = false;
    bool isFirstImpact = false;

    // Full health (from the game settings) and gold of the door that follows `doorLevel` broken
    // doors. Saturated: a damaged store may hold any level.
    static int FullHealth(int doorLevel);
    static int GoldCount(int doorLevel);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;

private:
    void OnDoorHealthChanged(int damage);  // a hit
    void OnLevelFinishBefore();            // the break
    platform::Routine ChainRoutine(bool right);
    platform::Routine GoldRoutine();
    platform::Routine FallRoutine();
    int GoldInPlay() const;

    bool standing_ = false;  // its first frame has run: hits count from then on
    platform::PooledVector<platform::Ref<GoldController>> pouredGold_;  // this door's coins, in pouring order
    platform::RoutineHandle goldRoutine_;
};

}  // namespace Game::Scripts
