// Subscribes two frames after activation, when the hub is surely in place.
#include "game/balloons/WorkerPlatformsParticleController.h"

#include "game/frame/CurrentLevelManager.h"
#include "platform/render/Camera.h"

namespace Game::Scripts {

void WorkerPlatformsParticleController::OnFirstFrame() {
    // Looked up once and kept as a Ref; if there is no main camera at this moment, OnFrame leaves
    // the marker alone.
    if (platform::Camera* cam = platform::Camera::main()) cameraMain = &cam->sceneObject();
}

void WorkerPlatformsParticleController::OnActivate() { StartRoutine(SubscribeLater()); }

platform::Routine WorkerPlatformsParticleController::SubscribeLater() {
    co_await platform::NextFrame();
    co_await platform::NextFrame();
    CurrentLevelManager::Instance()->OnSpeedUpPowerIsActiveAction.Subscribe(
        this, &WorkerPlatformsParticleController::OnSpeedUpPowerIsActive);
}

void WorkerPlatformsParticleController::OnDeactivate() {
    // Existing may give null, for instance when the hub goes first at shutdown; then there is
    // nothing left to unsubscribe from.
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnSpeedUpPowerIsActiveAction.Unsubscribe(
            this, &WorkerPlatformsParticleController::OnSpeedUpPowerIsActive);
}

void WorkerPlatformsParticleController::OnFrame() {
    platform::SceneObject* marker = lookAtObject.Get();
    platform::SceneObject* cam = cameraMain.Get();
    // Either object may be unset or already destroyed, so both are resolved afresh each frame.
    if (!marker || !cam) return;
    // Only the camera's heading counts (a look-at first would be overwritten); unchanged most frames.
    marker->transform().SetRotationIfChanged(
        platform::Quaternion::Euler(0, cam->transform().eulerAngles().y, 0));
}

void WorkerPlatformsParticleController::OnSpeedUpPowerIsActive(bool isActive) {
    // A locked platform ignores the event. LockedUp only sets the flag, so a platform unlocked
    // while the power-up runs starts to sparkle at the next raise with true.
    if (!isNotlocket) return;
    for (auto& ref : psLevelUp)
        if (platform::ParticleBurst* ps = ref.Get()) {
            if (isActive) {
                // Clearing first removes particles left from an earlier run, so the burst starts
                // afresh.
                ps->Clear();
                ps->Play();
            } else {
                ps->Stop();
            }
        }
}

}  // namespace Game::Scripts
