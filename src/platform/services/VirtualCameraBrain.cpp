#include "platform/services/VirtualCameraBrain.h"

#include "platform/core/World.h"
#include "platform/services/CameraSystem.h"
#include "platform/services/VirtualCamera.h"

namespace platform {

VirtualCamera* VirtualCameraBrain::ActiveVirtualCamera() const { return active_.Get(); }

void VirtualCameraBrain::OnLateFrame() {
    VirtualCamera* live = world().System<CameraSystem>().LiveCamera();
    if (!live) return;
    // A cut: a camera that takes over starts from its own target, not from the old camera's pose.
    if (active_.Get() != live) live->SnapToTarget();
    active_ = live;
    VirtualCamera::State s = live->UpdateState(world().time().deltaTime);
    transform().SetPositionAndRotation(s.position, s.rotation);
}

}  // namespace platform
