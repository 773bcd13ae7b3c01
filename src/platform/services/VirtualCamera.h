// A virtual camera: where the real camera should stand and look. The live one with the highest
// priority drives the real camera each late frame (VirtualCameraBrain); CameraSystem keeps the list.
#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class VirtualCamera : public Behaviour {
public:
    // The part that holds the follow offset: with a follow target the camera stands at the
    // target's position plus followOffset (world axes); damping is the seconds it takes to close
    // about two thirds of a gap (0: rigid).
    struct Transposer {
        Vector3 followOffset{0, 0, -10};
        float damping = 0;
    };
    // Hand-held shake added to the output only: smooth noise, amplitudeGain times the profile's
    // world units, frequencyGain times the profile's wobbles per second. The noise advances by game time
    // times the frequency gain, so a paused game holds still and a changing gain never jumps. seed 0 draws
    // one from the world's generator at creation, so a seeded run replays. The profile says what a gain of 1
    // means: world units of shake and wobbles per second.
    struct Noise {
        float amplitudeGain = 0;
        float frequencyGain = 1;
        uint32_t seed = 0;
        float profileAmplitude = 1;
        float profileFrequency = 1;
    };
    struct State {
        Vector3 position;
        Quaternion rotation;
    };

    int priority = 10;
    Ref<SceneObject> follow;  // none: the camera stays where its own object is
    Ref<SceneObject> lookAt;  // none: the camera keeps its own object's rotation
    Transposer transposer;
    Noise noise;

    Transposer& GetTransposer() { return transposer; }

    // Moves this object to where the camera should be after dt game seconds and returns that
    // pose with the shake added (the shake never moves this object).
    State UpdateState(float dt);
    // Forgets the damped position, so the next update lands on the target at once.
    void SnapToTarget() { hasPrevious_ = false; }

    // Smooth noise in -1..1 along x for a seed: 0 at whole numbers, continuous in between.
    static float SmoothNoise(uint32_t seed, double x);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Vector3 previous_;
    bool hasPrevious_ = false;
    double noisePhase_ = 0;
};

}  // namespace platform
