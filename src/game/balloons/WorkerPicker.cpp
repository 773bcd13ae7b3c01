// Picking workers and lock overlays under the finger; see WorkerPicker.h.
#include "game/balloons/WorkerPicker.h"

#include "game/balloons/WorkerMovementController.h"
#include "game/balloons/WorkerPlatformController.h"
#include "platform/core/World.h"

namespace Game::Scripts {

using namespace platform;

// Projects p onto the normalized ray and measures from the foot of that perpendicular. From origin
// (0,0,0) along (0,0,2), p (3,0,4) gives along 4, foot (0,0,4) and distance 3.
float WorkerPicker::RayDistance(const Ray& ray, Vector3 p) {
    const Vector3 d = ray.direction.Normalized();
    const float along = Vector3::Dot(p - ray.origin, d);
    // Far larger than either pick radius, so a point behind the origin fails the comparisons in
    // Pick.
    if (along < 0) return 1e9f;
    return Vector3::Distance(ray.origin + d * along, p);
}

SceneObject* WorkerPicker::Pick(World& world, const Ray& ray) {
    SceneObject* best = nullptr;
    // Starting at the radius makes one variable both the limit and the best so far; the test is
    // strict, so a worker at exactly 0.9 is not picked.
    float bestDistance = kWorkerRadius;
    // Kept between picks (main thread only), so that a tap allocates nothing.
    static std::vector<WorkerMovementController*> workers;
    static std::vector<WorkerPlatformController*> overlays;
    world.FindObjectsOfType(workers);
    for (WorkerMovementController* w : workers) {
        const float d = RayDistance(ray, w->transform().position() + Vector3{0, kWorkerPickHeight, 0});
        if (d < bestDistance) {
            bestDistance = d;
            best = &w->sceneObject();
        }
    }
    // A worker in reach wins even when an overlay lies closer to the ray.
    if (best) return best;
    WorkerPlatformController* tapped = nullptr;
    float tapDistance = kOverlayRadius;
    world.FindObjectsOfType(overlays);
    for (WorkerPlatformController* overlay : overlays) {
        for (float h : {kPadlockHeight, kPriceTagHeight}) {
            const float d = RayDistance(ray, overlay->transform().position() + Vector3{0, h, 0});
            if (d < tapDistance) {
                tapDistance = d;
                tapped = overlay;
            }
        }
    }
    if (tapped) tapped->OpenThePlatform();
    return nullptr;
}

}  // namespace Game::Scripts
