// Static physics queries on the current world (World::Current()), for code that holds no world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class PhysicsSettings;

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    // False (and no hit) when there is no current world or nothing to hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& out, bool hitTriggers = false);
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& out,
                        bool hitTriggers = false);
    static int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                             bool hitTriggers = false);
    // The current world's settings (its physics system is made if needed); null without a world.
    static PhysicsSettings* Settings();
};

}  // namespace platform
