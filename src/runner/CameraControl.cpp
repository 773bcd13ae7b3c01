/*
 * Applies the follower camera's offset on the first frame and later brings cameras on screen
 * through their priority. Every switch made here goes through UpdateCamera, which stores the type
 * that GetActiveCamera reads and raises one shared counter.
 */
#include "runner/CameraControl.h"

#include "levels/SaveData.h"
#include "platform/services/VirtualCamera.h"

namespace Game::Scripts::Play {

void CameraControl::OnFirstFrame() { ApplySavedOffset(); }

void CameraControl::ApplySavedOffset() {
    platform::VirtualCamera* camera = followerCamera.Get();
    if (!camera) return;
    // The start offset is the one the scene gave the camera: a zero one would put the camera
    // inside the player.
    if (_startOffset.SqrMagnitude() < 1e-10f) _startOffset = camera->GetTransposer().followOffset;
    platform::Vector3 saved = SaveData::Instance()->GetCameraOffset(camera->sceneObject().name());
    // A squared length below 1e-10, so a length under 0.00001, counts as nothing saved: a saved
    // zero offset gives back the scene's.
    camera->GetTransposer().followOffset = saved.SqrMagnitude() < 1e-10f ? _startOffset : saved;
}

platform::VirtualCamera* CameraControl::GetActiveCamera() const {
    return type == Type::Follower ? followerCamera.Get() : nullptr;
}

void CameraControl::UpdateCamera(Type newType) {
    type = newType;
    // Grows on every switch, so the camera chosen last outranks its earlier values: 11 for the
    // first, 12 for the second.
    ++_priority;
    if (newType == Type::Follower)
        if (platform::VirtualCamera* camera = followerCamera.Get()) camera->priority = _priority;
}

platform::Routine CameraControl::CinematicTransition(std::vector<Type> types) {
    if (types.empty()) co_return;
    UpdateCamera(types[0]);
    for (size_t i = 1; i < types.size(); ++i) {
        co_await platform::WaitSeconds(static_cast<float>(i));
        UpdateCamera(types[i]);
    }
}

}  // namespace Game::Scripts::Play
