// The per-world physics project settings: gravity, solver iterations and the 32x32 layer
// collision matrix.
// Read by PhysicsWorld at the start of each step, so changes apply from the next step.
#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"

namespace platform {

class PhysicsSettings {
public:
    static constexpr int kLayerCount = 32;

    PhysicsSettings();

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    // Constraint solver passes per step: fewer is cheaper and softer (joints stretch, stacks sag).
    int solverIterations() const { return solverIterations_; }
    void SetSolverIterations(int n);

    // The matrix is kept symmetric: Bullet only pairs two objects when both masks accept.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Layers that `layer` collides with, one bit per layer.
    uint32_t CollisionMask(int layer) const;

    // Bumped on each change.
    uint32_t version() const { return version_; }

private:
    Vector3 gravity_{0, -9.81f, 0};
    int solverIterations_ = 10;
    uint32_t masks_[kLayerCount];
    uint32_t version_ = 0;
};

}  // namespace platform
