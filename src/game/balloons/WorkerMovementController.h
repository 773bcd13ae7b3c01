// A worker being picked up, held and dropped: the nearest-platform search, moving, merging or
// being sent back, settling, and keeping to its platform afterwards.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleBurst.h"
#include "platform/tween/Tween.h"

namespace Game::Scripts {

class WorkerMergeController;
struct PlatformPositioner;

class WorkerMovementController : public platform::Behaviour {
public:
    static constexpr float kSearchBound = 1000;  // platforms this far or farther are never found
    static constexpr float kStandHeight = 1;     // where a dropped worker lands

    platform::Ref<WorkerMergeController> workerMergeController;
    int choosenPlatform = -1;     // index into the grid; -1 is none
    int oldChoosenPlatform = -1;  // the platform this worker holds
    platform::Ref<platform::SceneObject> choosenGrid;
    platform::Ref<platform::ParticleBurst> psConfigure;
    platform::Ref<platform::SceneObject> currentTransform;
    int tutorialIndex = 0;
    bool returnToPlace = false;
    bool isFollow = false;
    bool dontLook = false;
    bool firstTutorial = false;
    bool firstPlace = false;

    // The three drag notifications: picked up, each held frame, let go.
    void SelectTheWorker();
    void SelectUpdate();
    void ConfigureToTheGround();

    void FindNearLocation(bool isSelect);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ChoosenGrid(int platform);
    void MoveToGrid();
    void ConfigureIsDone();
    void ConffetiBlast();
    void FaceSpawner();
    static PlatformPositioner* Platform(int index);

    platform::Tween moveTween_, rotateTween_;
};

}  // namespace Game::Scripts
