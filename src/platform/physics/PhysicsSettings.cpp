// Gravity and the layer collision matrix of one world.
#include "platform/physics/PhysicsSettings.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {
// Keeps one world's gravity, solver iterations and layer masks, and raises version_ when a setter
// really changes something. PhysicsWorld compares that number with the one it last applied, so a
// change that skipped the increment would not reach the simulation.
bool ValidLayer(int l) { return l >= 0 && l < PhysicsSettings::kLayerCount; }
}  // namespace

PhysicsSettings::PhysicsSettings() {
    for (uint32_t& m : masks_) m = 0xFFFFFFFFu;
}

void PhysicsSettings::SetGravity(Vector3 g) {
    if (g == gravity_) return;
    gravity_ = g;
    ++version_;
}

void PhysicsSettings::SetSolverIterations(int n) {
    // Clamped before the comparison, so 300 when 255 is already set counts as no change.
    n = n < 1 ? 1 : (n > 255 ? 255 : n);
    if (n == solverIterations_) return;
    solverIterations_ = n;
    ++version_;
}

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    const uint32_t beforeA = masks_[a], beforeB = masks_[b];
    if (ignore) {
        // Both sides change together to keep the matrix symmetric: for layers 3 and 5, masks_[3]
        // loses bit 5 (0x20) and masks_[5] loses bit 3 (0x08).
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
    if (masks_[a] != beforeA || masks_[b] != beforeB) ++version_;
}

bool PhysicsSettings::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (masks_[a] & (1u << b)) == 0;
}

// An invalid layer gets an empty mask, so it collides with nothing.
uint32_t PhysicsSettings::CollisionMask(int layer) const { return ValidLayer(layer) ? masks_[layer] : 0u; }

}  // namespace platform
