// The physics world: the Bullet world's life, structural changes, settings and the fixed step.
// Bodies, joints, contact reports and queries each have their own file in internal/, beside the record.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/internal/BulletHeap.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace platform {
using namespace bullet;

// Before any world is made, so that Bullet's memory comes from its free lists from the start.
[[maybe_unused]] static const bool kBulletHeap = BulletHeap::Install();

PhysicsWorld::Impl::Impl(World& w, PhysicsSettings& s) : world(w), settings(s) {
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dynamics.setGravity(Bt(settings.gravity()));
    dynamics.getSolverInfo().m_numIterations = settings.solverIterations();
    appliedVersion = settings.version();
    appliedGravity = settings.gravity();
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) appliedMasks[l] = settings.CollisionMask(l);
    // Determinism: one thread, one fixed step, no random solver order.
    dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Bounds of sleeping and static objects only change when the wrapper moves them, and it
    // updates them then (DynamicsWorld).
    dynamics.setForceUpdateAllAabbs(false);
    pairs.reserve(256);
    current.reserve(256);
    next.reserve(256);
    events.reserve(64);
    delivering.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Behaviours have unregistered by now; anything left goes before the Bullet world.
    for (auto& j : joints)
        if (j.c) dynamics.removeConstraint(j.c.get());
    for (auto& c : colliders)
        if (c.object) dynamics.removeCollisionObject(c.object.get());
    for (auto& b : bodies)
        if (b.body) dynamics.removeRigidBody(b.body.get());
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject* obj) {
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    struct Wake : btBroadphaseAabbCallback {
        Impl* m;
        explicit Wake(Impl* impl) : m(impl) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getInternalType() != btCollisionObject::CO_RIGID_BODY) return true;
            if (o->getUserIndex2() == kKindBody && m->B(o->getUserIndex()).held)
                m->Release(m->B(o->getUserIndex()));
            else if (!o->isStaticOrKinematicObject())
                o->activate(true);
            return true;
        }
    } cb(this);
    broadphase.aabbTest(mn - pad, mx + pad, cb);
}

void PhysicsWorld::Impl::AddObject(btCollisionObject* o, int layer) {
    const int group = GroupOf(layer), mask = static_cast<int>(settings.CollisionMask(layer));
    if (auto* rb = btRigidBody::upcast(o))
        dynamics.addRigidBody(rb, group, mask);
    else
        dynamics.addCollisionObject(o, group, mask);
}

void PhysicsWorld::Impl::RemoveObject(btCollisionObject* o) {
    if (auto* rb = btRigidBody::upcast(o))
        dynamics.removeRigidBody(rb);
    else
        dynamics.removeCollisionObject(o);
}

void PhysicsWorld::Impl::Refilter(btCollisionObject* o, int layer) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (proxy && settings.CollisionMask(layer) == 0) {
        // Onto a layer that touches nothing: it gains no pair, so it keeps its place in the
        // broad phase and loses its pairs in one sweep before the step (a whole pile at once).
        proxy->m_collisionFilterGroup = GroupOf(layer);
        proxy->m_collisionFilterMask = 0;
        dropFilteredPairs = true;
    } else {
        RemoveObject(o);
        AddObject(o, layer);
    }
    o->activate();  // dynamic bodies only: statics stay asleep
    WakeAround(o);
}

void PhysicsWorld::Impl::DropFilteredPairs() {
    if (!dropFilteredPairs) return;
    dropFilteredPairs = false;
    // Only the layer test: a pair the other rules would refuse now (two bodies at rest held
    // still) is still wanted once they move again.
    struct Drop : btOverlapCallback {
        bool processOverlap(btBroadphasePair& pair) override {
            const btBroadphaseProxy* a = pair.m_pProxy0;
            const btBroadphaseProxy* b = pair.m_pProxy1;
            return !(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
                   !(b->m_collisionFilterGroup & a->m_collisionFilterMask);
        }
    } drop;
    dynamics.getPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
}

// Applies registrations, removals and shape changes. Nothing in here calls user code.
void PhysicsWorld::Impl::Sync() {
    if (!structureDirty) return;
    for (auto& r : colliders)
        if (r.collider && r.shapeDirty) RebuildShape(r);
    if (attachDirty) {
        attachDirty = false;
        ResolveAttachments();
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (r.collider && r.placed && r.body < 0 && (r.objectDirty || !r.object))
            MakeStandalone(static_cast<int>(i));
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].rb && bodies[i].dirty) RebuildBody(static_cast<int>(i));
    RebuildJoints();
    graveyard.clear();
    structureDirty = false;
}

// Objects take the settings current when they enter; later changes reach those already in.
void PhysicsWorld::Impl::ApplySettings() {
    if (appliedVersion == settings.version()) return;
    appliedVersion = settings.version();
    dynamics.getSolverInfo().m_numIterations = settings.solverIterations();
    if (settings.gravity() != appliedGravity) {
        appliedGravity = settings.gravity();
        dynamics.setGravity(Bt(appliedGravity));
        for (auto& b : bodies) {
            if (!b.body) continue;
            Release(b);
            ApplyGravity(b);
            b.body->activate();
        }
    }
    uint32_t changedLayers = 0;
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) {
        if (settings.CollisionMask(l) != appliedMasks[l]) changedLayers |= 1u << l;
        appliedMasks[l] = settings.CollisionMask(l);
    }
    if (!changedLayers) return;
    for (auto& b : bodies)
        if (b.body && (changedLayers & (1u << b.layer))) Refilter(b.body.get(), b.layer);
    for (auto& c : colliders)
        if (c.object && (changedLayers & (1u << c.layer))) Refilter(c.object.get(), c.layer);
}

void PhysicsWorld::Impl::Step(float dt) {
    Sync();
    ApplySettings();
    PreStepBodies();
    PreStepColliders();
    if (bodyRebuilt || structureDirty) {
        structureDirty = true;
        Sync();
    }
    DropFilteredPairs();
    graveyard.clear();
    PreStepJoints();
    dynamics.stepSimulation(dt, 0);
    ++steps;
    PostStepBodies();
    CollectBrokenJoints();
    CollectPairs();
    DiffPairs();
    Deliver();
    DeliverMoves();
}

// ---- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world, settings_)) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(World&, float dt) { impl_->Step(dt); }

void PhysicsWorld::OnSceneUnload(World&) { impl_->suppressExits = true; }

void PhysicsWorld::OnEndOfFrame(World&) { impl_->suppressExits = false; }

int PhysicsWorld::BodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b.body ? 1 : 0;
    return n;
}

int PhysicsWorld::ColliderCount() const {
    int n = 0;
    for (auto& c : impl_->colliders) n += c.collider && c.placed ? 1 : 0;
    return n;
}

int PhysicsWorld::JointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) n += j.c ? 1 : 0;
    return n;
}

int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl_->pairs.size()); }

int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace platform
