// The door's lock: intact while the door stands, shattered when it breaks.
// Listens to the hub's door-broken event while it is active.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"

namespace Game::Scripts {

class LockController : public platform::Behaviour {
public:
    platform::PooledVector<platform::Ref<platform::SceneObject>> brokenPieces;  // hidden until the break
    platform::Ref<platform::SceneObject> lockHimself;                           // the intact lock

    void OnLevelFinishBefore();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace Game::Scripts
