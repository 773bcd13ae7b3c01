// A balloon bursting on the door reads as a burst: shreds of its own colour fly wide, past the
// instruction line under the door, and a white flash and a ring open where it was. Scene content of
// the flying balloon; the balloon's Pop starts it by hiding the look that was shown.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {
class MeshRenderer;
class ParticleBurst;
}  // namespace platform

namespace Game::Scripts {
class Baloon;
}

namespace scenes {

// On the flash object (inactive until the pop): the flash swells and fades, the ring opens wider
// and fades a little later; then it switches itself off.
class PopFlash : public platform::Behaviour {
public:
    platform::Ref<platform::MeshRenderer> flash, ring;
    float flashSeconds = 0.14f, ringSeconds = 0.3f;
    // Diameters in the head's own units, so a bigger balloon bursts bigger (its look is 0.3 across).
    float flashFrom = 0.3f, flashTo = 0.6f;
    float ringFrom = 0.35f, ringTo = 1.f;

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    void Show(float t);
    float age_ = 0;
};

// On each of the balloon's looks: at the pop, the look that was shown gives the shreds its colour
// and starts the flash.
class BalloonPop : public platform::Behaviour {
public:
    platform::Ref<Game::Scripts::Baloon> baloon;
    platform::Ref<platform::MeshRenderer> look;  // this look; only the one shown is asked
    platform::Ref<platform::ParticleBurst> burst;
    platform::Ref<platform::SceneObject> flash;  // carries a PopFlash
    platform::Color color;

protected:
    void OnDeactivate() override;
};

// Builds the flash at the burst's place and puts a BalloonPop on each of the balloon's looks.
void AddPopFlash(platform::SceneObject& at, Game::Scripts::Baloon& baloon, platform::ParticleBurst& burst);

}  // namespace scenes
