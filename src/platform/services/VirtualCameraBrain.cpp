/*
 * Each late frame, asks CameraSystem for the live camera, updates it and writes its pose, blended
 * if need be, to this object. A change of camera sets up the blend state first, and the same frame
 * already uses it.
 */
#include "platform/services/VirtualCameraBrain.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/services/CameraSystem.h"

namespace platform {

VirtualCamera* VirtualCameraBrain::ActiveVirtualCamera() const { return active_.Get(); }

void VirtualCameraBrain::OnLateFrame() {
    VirtualCamera* live = world().System<CameraSystem>().LiveCamera();
    // With no live camera the object keeps its last pose and a running blend waits.
    if (!live) return;
    const float dt = world().time().deltaTime;
    if (active_.Get() != live) {
        // A camera that takes over starts from its own target, not from the old camera's pose.
        live->SnapToTarget();
        // Read before active_ is overwritten below; it becomes the outgoing camera.
        VirtualCamera* old = active_.Get();
        if (hasLast_ && blendTime > 0) {
            from_ = last_;
            outgoing_ = blending_ ? nullptr : old;  // mid-blend: from the blended pose
            blending_ = true;
            elapsed_ = 0;
        } else {
            blending_ = false;
            outgoing_ = nullptr;
        }
        active_ = live;
    }
    VirtualCamera::State s = live->UpdateState(dt);
    if (blending_) {
        VirtualCamera::State a = from_;
        // If the outgoing camera is gone or inactive, from_ stands in, fixed at the pose where the
        // blend began.
        if (VirtualCamera* out = outgoing_.Get(); out && out->isActiveAndEnabled()) a = out->UpdateState(dt);
        elapsed_ += dt;
        const float t = std::clamp(elapsed_ / blendTime, 0.f, 1.f);
        // Smoothstep: a quarter of the way through, t = 0.25 gives a weight of about 0.16.
        const float w = t * t * (3.f - 2.f * t);
        s.position = Vector3::LerpUnclamped(a.position, s.position, w);
        s.rotation = Quaternion::Slerp(a.rotation, s.rotation, w);
        if (t >= 1.f) {
            blending_ = false;
            outgoing_ = nullptr;
        }
    }
    // Stores the blended result, not the live camera's own pose, so a change mid-blend continues
    // from what was shown.
    last_ = s;
    hasLast_ = true;
    transform().SetPositionAndRotation(s.position, s.rotation);
}

}  // namespace platform
