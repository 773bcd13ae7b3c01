// Showing a level switches the models and takes that level's pumping points.
#include "game/balloons/WorkerMergeController.h"

#include "game/balloons/WorkerController.h"

namespace Game::Scripts {

void WorkerMergeController::MergeCreate(int mergeLevel) {
    mergeIndex = mergeLevel;
    ShowLevel();
}

// There is no upper check here: WorkerMovementController::Judge refuses a merge at the highest
// level before this is reached.
void WorkerMergeController::MergeUp() {
    ++mergeIndex;
    ShowLevel();
}

void WorkerMergeController::HoseActive(bool hoseActive) {
    if (mergeIndex < 0 || mergeIndex >= static_cast<int>(workerControllers.size())) return;
    if (WorkerController* w = workerControllers[static_cast<size_t>(mergeIndex)].Get())
        w->HoseSetActive(hoseActive);
}

void WorkerMergeController::ShowLevel() {
    // All models are hidden first, so the switch works whichever level was showing.
    for (auto& level : mergeWorkerLevels)
        if (platform::SceneObject* o = level.Get()) o->SetActive(false);
    // A negative index wraps to a huge value in this cast, which is why the uses below also test
    // the sign of mergeIndex.
    const size_t i = static_cast<size_t>(mergeIndex);
    if (mergeIndex >= 0 && i < mergeWorkerLevels.size())
        if (platform::SceneObject* o = mergeWorkerLevels[i].Get()) o->SetActive(true);
    mergePoint = mergeIndex >= 0 && i < mergePoints.size() ? mergePoints[i] : 0;
}

}  // namespace Game::Scripts
