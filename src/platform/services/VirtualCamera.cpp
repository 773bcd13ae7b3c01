/*
 * Works out a camera pose for each UpdateState call: position from the follow target, rotation
 * from the look-at target, then shake from a running noise phase. The unshaken pose goes to the
 * object's own transform and its position into previous_, where the next call's damping starts;
 * the shaken one is only returned. Activation registers the camera with CameraSystem and drops the
 * damped position, so a reactivated camera does not glide in from an old place.
 */
#include "platform/services/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/services/CameraSystem.h"

namespace platform {
namespace {

// A gradient in -1..1 for a lattice point, from a small integer hash.
float Gradient(uint32_t seed, int64_t i) {
    uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) << 17);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    // The shift leaves 24 bits, so dividing by 2^23 gives 0 to just under 2, and the result stays
    // below 1.
    return static_cast<float>(h >> 40) / static_cast<float>(1u << 23) - 1.f;
}

}  // namespace

float VirtualCamera::SmoothNoise(uint32_t seed, double x) {
    const double cell = std::floor(x);
    const auto i = static_cast<int64_t>(cell);
    const auto f = static_cast<float>(x - cell);
    const float a = Gradient(seed, i) * f, b = Gradient(seed, i + 1) * (f - 1.f);
    // The fade is flat at both ends, so cells join without a kink. At f = 0.5 it is 0.5: gradients
    // 1 and -1 give a = b = 0.5, doubled to 1.
    const float fade = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
    // 1-D gradient noise peaks near 0.5; doubled to use the whole -1..1.
    return std::clamp(2.f * (a + (b - a) * fade), -1.f, 1.f);
}

void VirtualCamera::OnCreate() {
    // The low bit keeps a drawn seed from being 0, which means none was chosen.
    if (noise.seed == 0) noise.seed = static_cast<uint32_t>(Random::NextU64() | 1u);
}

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
            // Exponential, so two half steps close the same share of a gap as one whole step. With
            // damping 1 and dt 0.1, t is about 0.095.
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
        // Targets closer than about 0.00001 units give no usable direction, so the object's
        // rotation stays.
        if (forward.SqrMagnitude() > 1e-10f) rotation = Quaternion::LookRotation(forward);
    }
    own.SetPositionAndRotation(position, rotation);

    State out{position, rotation};
    noisePhase_ += static_cast<double>(std::max(dt, 0.f)) * noise.frequencyGain * noise.profileFrequency;
    if (noise.amplitudeGain != 0) {
        // Two axes of one seed, far apart along the noise so they do not move together.
        Vector3 shake = (rotation * Vector3::Right()) * SmoothNoise(noise.seed, noisePhase_) +
                        (rotation * Vector3::Up()) * SmoothNoise(noise.seed, noisePhase_ + 1000.5);
        out.position += shake * (noise.amplitudeGain * noise.profileAmplitude);
    }
    return out;
}

}  // namespace platform
