// Makes workers: a new worker claims the platform nearest to the given place, settles there and
// shows the model of its level.
#pragma once

#include "framework/managers/Singleton.h"
#include "platform/core/Template.h"

namespace Game::Scripts {

class WorkerManager : public VorletGame::Utilities::Singleton<WorkerManager> {
public:
    platform::Template workerTemplate;

    // tr must be the place of a free, unlocked platform.
    platform::SceneObject* CreateWorker(platform::SceneObject& tr, int workerLevel);
};

}  // namespace Game::Scripts
