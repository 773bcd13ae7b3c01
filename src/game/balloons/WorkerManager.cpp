// A new worker is picked up and let go at once, so that it settles through the usual path.
#include "game/balloons/WorkerManager.h"

#include <algorithm>
#include <string>

#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerMovementController.h"
#include "platform/core/Log.h"

namespace Game::Scripts {

platform::SceneObject* WorkerManager::CreateWorker(platform::SceneObject& tr, int workerLevel) {
    platform::SceneObject* worker =
        Instantiate(workerTemplate, tr.transform().position(), tr.transform().rotation(), &transform());
    if (!worker) return nullptr;
    if (auto* move = worker->GetComponent<WorkerMovementController>()) {
        move->SelectTheWorker();
        move->ConfigureToTheGround();
    }
    if (auto* merge = worker->GetComponent<WorkerMergeController>()) {
        // A hand-edited layout may name a level the template does not have: take the nearest one.
        const int level = std::clamp(workerLevel, 0, std::max(0, merge->HighestLevel()));
        if (level != workerLevel)
            platform::Log::Warning("Worker level " + std::to_string(workerLevel) + " does not exist; level " +
                                   std::to_string(level) + " is placed instead");
        merge->MergeCreate(level);
    }
    return worker;
}

}  // namespace Game::Scripts
