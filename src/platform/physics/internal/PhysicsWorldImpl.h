// The world record of the physics system: the Bullet world and the records that tie bodies,
// colliders and joints to Bullet objects. Internal to platform/physics; only its files include it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace bullet {

// Which record a Bullet object belongs to: user index = slot, user index 2 = kind, user index 3 =
// the body slot that owns it (-1 for static), read by the pair filter.
constexpr int kKindBody = 0;
constexpr int kKindCollider = 1;
// A new collision pair counts once the surfaces are this close or the solver pushed on it (Bullet
// stops bodies at a contact still a little apart); it lasts while Bullet keeps any contact point,
// so resting contacts do not flicker.
constexpr float kCollisionTouch = 0.005f;
constexpr float kMaxRayLength = 1e5f;
// Bullet's own linear sleep threshold (held for its 2 s): a settled pile with a few slowly rolling
// coins rests, and so does a balloon pressed against the door.
constexpr float kSleepLinear = 0.8f;
// A body that holds at rest is held once it has moved slower than this for kHoldAfter: slow
// enough that it lies on something, not rolling off it.
constexpr float kHoldSpeed = 0.1f;  // metres per second
constexpr float kHoldSpin = 1.f;    // radians per second
constexpr float kHoldAfter = 0.25f;

inline btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform WorldPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
inline btTransform Offset(Vector3 p) { return btTransform(btQuaternion::getIdentity(), Bt(p)); }

// The spin whose rim speed is the linear threshold, from Bullet's 1 rad/s for bodies of a metre
// and more up to 3 rad/s for small coins: a small ball rolling slowly on a pile counts as at rest.
inline float SleepAngular(const btVector3& unitInertia) {
    const float perMass = (unitInertia.x() + unitInertia.y() + unitInertia.z()) / 3.f;  // 0.4 r^2 for a ball
    const float radius = std::sqrt(std::max(perMass, 1e-6f) / 0.4f);
    return std::clamp(kSleepLinear / radius, 1.f, 3.f);
}

inline int GroupOf(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

// Per-second drag as Bullet's per-step damping: v *= 1 / (1 + drag * dt) each step.
inline btScalar Damping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0;
    const double keep = std::pow(1.0 / (1.0 + static_cast<double>(drag) * dt), 1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - keep, 0.0, 1.0));
}

inline bool NearlyIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.f) < 1e-7f;
}

// Only pairs that something would answer reach the narrow phase: two static objects, two parts of
// one body, or two solids neither of which is dynamic are dropped.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int ba = a->getUserIndex3(), bb = b->getUserIndex3();
        if (ba < 0 && bb < 0) return false;
        if (ba == bb) return false;
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return true;
    }
};

// Bullet's dispatcher, except that pairs of two sleeping objects are passed over before the
// near callback: Bullet's own test would drop them there, after a call and a virtual check each.
struct CollisionDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher*) override {
        btBroadphasePairArray& all = cache->getOverlappingPairArray();
        const btNearCallback near = getNearCallback();
        for (int i = 0; i < all.size(); ++i) {
            btBroadphasePair& pair = all[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!a->isActive() && !b->isActive()) continue;
            near(pair, *this, info);
        }
    }
};

// Bullet's world, except that a body on a layer that collides with nothing keeps its bounds where
// they were until a query asks for them: it can form no pair, so a pile falling free costs no
// broad-phase work. Bounds of sleeping objects change only when the wrapper moves them.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    static bool TouchesNothing(const btCollisionObject* o) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        return p && p->m_collisionFilterMask == 0;
    }

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if ((m_forceUpdateAllAabbs || o->isActive()) && !TouchesNothing(o)) updateSingleAabb(o);
        }
    }

    // A sleeping body does not move this step and nothing reads its predicted pose before it
    // wakes, which writes a new one: only damping stays, for a velocity it may still have.
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->isActive()) {
                body->applyDamping(dt);
                body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
            } else if (!body->getLinearVelocity().isZero() || !body->getAngularVelocity().isZero()) {
                body->applyDamping(dt);
            }
        }
    }

    // Predictive contacts exist only for continuous collision; without a body that asks for it
    // the pass would predict every awake body's pose once more for nothing.
    void createPredictiveContacts(btScalar dt) override {
        bool continuous = false;
        if (getDispatchInfo().m_useContinuous)
            for (int i = 0; i < m_nonStaticRigidBodies.size() && !continuous; ++i)
                continuous = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
        if (continuous) {
            btDiscreteDynamicsWorld::createPredictiveContacts(dt);
            return;
        }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1.f);
    }

    // Brings the bounds of such bodies on `layerMask` up to date, for a ray or an overlap test.
    void RefreshUntouchable(uint32_t layerMask) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isActive() && TouchesNothing(o) &&
                (static_cast<uint32_t>(o->getBroadphaseHandle()->m_collisionFilterGroup) & layerMask))
                updateSingleAabb(o);
        }
    }
};

}  // namespace bullet

struct PhysicsWorld::Impl {
    struct ColliderRec {
        Collider* collider = nullptr;  // null: a free slot
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // static colliders and triggers have their own
        int body = -1;                              // owning body slot, -1 static
        bool placed = false;                        // body and trigger below are current
        bool trigger = false;
        bool shapeDirty = true;
        bool objectDirty = false;
        btTransform local = btTransform::getIdentity();  // in the body frame, or from the object (static)
        Vector3 scale{1, 1, 1};
        Vector3 center;  // scaled
        float volume = 0;
        uint32_t version = 0, layerVersion = 0;
        int layer = 0;
    };

    struct BodyRec {
        Rigidbody* rb = nullptr;  // null: a free slot
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        btTransform localPose = btTransform::getIdentity();  // object frame to body (mass) frame
        btTransform localPoseInv = btTransform::getIdentity();
        bool identityLocal = true;
        btVector3 unitInertia{0.1f, 0.1f, 0.1f};
        std::vector<int> solids, triggers;   // collider slots; solids in compound child order
        std::vector<uint32_t> partVersions;  // versions of colliders on other objects
        uint32_t version = 0, layerVersion = 0;
        int layer = 0;
        Vector3 scale{1, 1, 1};
        bool dirty = true;
        bool kinematic = false;
        bool nested = false;  // a body above it: written after the bodies above
        bool parts = false;   // some collider sits on another object
        bool wasActive = false;
        bool written = false;
        bool held = false;   // holds at rest and rests: kinematic and asleep in Bullet
        float restTime = 0;  // how long it has been slow enough to be held
        bool movePos = false, moveRot = false, moved = false;
        Vector3 movePosition;
        Quaternion moveRotation;
        btVector3 preVelocity{0, 0, 0};

        static constexpr size_t kSolidsRoom = 4, kTriggersRoom = 2;
        // A slot made free or taken again keeps its lists' memory for the next body.
        void Reset() {
            auto keptSolids = std::move(solids), keptTriggers = std::move(triggers);
            auto keptVersions = std::move(partVersions);
            *this = BodyRec{};
            keptSolids.clear();
            keptSolids.reserve(kSolidsRoom);  // once per slot: then a body of a few colliders fits
            keptTriggers.clear();
            keptTriggers.reserve(kTriggersRoom);
            keptVersions.clear();
            solids = std::move(keptSolids);
            triggers = std::move(keptTriggers);
            partVersions = std::move(keptVersions);
        }
    };

    struct JointRec {
        ConfigurableJoint* joint = nullptr;  // null: a free slot
        std::unique_ptr<btGeneric6DofSpring2Constraint> c;
        int own = -1, connected = -1;  // body slots the constraint spans
        bool captured = false;
        bool rebuild = true;
        bool params = true;
        bool limitedForce = false;
        btTransform frameOwn = btTransform::getIdentity();   // in the own object's frame
        btTransform frameConn = btTransform::getIdentity();  // in the connected object's frame, or world
    };

    struct Pair {
        uint64_t key = 0;
        int a = -1, b = -1;  // collider slots, a < b
        float minDistance = 0;
        float impulse = 0;
        const btPersistentManifold* manifold = nullptr;  // this step only
        bool trigger = false;
        bool notified = false;  // enter delivered: an exit is owed
    };

    enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, TriggerStay };
    struct ContactEvent {
        EventKind kind;
        uint64_t key = 0;
        Ref<Collider> a, b;
        Vector3 relativeVelocity;  // b's velocity minus a's
        Vector3 impulse;           // on a
        int contactCount = 0;
        std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // as a sees them
    };

    World& world;
    PhysicsSettings& settings;
    bullet::PairFilter filter;  // outlives the pair cache that calls it
    btEmptyShape emptyShape;    // the shape of a body without colliders
    btDefaultCollisionConfiguration config;
    // Coins against boxes: Bullet's closed-form sphere-box test instead of GJK (same rounded box).
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    bullet::CollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    bullet::DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<JointRec> joints;
    std::vector<int> freeColliders, freeBodies, freeJoints;
    int liveColliders = 0, liveBodies = 0, liveJoints = 0;

    bool structureDirty = false;
    bool attachDirty = false;
    bool bodyRebuilt = false;
    // The settings Bullet has, to change only what changed.
    uint32_t appliedVersion = 0;
    Vector3 appliedGravity;
    uint32_t appliedMasks[PhysicsSettings::kLayerCount] = {};
    bool suppressExits = false;
    bool dropFilteredPairs = false;
    int64_t steps = 0;

    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes a compound may still hold
    std::vector<btTransform> scratchPoses;
    std::vector<btScalar> scratchMasses;
    std::vector<int> scratchSlots;
    std::vector<std::pair<const btCollisionObject*, int>> scratchHits;
    std::vector<Pair> pairs, current, next;
    std::vector<ContactEvent> events, delivering;
    // Buffers per nesting depth: handlers may remove colliders or raise more reports.
    std::vector<std::vector<ContactEvent>> exitPool;
    std::vector<std::vector<Ref<Behaviour>>> recipientPool;
    size_t exitDepth = 0;
    size_t deliverDepth = 0;
    std::vector<Ref<ConfigurableJoint>> broken, breaking;
    std::vector<Ref<Rigidbody>> moved, moving;  // bodies with OnMoved listeners that this step moved

    Impl(World& w, PhysicsSettings& s);
    ~Impl();

    float fixedDt() const { return world.time().fixedDeltaTime; }

    template <class T>
    static int Alloc(std::vector<T>& v, std::vector<int>& free) {
        if (!free.empty()) {
            int s = free.back();
            free.pop_back();
            T& t = v[static_cast<size_t>(s)];
            if constexpr (requires { t.Reset(); })
                t.Reset();
            else
                t = T{};
            return s;
        }
        v.emplace_back();
        return static_cast<int>(v.size()) - 1;
    }

    ColliderRec& C(int s) { return colliders[static_cast<size_t>(s)]; }
    BodyRec& B(int s) { return bodies[static_cast<size_t>(s)]; }
    JointRec& J(int s) { return joints[static_cast<size_t>(s)]; }

    // ---- the world (PhysicsWorld.cpp) ----------------------------------------------------------

    // Wakes the bodies near an object that was added, removed or moved, and releases held ones:
    // what they rested on may be gone.
    void WakeAround(const btCollisionObject* obj);
    void AddObject(btCollisionObject* o, int layer);
    void RemoveObject(btCollisionObject* o);
    // A new layer for an object already in Bullet.
    void Refilter(btCollisionObject* o, int layer);
    // Pairs whose layers no longer meet, after Refilter set a filter in place.
    void DropFilteredPairs();
    // Applies registrations, removals and shape changes. Nothing in here calls user code.
    void Sync();
    // Objects take the settings current when they enter; later changes reach those already in.
    void ApplySettings();
    void Step(float dt);

    // ---- bodies and their shapes (PhysicsBodies.cpp) -------------------------------------------

    // Which collider a contact or hit on a Bullet object means; child is the compound child index.
    int ColliderOf(const btCollisionObject* o, int child);
    Rigidbody* BodyOfCollider(int slot);
    btVector3 VelocityOfCollider(int slot);
    void RebuildShape(ColliderRec& r);
    void ApplyMaterial(btCollisionObject* o, const PhysicsMaterial& m);
    // A static collider or static trigger: its own object at the collider's pose.
    void MakeStandalone(int slot);
    // Takes a collider out of whatever holds it in Bullet.
    void Unplace(int slot);
    int FindBodyFor(const Collider& c);
    void ResolveAttachments();
    void ApplyGravity(BodyRec& b);
    void ApplyFactors(BodyRec& b);
    void ApplyMass(BodyRec& b);
    void ApplyDamping(BodyRec& b);
    void ApplyKinematicState(BodyRec& b);
    bool HasBodyAbove(const SceneObject& o);
    void PlaceTriggers(BodyRec& b, int bodySlot);
    void MoveTriggers(BodyRec& b);
    // A body's triggers sleep and wake with it.
    void SyncTriggers(BodyRec& b);
    void RecordPartVersions(BodyRec& b);
    bool PartsMoved(BodyRec& b);
    void RebuildBody(int slot);
    void Teleport(BodyRec& b, const btTransform& pose);
    btTransform ObjectPose(const BodyRec& b) const;
    void WriteTransform(BodyRec& b);
    // A body that holds at rest and has rested long enough leaves the solver; true when held now.
    bool HoldIfResting(BodyRec& b);
    // A held body is dynamic and awake again, at rest.
    void Release(BodyRec& b);
    void PreStepBodies();
    void PreStepColliders();
    void PostStepBodies();

    // ---- joints (PhysicsJoints.cpp) ------------------------------------------------------------

    void DetachJointsOf(int bodySlot);
    static btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary);
    BodyRec* LiveBody(Rigidbody* rb);
    void ApplyJointParams(JointRec& r);
    // Bullet's springs have no force cap: soften the spring while the error would exceed it.
    void ApplyForceCaps(JointRec& r);
    void RebuildJoint(JointRec& r);
    void RebuildJoints();
    void PreStepJoints();
    void CollectBrokenJoints();

    // ---- contact reports (PhysicsContacts.cpp) -------------------------------------------------

    static uint64_t Key(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }
    // False when the Bullet object holding the collider sleeps (statics always do).
    bool Awake(int colliderSlot) {
        const ColliderRec& r = C(colliderSlot);
        const btCollisionObject* o = r.object ? r.object.get() : r.body >= 0 ? B(r.body).body.get() : nullptr;
        return !o || o->isActive();
    }
    void CollectPairs();
    void FillCollision(ContactEvent& ev, const Pair& p);
    void DiffPairs();
    ContactEvent& PushEvent(EventKind kind, const Pair& p);
    Pair* FindPair(uint64_t key);
    static bool Receives(Behaviour* b);
    // Behaviours on the collider's object and on its body's object, snapshot as Refs.
    void SnapshotRecipients(Collider& self, std::vector<Ref<Behaviour>>& out);
    // Calls one side: self's recipients hear about other. Stops once either collider is gone.
    void DeliverSide(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, EventKind kind,
                     const ContactEvent& ev, bool sideA);
    void Deliver();
    void DeliverMoves();
    // A collider leaving the simulation ends its trigger overlaps now, while it still exists:
    // its pairs go and the exits owed are queued for DeliverExits.
    void EndPairsOf(int slot);
    void DeliverExits();

    PhysicsWorld* owner = nullptr;
};

}  // namespace platform
