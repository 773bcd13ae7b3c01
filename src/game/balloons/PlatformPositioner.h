// One platform of the worker grid: where a worker stands, who stands there and what it is worth.
// Shared by the spawner, the shop and the worker code through PlatformManager::gridTransforms.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Game::Scripts {

class WorkerMergeController;

struct PlatformPositioner {
    // Its place is where a worker stands and faces; its object is the lock overlay, shown while locked.
    platform::Ref<platform::SceneObject> platformTr;
    platform::Ref<WorkerMergeController> platformWorkerMergeController;
    bool isMergePlatform = false;
    bool isFull = false;
    bool isLocked = false;
    float multiplierCount = 0;
};

}  // namespace Game::Scripts
