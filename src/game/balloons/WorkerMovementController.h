// A worker being picked up, held and dropped: the nearest-platform search, moving, merging or
// being sent back, settling, and keeping to its platform afterwards.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleBurst.h"
#include "platform/tween/Tween.h"

namespace Game::Scripts {

class WorkerMergeController;
struct PlatformPositioner;

class WorkerMovementController : public platform::Behaviour {
public:
    static constexpr float kSearchBound = 1000;  // platforms this far or farther are never found
    static constexpr float kStandHeight = 1;     // where a dropped worker lands
    // What a drop would do on a platform: nothing found, stay on its own, go back, merge, move.
    enum class Drop { None, Stay, Refuse, Merge, Take };
    struct DropPreview {
        int platform = -1;
        Drop drop = Drop::None;
    };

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

    // The platform a drop here and now lands on. Held by the finger (by its body): the platform of
    // the worker whose body is under the finger (a drop on a worker counts as on its platform),
    // else the one nearest the ground under the finger. Otherwise the one nearest the worker.
    int AimedPlatform() const;
    // What letting go now would do, with nothing changed (the scene lights the target with it).
    DropPreview PreviewDrop() const;
    // What a drop on that platform does.
    Drop Judge(int platform) const;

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
    static int NearestPlatform(platform::Vector3 here);
    // The platform whose worker this is, or -1.
    int OwnPlatform() const;
    bool Sight(platform::Ray* sight) const;
    int PlatformBehind(const platform::Ray& sight) const;

    platform::Tween moveTween_, rotateTween_;
    bool held_ = false;  // held by the player's finger since the last hold notification
};

}  // namespace Game::Scripts
