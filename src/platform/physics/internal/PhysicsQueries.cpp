// Queries: ray casts and sphere overlaps against the current simulation.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace platform {
using namespace bullet;

namespace {

// Keeps the nearest hit along with its compound child index, which ColliderOf needs to tell apart
// the colliders of one body.
struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t layerMask = 0;
    bool hitTriggers = false;
    int child = -1;
    btVector3 normal{0, 0, 0};

    // Tests only the caller's layer mask, not the object's own collision mask, so a layer that
    // collides with nothing can still be hit. Objects without contact response are the triggers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Returning the closest fraction so far lets Bullet skip whatever lies farther along the
        // ray.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A plain shape supplies no shape info; for a compound, the triangle index carries the
        // child index.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Collects the object and child index of each contact with the probe. One collider may be recorded
// several times, and OverlapSphere removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t layerMask = 0;
    bool hitTriggers = false;
    std::vector<std::pair<const btCollisionObject*, int>>* found = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && (hitTriggers || o->hasContactResponse());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are near but still apart; a positive distance is such a
        // gap.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the other side is the one recorded.
        if (w0->getCollisionObject() == probe)
            found->emplace_back(w1->getCollisionObject(), index1);
        else
            found->emplace_back(w0->getCollisionObject(), index0);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& out, bool hitTriggers) {
    out = RaycastHit{};
    Impl& m = *impl_;
    // Applies pending registrations and shape changes first, so the query sees them.
    m.Sync();
    const Vector3 d = direction.Normalized();
    // The clamp keeps an infinite distance from producing an unusable end point.
    const float length = std::min(maxDistance, kMaxRayLength);
    // Written as a negation so that a NaN length is refused together with zero and negative ones.
    if (d == Vector3::Zero() || !(length > 0.f)) return false;
    const btVector3 from = Bt(origin), to = Bt(origin + d * length);
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    // The step leaves the bounds of bodies on layers that collide with nothing where they were, so
    // they must be refreshed before the broad phase is searched.
    m.dynamics.RefreshUntouchable(layerMask);
    m.dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const int slot = m.ColliderOf(cb.m_collisionObject, cb.child);
    if (slot < 0 || !m.C(slot).collider) return false;
    out.collider = m.C(slot).collider;
    out.rigidbody = m.BodyOfCollider(slot);
    // The fraction is relative to the clamped length: 0.25 of a 40 unit ray is 10.
    out.distance = cb.m_closestHitFraction * length;
    out.point = origin + d * out.distance;
    out.normal = Vec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& out,
                           bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, out, hitTriggers);
}

// Fills out with each touched collider once and returns the count; a radius that is zero, negative
// or NaN gives an empty list.
int PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                bool hitTriggers) {
    out.clear();
    Impl& m = *impl_;
    m.Sync();
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it can live on the stack for this one test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Offset(center));
    // The scratch lists belong to the world and keep their memory between calls, so they are
    // emptied before use.
    m.scratchHits.clear();
    OverlapCallback cb;
    cb.probe = &probe;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.found = &m.scratchHits;
    m.dynamics.RefreshUntouchable(layerMask);
    m.dynamics.contactTest(&probe, cb);
    auto& slots = m.scratchSlots;
    slots.clear();
    for (auto& [o, child] : m.scratchHits)
        if (const int s = m.ColliderOf(o, child); s >= 0) slots.push_back(s);
    // Sorting puts equal slots side by side for unique: 7, 3, 7 becomes 3, 7. Results therefore
    // come in slot order, not by distance.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (int s : slots)
        if (Collider* c = m.C(s).collider) out.push_back(c);
    return static_cast<int>(out.size());
}

}  // namespace platform
