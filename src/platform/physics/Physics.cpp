// Static queries forwarded to the current world's PhysicsWorld.
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {
// Finds the PhysicsWorld of the current world for the static queries, giving null when there is no
// world or no such system. The queries turn that null into a plain miss, so callers need no check
// of their own.
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? w->FindSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& out, bool hitTriggers) {
    // Reset before the lookup, so a miss never leaves an earlier hit in out.
    out = RaycastHit{};
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, out, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& out,
                      bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, out, hitTriggers);
}

int Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                           bool hitTriggers) {
    // Results replace the vector's contents, even when there is no world to query.
    out.clear();
    PhysicsWorld* p = Current();
    return p ? p->OverlapSphere(center, radius, layerMask, out, hitTriggers) : 0;
}

PhysicsSettings* Physics::Settings() {
    World* w = World::Current();
    // Uses System and not FindSystem, so settings can be changed before anything else has needed
    // physics.
    return w ? &w->System<PhysicsWorld>().settings() : nullptr;
}

}  // namespace platform
