// Which level a worker is: one model per level, only the current one shown, and its pumping points.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Game::Scripts {

class WorkerController;

class WorkerMergeController : public platform::Behaviour {
public:
    int mergeIndex = 0;
    platform::PooledVector<platform::Ref<platform::SceneObject>> mergeWorkerLevels;
    platform::PooledVector<platform::Ref<WorkerController>> workerControllers;
    platform::PooledVector<int> mergePoints;
    int mergePoint = 0;

    void MergeCreate(int mergeLevel);
    void MergeUp();
    void HoseActive(bool hoseActive);
    int HighestLevel() const { return static_cast<int>(mergeWorkerLevels.size()) - 1; }

private:
    void ShowLevel();
};

}  // namespace Game::Scripts
