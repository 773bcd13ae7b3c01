// Burst emission from platform::Random (seeded runs replay) and a cheap Euler integration.
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// A unit vector within `angle` degrees of +Y, uniform over the cap of the sphere.
Vector3 InCone(float angle) {
    float cosMax = std::cos(std::clamp(angle, 0.f, 180.f) * Mathf::Deg2Rad);
    // Equal height bands of a sphere have equal area, so a uniform height gives a uniform
    // direction. An angle of 60 draws from 0.5 to 1, and 180 covers the whole sphere.
    float z = Random::Range(cosMax, 1.f);
    float phi = Random::Range(0.f, 2 * Mathf::PI);
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}

// Draws from the cube until a point falls in the ball; after 16 misses it settles for the centre.
Vector3 InBall() {
    for (int i = 0; i < 16; ++i) {
        Vector3 p{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        if (p.SqrMagnitude() <= 1) return p;
    }
    return {};
}

}  // namespace

void ParticleBurst::Play() {
    // Room for every burst that can be alive at once, reserved up front.
    size_t bursts = 1;
    // A lifetime of 2 with an interval of 0.5 gives 4 + 1 = 5 bursts, or 200 slots at 40 each.
    if (loop && loopInterval > 0) bursts = static_cast<size_t>(std::ceil(lifetimeMax / loopInterval)) + 1;
    size_t need = count_ + static_cast<size_t>(std::max(emitCount, 0)) * bursts;
    if (pool_.size() < need) pool_.resize(need);
    emitting_ = loop;
    sinceBurst_ = 0;
    Emit();
}

void ParticleBurst::Stop() { emitting_ = false; }

void ParticleBurst::Clear() { count_ = 0; }

void ParticleBurst::Emit() {
    const Transform& t = transform();
    Vector3 origin = t.position();
    // Turns +Y onto direction, then into world space. Particles live in world space, so later
    // moves of the object don't carry them.
    Quaternion axis = t.rotation() * Quaternion::FromToRotation(Vector3::Up(), direction.Normalized());
    for (int i = 0; i < emitCount; ++i) {
        // Growth must come before the reference below is taken, as resizing can move the storage.
        if (count_ >= pool_.size()) pool_.resize(pool_.size() + static_cast<size_t>(emitCount));
        Particle& p = pool_[count_++];
        p.position = origin + InBall() * emitRadius;
        p.velocity = axis * InCone(spreadAngle) * Random::Range(startSpeedMin, startSpeedMax);
        p.rotation = Quaternion::Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f),
                                       Random::Range(0.f, 360.f));
        p.spinAxis = InCone(180).Normalized();
        p.spinSpeed = Random::Range(-spinSpeedMax, spinSpeedMax);
        // Slots are reused, so this makes OnFrame rebuild the step for the new axis and speed.
        p.spinStepDt = 0;
        p.size = Random::Range(startSizeMin, startSizeMax);
        p.age = 0;
        p.lifetime = std::max(0.01f, Random::Range(lifetimeMin, lifetimeMax));
        p.color = colors.empty() ? Color::White()
                                 : colors[static_cast<size_t>(Random::Range(0, int(colors.size())))];
    }
}

float ParticleBurst::CurrentSize(const Particle& p) const {
    if (!shrinkAtEnd) return p.size;
    // At five sixths of its life, left is 1/6 and the size is halved.
    float left = 1 - p.age / p.lifetime;
    return p.size * std::min(1.f, left * 3);
}

void ParticleBurst::OnFrame() {
    const TimeState& time = world().time();
    float dt = useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    if (dt <= 0) return;
    if (emitting_ && loopInterval > 0) {
        sinceBurst_ += dt;
        // A long frame emits every burst it covers: 1.2 at an interval of 0.5 gives two and
        // carries 0.2 over.
        while (sinceBurst_ >= loopInterval) {
            sinceBurst_ -= loopInterval;
            Emit();
        }
    }
    // Stays above 0 and at most 1 however long the frame, so drag can't reverse a velocity.
    float keep = 1.f / (1.f + std::max(drag, 0.f) * dt);
    for (size_t i = 0; i < count_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i is not advanced, so the particle moved into this slot is still updated this frame.
            p = pool_[--count_];  // swap-remove: order changes, but the same way every run
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        if (p.spinStepDt != dt) {
            p.spinStep = Quaternion::AngleAxis(p.spinSpeed * dt, p.spinAxis);
            p.spinStepDt = dt;
        }
        p.rotation = (p.spinStep * p.rotation).Normalized();
        ++i;
    }
}

void ParticleBurst::OnActivate() {
    system_ = &world().System<RenderSystem>();
    system_->Track(this, true);
    // Runs on each activation, adding to particles still alive.
    if (playOnActivate) Play();
}

void ParticleBurst::OnDeactivate() {
    if (system_) system_->Track(this, false);
    system_ = nullptr;
}

ParticleBurst::~ParticleBurst() {
    if (system_) system_->Track(this, false);
}

}  // namespace platform
