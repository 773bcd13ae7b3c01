// What a press on the playfield picks: the worker nearest the finger's ray, else the lock overlay
// under it, which is then opened (its tap). Uses the world's workers and overlays; no physics.
#pragma once

#include "platform/math/Ray.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace Game::Scripts {

class WorkerPicker {
public:
    // A worker is picked within this distance of the ray from a point this high above its feet.
    static constexpr float kWorkerRadius = 0.9f;
    static constexpr float kWorkerPickHeight = 0.8f;
    // A lock overlay is tapped within this distance of its padlock or its price tag.
    static constexpr float kOverlayRadius = 1.f;
    static constexpr float kPadlockHeight = 0.6f;
    static constexpr float kPriceTagHeight = 1.35f;

    // The worker to carry, or none; a press on no worker but on a locked platform opens it.
    static platform::SceneObject* Pick(platform::World& world, const platform::Ray& ray);

    // Distance from the ray to p; points behind the ray's origin are out of reach.
    static float RayDistance(const platform::Ray& ray, platform::Vector3 p);
};

}  // namespace Game::Scripts
