// CPU particles for confetti and sparkles: Play emits a burst (again every loopInterval when
// looping) that flies out in a cone, falls with gravity and fades. Simulated in the frame tick on
// preallocated storage, so it runs headless too; drawn as instanced quads or cubes.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class RenderSystem;

enum class ParticleShape { Quad, Cube };

struct Particle {
    Vector3 position, velocity;
    Quaternion rotation;
    Vector3 spinAxis{0, 1, 0};
    float spinSpeed = 0;  // degrees per second
    // The turn of one frame, kept while frames keep their length (a sine and a cosine each).
    Quaternion spinStep;
    float spinStepDt = 0;  // 0: not worked out yet
    float size = 0.1f, age = 0, lifetime = 1;
    Color color;
};

class ParticleBurst : public Behaviour {
public:
    int emitCount = 40;
    float lifetimeMin = 1.2f, lifetimeMax = 2.f;
    float startSpeedMin = 3, startSpeedMax = 6;
    Vector3 direction{0, 1, 0};  // local space; the cone's axis
    float spreadAngle = 35;      // half-angle of the cone, degrees
    float emitRadius = 0;        // particles start anywhere in a ball of this radius
    Vector3 gravity{0, -9.81f, 0};
    float drag = 0.8f;  // velocity lost per second, as a fraction
    float startSizeMin = 0.08f, startSizeMax = 0.14f;
    float spinSpeedMax = 540;  // degrees per second
    PooledVector<Color> colors{Color::White()};
    ParticleShape shape = ParticleShape::Quad;
    bool shrinkAtEnd = true;  // sizes ease to 0 over the last third of a life
    bool loop = false;
    float loopInterval = 0.5f;
    bool playOnActivate = false;
    bool useUnscaledTime = false;

    void Play();
    // Stops emitting; particles in flight finish their lives.
    void Stop();
    // Removes every particle now.
    void Clear();
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || count_ > 0; }
    bool isEmitting() const { return emitting_; }
    int aliveCount() const { return static_cast<int>(count_); }
    const Particle* particles() const { return pool_.data(); }
    // A particle's drawn size now (after shrinking).
    float CurrentSize(const Particle& p) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    ~ParticleBurst() override;

private:
    void Emit();
    PooledVector<Particle> pool_;
    size_t count_ = 0;
    bool emitting_ = false;
    float sinceBurst_ = 0;
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
