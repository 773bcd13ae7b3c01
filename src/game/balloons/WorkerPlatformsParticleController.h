// A platform's effects: a marker kept facing the camera and the sparkles played while the
// speed-up power-up runs, once the platform is unlocked.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleBurst.h"

namespace Game::Scripts {

class WorkerPlatformsParticleController : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> lookAtObject;
    platform::PooledVector<platform::Ref<platform::ParticleBurst>> psLevelUp;
    bool isNotlocket = true;
    platform::Ref<platform::SceneObject> cameraMain;

    void LockedUp() { isNotlocket = true; }
    void OnSpeedUpPowerIsActive(bool isActive);

protected:
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    platform::Routine SubscribeLater();
};

}  // namespace Game::Scripts
