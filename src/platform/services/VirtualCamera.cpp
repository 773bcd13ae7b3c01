#include "platform/services/VirtualCamera.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/services/CameraSystem.h"

namespace platform {
namespace {

// A smooth, repeatable wobble in -1..1 made of three detuned sines.
float Wobble(double t, float seed) {
    constexpr double kTau = 6.283185307179586;
    return static_cast<float>(0.5 * std::sin(t * kTau + seed) + 0.3 * std::sin(t * 2.31 * kTau + 2.1 * seed) +
                              0.2 * std::sin(t * 4.73 * kTau + 3.7 * seed));
}

}  // namespace

void VirtualCamera::OnActivate() {
    hasPrevious_ = false;
    world().System<CameraSystem>().Add(this);
}

void VirtualCamera::OnDeactivate() { world().System<CameraSystem>().Remove(this); }

VirtualCamera::State VirtualCamera::UpdateState(float dt) {
    Transform& own = transform();
    Vector3 position = own.position();
    if (SceneObject* target = follow.Get()) {
        Vector3 wanted = target->transform().position() + transposer.followOffset;
        if (hasPrevious_ && transposer.damping > 0) {
            float t = 1.f - std::exp(-std::max(dt, 0.f) / transposer.damping);
            position = Vector3::LerpUnclamped(previous_, wanted, t);
        } else {
            position = wanted;
        }
    }
    previous_ = position;
    hasPrevious_ = true;
    Quaternion rotation = own.rotation();
    if (SceneObject* aim = lookAt.Get()) {
        Vector3 forward = aim->transform().position() - position;
        if (forward.SqrMagnitude() > 1e-10f) rotation = Quaternion::LookRotation(forward);
    }
    own.SetPositionAndRotation(position, rotation);

    State out{position, rotation};
    if (noise.amplitudeGain != 0) {
        double t = world().time().time * noise.frequencyGain;
        Vector3 shake =
            (rotation * Vector3::Right()) * Wobble(t, 0.7f) + (rotation * Vector3::Up()) * Wobble(t, 1.9f);
        out.position += shake * noise.amplitudeGain;
    }
    return out;
}

}  // namespace platform
