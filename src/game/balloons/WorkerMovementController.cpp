// Drops are judged against the nearest platform: locked or another level sends the worker back,
// the same level merges, a free one is taken. Every settled move recomputes and saves.
#include "game/balloons/WorkerMovementController.h"

#include <algorithm>

#include "game/balloons/PlatformManager.h"
#include "game/balloons/SpawnManager.h"
#include "game/balloons/WorkerMergeController.h"
#include "game/balloons/WorkerPicker.h"
#include "game/door/PoolManager.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

using platform::Vector3;

PlatformPositioner* WorkerMovementController::Platform(int index) {
    PlatformManager* grid = PlatformManager::Existing();
    return grid ? grid->At(index) : nullptr;
}

int WorkerMovementController::NearestPlatform(Vector3 here) {
    PlatformManager* grid = PlatformManager::Existing();
    if (!grid) return -1;
    float best = kSearchBound;
    int found = -1;
    for (size_t i = 0; i < grid->gridTransforms.size(); ++i) {
        platform::SceneObject* tr = grid->gridTransforms[i].platformTr.Get();
        if (!tr) continue;
        const float d = Vector3::Distance(tr->transform().position(), here);
        if (d < best) {  // strictly nearer: the first of equals stays
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

int WorkerMovementController::OwnPlatform() const {
    PlatformManager* grid = PlatformManager::Existing();
    const WorkerMergeController* mine = workerMergeController.Get();
    if (!grid || !mine) return -1;
    for (size_t i = 0; i < grid->gridTransforms.size(); ++i)
        if (grid->gridTransforms[i].platformWorkerMergeController.Get() == mine) return static_cast<int>(i);
    return -1;
}

bool WorkerMovementController::Sight(platform::Ray* sight) const {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return false;
    // The finger holds the worker by its body: the line of sight through the body is the finger's.
    const Vector3 eye = cam->transform().position();
    const Vector3 through = transform().position() + Vector3{0, WorkerPicker::kWorkerPickHeight, 0};
    if ((through - eye).SqrMagnitude() < 1e-8f) return false;
    *sight = platform::Ray{eye, (through - eye).Normalized()};
    return true;
}

int WorkerMovementController::PlatformBehind(const platform::Ray& sight) const {
    PlatformManager* grid = PlatformManager::Existing();
    if (!grid) return -1;
    const Vector3 up{0, WorkerPicker::kWorkerPickHeight, 0};
    float best = WorkerPicker::kWorkerRadius;
    int found = -1;
    const WorkerMergeController* mine = workerMergeController.Get();
    for (size_t i = 0; i < grid->gridTransforms.size(); ++i) {
        const PlatformPositioner& p = grid->gridTransforms[i];
        const WorkerMergeController* other = p.platformWorkerMergeController.Get();
        if (!p.isFull || !other || other == mine) continue;
        const float d = WorkerPicker::RayDistance(sight, other->transform().position() + up);
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

int WorkerMovementController::AimedPlatform() const {
    platform::Ray sight;
    // Only a worker in the player's hand aims; one placed by the game takes the nearest platform.
    if (!held_ || !Sight(&sight)) return NearestPlatform(transform().position());
    // On a worker's body: its platform. Else the platform nearest the ground under the finger.
    if (const int behind = PlatformBehind(sight); behind >= 0) return behind;
    if (sight.direction.y < -1e-4f) {
        const float t = (kStandHeight - sight.origin.y) / sight.direction.y;
        return NearestPlatform(sight.origin + sight.direction * t);
    }
    return NearestPlatform(transform().position());
}

WorkerMovementController::Drop WorkerMovementController::Judge(int index) const {
    const PlatformPositioner* p = Platform(index);
    if (!p) return Drop::None;
    if (p->isLocked) return Drop::Refuse;
    if (!p->isFull) return Drop::Take;
    const WorkerMergeController* mine = workerMergeController.Get();
    const WorkerMergeController* other = p->platformWorkerMergeController.Get();
    if (other == mine) return Drop::Stay;
    if (!mine || !other || other->mergeIndex != mine->mergeIndex || mine->mergeIndex >= mine->HighestLevel())
        return Drop::Refuse;
    return Drop::Merge;
}

WorkerMovementController::DropPreview WorkerMovementController::PreviewDrop() const {
    DropPreview preview;
    preview.platform = AimedPlatform();
    if (preview.platform < 0) preview.platform = choosenPlatform;  // nothing found: back to the last one
    preview.drop = Judge(preview.platform);
    return preview;
}

void WorkerMovementController::FindNearLocation(bool isSelect) {
    returnToPlace = false;
    // A drop aims past this worker's body at the worker behind it. A pick-up takes the platform that
    // holds this worker: one picked up on its way there can be nearer another platform, whose own
    // worker would drop out of the layout if this one took its place. A worker on no platform yet
    // takes the nearest.
    const int found = !isSelect            ? AimedPlatform()
                      : OwnPlatform() >= 0 ? OwnPlatform()
                                           : NearestPlatform(transform().position());
    if (found >= 0) choosenPlatform = found;
    held_ = false;
    WorkerMergeController* mine = workerMergeController.Get();
    if (PlatformPositioner* p = Platform(choosenPlatform)) {
        if (isSelect) {
            p->platformWorkerMergeController = mine;
            oldChoosenPlatform = choosenPlatform;
        } else {
            switch (Judge(choosenPlatform)) {
                case Drop::None:
                case Drop::Stay:  // dropped beside its own platform: it stays
                    break;
                case Drop::Refuse:
                    choosenGrid = currentTransform;
                    returnToPlace = true;
                    break;
                case Drop::Merge: {
                    WorkerMergeController* other = p->platformWorkerMergeController.Get();
                    mine->MergeUp();
                    other->sceneObject().SetActive(false);
                    // Nothing refers to a merged-away worker any more; kept inactive it would pile up
                    // over a long session (thousands of objects an hour).
                    world().Destroy(&other->sceneObject());
                    ConffetiBlast();
                    ChoosenGrid(choosenPlatform);
                    if (TutorialManager* tutorial = TutorialManager::Running();
                        tutorial && !tutorial->isMerge) {
                        tutorial->isMerge = true;
                        tutorial->MergeStop();
                        tutorial->SellHandOpen();
                    }
                    break;
                }
                case Drop::Take:
                    ChoosenGrid(choosenPlatform);
                    break;
            }
        }
    }
    if (SpawnManager* spawner = SpawnManager::Existing()) spawner->SpeedUp();
    if (ButtonsManager* shop = ButtonsManager::Existing()) shop->GroundCheck();
}

void WorkerMovementController::ChoosenGrid(int index) {
    if (PlatformPositioner* old = Platform(oldChoosenPlatform)) {
        old->platformWorkerMergeController = nullptr;
        old->isFull = false;
    }
    PlatformPositioner* p = Platform(index);
    if (!p) return;
    choosenGrid = p->platformTr;
    oldChoosenPlatform = index;
    p->platformWorkerMergeController = workerMergeController;
    p->isFull = true;
}

void WorkerMovementController::SelectTheWorker() {
    FindNearLocation(true);
    isFollow = false;
    dontLook = false;
    if (WorkerMergeController* merge = workerMergeController.Get()) merge->HoseActive(false);
    platform::Transform* tr = &transform();
    platform::Tweens::ShakeScale(*tr, 0.3f, 0.3f, 5, 90.f, true)
        .SetEase(platform::Ease::InOutBounce)
        .OnComplete([tr] {
            tr->SetLocalScale({1, 1, 1});
        });
    currentTransform = choosenGrid;
}

void WorkerMovementController::SelectUpdate() {
    held_ = true;
    FaceSpawner();
}

void WorkerMovementController::ConfigureToTheGround() {
    FindNearLocation(false);
    MoveToGrid();
    if (ButtonsManager* shop = ButtonsManager::Existing()) {
        auto* menu = VorletGame::Managers::MenuManager::Existing();
        UI::GamePanel* panel = menu ? menu->GamePanel() : nullptr;
        shop->OnControl(static_cast<float>(panel ? panel->moneyIndex : 0));
    }
}

void WorkerMovementController::MoveToGrid() {
    platform::SceneObject* grid = choosenGrid.Get();
    if (!grid) return;  // a worker with no place to go stays where it is
    const Vector3 to = grid->transform().position();
    moveTween_.Kill();
    rotateTween_.Kill();
    moveTween_ = platform::Tweens::Move(transform(), {to.x, kStandHeight, to.z}, 0.2f).OnComplete([this] {
        ConfigureIsDone();
    });
    rotateTween_ = platform::Tweens::Rotate(transform(), grid->transform().rotation(), 0.2f);
}

void WorkerMovementController::ConfigureIsDone() {
    PlatformPositioner* p = Platform(returnToPlace ? oldChoosenPlatform : choosenPlatform);
    WorkerMergeController* merge = workerMergeController.Get();
    TutorialManager* tutorial = TutorialManager::Running();
    if (p && p->isMergePlatform) {
        if (merge) merge->HoseActive(false);
        dontLook = true;
    } else {
        if (tutorial && !tutorial->isPlace) {
            tutorial->PlatformStop();
            tutorial->isPlace = true;
            tutorial->isSecondWorker = true;
        }
        if (merge) merge->HoseActive(true);
    }
    if (tutorial && !tutorial->isMerge) {
        if (tutorialIndex == 2) {
            tutorial->mergeTransformFinish = choosenGrid;
            tutorial->FirstMergeMovement();
        } else if (tutorialIndex == 1) {
            tutorial->mergeTransformStart = choosenGrid;
        }
    }
    if (ButtonsManager* shop = ButtonsManager::Existing()) shop->GroundCheck();
    if (SpawnManager* spawner = SpawnManager::Existing()) {
        spawner->MultiplierCountUpgraded();
        spawner->SaveWorkers();
    }
    if (platform::ParticleBurst* ps = psConfigure.Get()) {
        ps->Clear();
        ps->Play();
    }
    isFollow = true;
}

void WorkerMovementController::ConffetiBlast() { PoolManager::BurstConfettiAt(transform()); }

void WorkerMovementController::OnFirstFrame() {
    if (TutorialManager* tutorial = TutorialManager::Running()) {
        tutorialIndex = ++tutorial->tutorialIndex;
        if (tutorialIndex == 1) tutorial->PlatformHandMovement();
    }
    FindNearLocation(false);
    MoveToGrid();
}

void WorkerMovementController::FaceSpawner() {
    SpawnManager* spawner = SpawnManager::Existing();
    if (!spawner) return;
    Vector3 d = spawner->transform().position() - transform().position();
    d.y = 0;
    if (d.SqrMagnitude() < 1e-8f) return;
    transform().SetRotationIfChanged(platform::Quaternion::LookRotation(d.Normalized()));
}

void WorkerMovementController::OnFrame() {
    if (!isFollow) return;
    platform::SceneObject* grid = choosenGrid.Get();
    if (!grid) return;
    if (dontLook) {
        // Each angle the short way round, so that a rounding just below 360 does not tip it over.
        const float f = std::min(1.f, 10.f * platform::Time::deltaTime());
        const Vector3 e = transform().eulerAngles();
        const Vector3 rest{0, 145, 0};
        transform().SetRotationIfChanged(
            platform::Quaternion::Euler(e.x + platform::Mathf::DeltaAngle(e.x, rest.x) * f,
                                        e.y + platform::Mathf::DeltaAngle(e.y, rest.y) * f,
                                        e.z + platform::Mathf::DeltaAngle(e.z, rest.z) * f));
        return;
    }
    // Re-asserted every frame; a worker standing on its platform has many parts to leave untouched.
    const Vector3 to = grid->transform().position();
    const Vector3 here = transform().position();
    transform().SetPositionIfChanged({to.x, here.y, to.z});
    FaceSpawner();
}

}  // namespace Game::Scripts
