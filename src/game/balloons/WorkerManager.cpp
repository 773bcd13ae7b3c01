// A new worker is picked up and let go at once, so that it settles through the usual path.
#include "game/balloons/WorkerManager.h"

#include <algorithm>

#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerMovementController.h"

namespace Game::Scripts {

platform::SceneObject* WorkerManager::CreateWorker(platform::SceneObject& tr, int workerLevel) {
    platform::SceneObject* worker =
        Instantiate(workerTemplate, tr.transform().position(), tr.transform().rotation(), &transform());
    if (!worker) return nullptr;
    if (auto* move = worker->GetComponent<WorkerMovementController>()) {
        move->SelectTheWorker();
        move->ConfigureToTheGround();
    }
    if (auto* merge = worker->GetComponent<WorkerMergeController>())
        merge->MergeCreate(std::clamp(workerLevel, 0, std::max(0, merge->HighestLevel())));  // a level it has
    return worker;
}

}  // namespace Game::Scripts
