// The Bullet side of the physics system: one btDiscreteDynamicsWorld per World, the records that tie
// bodies, colliders and joints to Bullet objects, the fixed step and the contact diff.
// This is the only file that includes Bullet.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

// Which record a Bullet object belongs to: user index = slot, user index 2 = kind, user index 3 =
// the body slot that owns it (-1 for static), read by the pair filter.
constexpr int kKindBody = 0;
constexpr int kKindCollider = 1;
// A new collision pair counts once the surfaces are this close or the solver pushed on it (Bullet
// stops bodies at a contact still a little apart); it lasts while Bullet keeps any contact point,
// so resting contacts do not flicker.
constexpr float kCollisionTouch = 0.005f;
constexpr float kMaxRayLength = 1e5f;
// A body may sleep once its kinetic energy per unit mass stays below this, each part on its own:
// 0.1 m/s, and an angular speed that depends on how the mass is spread.
constexpr float kSleepEnergy = 0.005f;
constexpr float kSleepLinear = 0.1f;  // sqrt(2 * kSleepEnergy)

btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform WorldPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
btTransform Offset(Vector3 p) { return btTransform(btQuaternion::getIdentity(), Bt(p)); }

// Small light parts jitter at angular speeds that a large body would show as turning.
float SleepAngular(const btVector3& unitInertia) {
    const float perMass = (unitInertia.x() + unitInertia.y() + unitInertia.z()) / 3.f;
    return std::clamp(std::sqrt(2.f * kSleepEnergy / std::max(perMass, 1e-6f)), 0.05f, 2.f);
}

int GroupOf(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

// Per-second drag as Bullet's per-step damping: v *= 1 / (1 + drag * dt) each step.
btScalar Damping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0;
    const double keep = std::pow(1.0 / (1.0 + static_cast<double>(drag) * dt), 1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - keep, 0.0, 1.0));
}

bool NearlyIdentity(const btTransform& t) {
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

struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject())
            o->activate(true);
        return true;
    }
};

}  // namespace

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
        bool movePos = false, moveRot = false, moved = false;
        Vector3 movePosition;
        Quaternion moveRotation;
        btVector3 preVelocity{0, 0, 0};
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

    enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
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
    PairFilter filter;        // outlives the pair cache that calls it
    btEmptyShape emptyShape;  // the shape of a body without colliders
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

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

    Impl(World& w, PhysicsSettings& s) : world(w), settings(s) {
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setGravity(Bt(settings.gravity()));
        dynamics.getSolverInfo().m_numIterations = settings.solverIterations();
        appliedVersion = settings.version();
        appliedGravity = settings.gravity();
        for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) appliedMasks[l] = settings.CollisionMask(l);
        // Determinism: one thread, one fixed step, no random solver order.
        dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        pairs.reserve(256);
        current.reserve(256);
        next.reserve(256);
        events.reserve(64);
        delivering.reserve(64);
    }

    ~Impl() {
        // Behaviours have unregistered by now; anything left goes before the Bullet world.
        for (auto& j : joints)
            if (j.c) dynamics.removeConstraint(j.c.get());
        for (auto& c : colliders)
            if (c.object) dynamics.removeCollisionObject(c.object.get());
        for (auto& b : bodies)
            if (b.body) dynamics.removeRigidBody(b.body.get());
    }

    float fixedDt() const { return world.time().fixedDeltaTime; }

    // ---- slots ---------------------------------------------------------------------------

    template <class T>
    static int Alloc(std::vector<T>& v, std::vector<int>& free) {
        if (!free.empty()) {
            int s = free.back();
            free.pop_back();
            v[static_cast<size_t>(s)] = T{};
            return s;
        }
        v.emplace_back();
        return static_cast<int>(v.size()) - 1;
    }

    ColliderRec& C(int s) { return colliders[static_cast<size_t>(s)]; }
    BodyRec& B(int s) { return bodies[static_cast<size_t>(s)]; }
    JointRec& J(int s) { return joints[static_cast<size_t>(s)]; }

    // ---- Bullet helpers --------------------------------------------------------------------

    void WakeAround(const btCollisionObject* obj) {
        btVector3 mn, mx;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        WakeCallback cb;
        broadphase.aabbTest(mn - pad, mx + pad, cb);
    }

    void AddObject(btCollisionObject* o, int layer) {
        const int group = GroupOf(layer), mask = static_cast<int>(settings.CollisionMask(layer));
        if (auto* rb = btRigidBody::upcast(o))
            dynamics.addRigidBody(rb, group, mask);
        else
            dynamics.addCollisionObject(o, group, mask);
    }

    void RemoveObject(btCollisionObject* o) {
        if (auto* rb = btRigidBody::upcast(o))
            dynamics.removeRigidBody(rb);
        else
            dynamics.removeCollisionObject(o);
    }

    void Refilter(btCollisionObject* o, int layer) {
        RemoveObject(o);
        AddObject(o, layer);
        o->activate();  // dynamic bodies only: statics stay asleep
        WakeAround(o);
    }

    // Which collider a contact or hit on a Bullet object means; child is the compound child index.
    int ColliderOf(const btCollisionObject* o, int child) {
        const int slot = o->getUserIndex();
        if (o->getUserIndex2() == kKindCollider) return slot;
        if (slot < 0 || slot >= static_cast<int>(bodies.size())) return -1;
        BodyRec& b = B(slot);
        if (b.solids.empty()) return -1;
        if (!b.compound) return b.solids[0];
        return child >= 0 && child < static_cast<int>(b.solids.size()) ? b.solids[static_cast<size_t>(child)]
                                                                       : -1;
    }

    Rigidbody* BodyOfCollider(int slot) {
        if (slot < 0) return nullptr;
        ColliderRec& r = C(slot);
        return r.body >= 0 ? B(r.body).rb : nullptr;
    }

    btVector3 VelocityOfCollider(int slot) {
        ColliderRec& r = C(slot);
        if (r.body < 0) return btVector3(0, 0, 0);
        BodyRec& b = B(r.body);
        if (!b.body) return btVector3(0, 0, 0);
        return b.kinematic ? b.body->getLinearVelocity() : b.preVelocity;
    }

    // ---- shapes ----------------------------------------------------------------------------

    void RebuildShape(ColliderRec& r) {
        const ColliderGeometry g = r.collider->geometry();
        const Vector3 scale = r.collider->transform().lossyScale();
        const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        std::unique_ptr<btCollisionShape> shape;
        switch (g.kind) {
            case ColliderGeometry::Kind::Box: {
                Vector3 half = Vector3::Scale(g.size, s) * 0.5f;
                half = Vector3::Max(half, {1e-4f, 1e-4f, 1e-4f});
                auto box = std::make_unique<btBoxShape>(Bt(half));
                // Bullet rounds box corners by the margin; keep it small for small boxes.
                const float minHalf = std::min({half.x, half.y, half.z});
                box->setMargin(std::min(0.04f, 0.2f * minHalf));
                r.volume = 8.f * half.x * half.y * half.z;
                shape = std::move(box);
                break;
            }
            case ColliderGeometry::Kind::Sphere: {
                const float radius = std::max(1e-4f, std::fabs(g.radius) * std::max({s.x, s.y, s.z}));
                shape = std::make_unique<btSphereShape>(radius);
                r.volume = 4.f / 3.f * Mathf::PI * radius * radius * radius;
                break;
            }
            case ColliderGeometry::Kind::Capsule: {
                const int d = std::clamp(g.direction, 0, 2);
                const float axial = d == 0 ? s.x : d == 1 ? s.y : s.z;
                const float radial = d == 0   ? std::max(s.y, s.z)
                                     : d == 1 ? std::max(s.x, s.z)
                                              : std::max(s.x, s.y);
                const float radius = std::max(1e-4f, std::fabs(g.radius) * radial);
                const float cylinder = std::max(0.f, std::fabs(g.height) * axial - 2.f * radius);
                if (d == 0)
                    shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                else if (d == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                else
                    shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                r.volume =
                    Mathf::PI * radius * radius * cylinder + 4.f / 3.f * Mathf::PI * radius * radius * radius;
                break;
            }
        }
        if (r.shape) graveyard.push_back(std::move(r.shape));
        r.shape = std::move(shape);
        r.scale = scale;
        r.center = Vector3::Scale(g.center, scale);
        r.shapeDirty = false;
        if (!r.placed) return;
        if (r.body >= 0) {
            B(r.body).dirty = true;
        } else {
            r.objectDirty = true;
        }
    }

    void ApplyMaterial(btCollisionObject* o, const PhysicsMaterial& m) {
        o->setFriction(m.friction);
        o->setRestitution(m.bounciness);
    }

    // A static collider or static trigger: its own object at the collider's pose.
    void MakeStandalone(int slot) {
        ColliderRec& r = C(slot);
        r.objectDirty = false;
        if (r.object) {
            RemoveObject(r.object.get());
            r.object.reset();
        }
        Collider& c = *r.collider;
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(r.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        r.local = Offset(r.center);
        obj->setWorldTransform(WorldPose(c.transform()) * r.local);
        ApplyMaterial(obj.get(), c.material());
        obj->setUserIndex(slot);
        obj->setUserIndex2(kKindCollider);
        obj->setUserIndex3(-1);
        obj->setActivationState(ISLAND_SLEEPING);
        SceneObject& o = c.sceneObject();
        r.layer = o.layer();
        r.layerVersion = o.layerVersion();
        r.version = c.transform().version();
        AddObject(obj.get(), r.layer);
        WakeAround(obj.get());
        r.object = std::move(obj);
    }

    // Takes a collider out of whatever holds it in Bullet.
    void Unplace(int slot) {
        ColliderRec& r = C(slot);
        if (r.object) {
            WakeAround(r.object.get());
            RemoveObject(r.object.get());
            r.object.reset();
        }
        if (r.placed && r.body >= 0) {
            BodyRec& b = B(r.body);
            auto& list = r.trigger ? b.triggers : b.solids;
            std::erase(list, slot);
            if (!r.trigger) {
                b.dirty = true;
                structureDirty = true;
                if (b.body) WakeAround(b.body.get());
            }
        }
        r.placed = false;
        r.body = -1;
    }

    int FindBodyFor(const Collider& c) {
        for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
            for (auto& b : o->behaviours())
                if (auto* rb = dynamic_cast<Rigidbody*>(b.get());
                    rb && rb->slot_ >= 0 && rb->physics_ == owner)
                    return rb->slot_;
        return -1;
    }

    void ResolveAttachments() {
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (!r.collider) continue;
            const int slot = static_cast<int>(i);
            const int target = FindBodyFor(*r.collider);
            const bool trig = r.collider->isTrigger_;
            if (r.placed && r.body == target && r.trigger == trig) continue;
            Unplace(slot);
            r.body = target;
            r.trigger = trig;
            r.placed = true;
            if (target >= 0) {
                BodyRec& b = B(target);
                (trig ? b.triggers : b.solids).push_back(slot);
                b.dirty = true;
            } else {
                r.objectDirty = true;
            }
        }
    }

    // ---- bodies ----------------------------------------------------------------------------

    void ApplyGravity(BodyRec& b) {
        const bool on = b.rb->useGravity_ && !b.kinematic;
        b.body->setGravity(on ? Bt(settings.gravity()) : btVector3(0, 0, 0));
    }

    void ApplyFactors(BodyRec& b) {
        const RigidbodyConstraints c = b.rb->constraints_;
        using RC = RigidbodyConstraints;
        const btVector3 lin(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f,
                            HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                            HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f);
        const btVector3 ang(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f,
                            HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                            HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f);
        b.body->setLinearFactor(lin);
        b.body->setAngularFactor(ang);
        b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
        b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
    }

    void ApplyMass(BodyRec& b) {
        if (b.kinematic) {
            b.body->setMassProps(0, btVector3(0, 0, 0));
            // setMassProps marks a massless body static; kinematic is its own kind.
            b.body->setCollisionFlags((b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            const float m = b.rb->mass_;
            b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setMassProps(m, b.unitInertia * m);
        }
        b.body->updateInertiaTensor();
    }

    void ApplyDamping(BodyRec& b) {
        b.body->setDamping(Damping(b.rb->drag_, fixedDt()), Damping(b.rb->angularDrag_, fixedDt()));
    }

    void ApplyKinematicState(BodyRec& b) {
        ApplyMass(b);
        if (b.kinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Released: it starts from rest, whatever it was moved at.
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->forceActivationState(ACTIVE_TAG);
            b.body->activate(true);
        }
        ApplyGravity(b);
    }

    bool HasBodyAbove(const SceneObject& o) {
        for (const SceneObject* p = o.parent(); p; p = p->parent())
            for (auto& beh : p->behaviours())
                if (auto* rb = dynamic_cast<Rigidbody*>(beh.get());
                    rb && rb->slot_ >= 0 && rb->physics_ == owner)
                    return true;
        return false;
    }

    void DetachJointsOf(int bodySlot) {
        for (auto& j : joints) {
            if (!j.joint || !j.c || (j.own != bodySlot && j.connected != bodySlot)) continue;
            dynamics.removeConstraint(j.c.get());
            j.c.reset();
            j.own = j.connected = -1;
            j.rebuild = true;
            structureDirty = true;
        }
    }

    void PlaceTriggers(BodyRec& b, int bodySlot) {
        const btTransform& w = b.body->getWorldTransform();
        for (int s : b.triggers) {
            ColliderRec& r = C(s);
            if (r.object) {
                RemoveObject(r.object.get());
                r.object.reset();
            }
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(r.shape.get());
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setWorldTransform(w * r.local);
            obj->setUserIndex(s);
            obj->setUserIndex2(kKindCollider);
            obj->setUserIndex3(bodySlot);
            obj->forceActivationState(DISABLE_DEACTIVATION);
            SceneObject& o = r.collider->sceneObject();
            r.layer = o.layer();
            r.layerVersion = o.layerVersion();
            AddObject(obj.get(), r.layer);
            r.object = std::move(obj);
        }
    }

    void MoveTriggers(BodyRec& b) {
        if (b.triggers.empty()) return;
        const btTransform& w = b.body->getWorldTransform();
        for (int s : b.triggers) {
            ColliderRec& r = C(s);
            if (r.object) r.object->setWorldTransform(w * r.local);
        }
    }

    void RecordPartVersions(BodyRec& b) {
        if (!b.parts) return;
        b.partVersions.clear();
        for (int s : b.solids) b.partVersions.push_back(C(s).collider->transform().version());
        for (int s : b.triggers) b.partVersions.push_back(C(s).collider->transform().version());
    }

    bool PartsMoved(BodyRec& b) {
        size_t i = 0;
        for (int s : b.solids)
            if (C(s).collider->transform().version() != b.partVersions[i++]) return true;
        for (int s : b.triggers)
            if (C(s).collider->transform().version() != b.partVersions[i++]) return true;
        return false;
    }

    void RebuildBody(int slot) {
        BodyRec& b = B(slot);
        Rigidbody& rb = *b.rb;
        b.dirty = false;
        bodyRebuilt = true;
        SceneObject& o = rb.sceneObject();
        Transform& t = o.transform();

        btVector3 lin = Bt(rb.velocity_), ang = Bt(rb.angularVelocity_);
        if (b.body) {
            lin = b.body->getLinearVelocity();
            ang = b.body->getAngularVelocity();
            DetachJointsOf(slot);
            RemoveObject(b.body.get());
            b.body.reset();
        }
        b.compound.reset();

        // Shapes follow the scale of their objects.
        for (int s : b.solids)
            if (C(s).shapeDirty || C(s).collider->transform().lossyScale() != C(s).scale) RebuildShape(C(s));
        for (int s : b.triggers)
            if (C(s).shapeDirty || C(s).collider->transform().lossyScale() != C(s).scale) RebuildShape(C(s));
        b.dirty = false;

        const btTransform objPose = WorldPose(t);
        const btTransform objInv = objPose.inverse();
        auto partPose = [&](ColliderRec& r) {
            return objInv * WorldPose(r.collider->transform()) * Offset(r.center);
        };

        btCollisionShape* shape = &emptyShape;
        btTransform localPose = btTransform::getIdentity();
        b.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // a unit-mass ball of radius 0.5
        b.parts = false;
        if (b.solids.size() == 1) {
            ColliderRec& r = C(b.solids[0]);
            shape = r.shape.get();
            localPose = partPose(r);
            shape->calculateLocalInertia(1, b.unitInertia);
        } else if (b.solids.size() > 1) {
            b.compound =
                std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
            scratchPoses.clear();
            scratchMasses.clear();
            float totalVolume = 0;
            for (int s : b.solids) totalVolume += C(s).volume;
            for (int s : b.solids) {
                ColliderRec& r = C(s);
                scratchPoses.push_back(partPose(r));
                b.compound->addChildShape(scratchPoses.back(), r.shape.get());
                scratchMasses.push_back(totalVolume > 0 ? r.volume / totalVolume
                                                        : 1.f / static_cast<float>(b.solids.size()));
            }
            btTransform principal;
            btVector3 inertia;
            b.compound->calculatePrincipalAxisTransform(scratchMasses.data(), principal, inertia);
            const btTransform principalInv = principal.inverse();
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                b.compound->updateChildTransform(i, principalInv * scratchPoses[static_cast<size_t>(i)],
                                                 false);
            b.compound->recalculateLocalAabb();
            localPose = principal;
            b.unitInertia = inertia;
            shape = b.compound.get();
        }
        for (int s : b.solids)
            if (C(s).collider->sceneObject().RefIndex() != o.RefIndex()) b.parts = true;
        for (int s : b.triggers)
            if (C(s).collider->sceneObject().RefIndex() != o.RefIndex()) b.parts = true;

        b.localPose = localPose;
        b.localPoseInv = localPose.inverse();
        b.identityLocal = NearlyIdentity(localPose);
        b.kinematic = rb.isKinematic_;

        const PhysicsMaterial material =
            b.solids.empty() ? PhysicsMaterial{} : C(b.solids[0]).collider->material();
        btRigidBody::btRigidBodyConstructionInfo info(
            b.kinematic ? 0.f : rb.mass_, nullptr, shape,
            b.kinematic ? btVector3(0, 0, 0) : b.unitInertia * rb.mass_);
        info.m_startWorldTransform = objPose * localPose;
        info.m_friction = material.friction;
        info.m_restitution = material.bounciness;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = SleepAngular(b.unitInertia);
        b.body = std::make_unique<btRigidBody>(info);
        btRigidBody* body = b.body.get();
        body->setUserIndex(slot);
        body->setUserIndex2(kKindBody);
        body->setUserIndex3(slot);
        // Gravity is set per body, so that useGravity survives the world's own gravity updates.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        ApplyKinematicState(b);
        ApplyDamping(b);
        ApplyFactors(b);
        if (!b.kinematic) {
            body->setLinearVelocity(lin * body->getLinearFactor());
            body->setAngularVelocity(ang * body->getAngularFactor());
        }
        b.layer = o.layer();
        b.layerVersion = o.layerVersion();
        AddObject(body, b.layer);
        WakeAround(body);
        b.version = t.version();
        b.scale = t.lossyScale();
        b.nested = HasBodyAbove(o);

        // Triggers ride along in the body frame.
        for (int s : b.triggers) {
            ColliderRec& r = C(s);
            r.local = b.localPoseInv * partPose(r);
        }
        PlaceTriggers(b, slot);
        RecordPartVersions(b);
        b.wasActive = body->isActive();
        b.preVelocity = body->getLinearVelocity();
        rb.velocity_ = Vector3{};
        rb.angularVelocity_ = Vector3{};
    }

    void Teleport(BodyRec& b, const btTransform& pose) {
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (!b.kinematic) b.body->activate(true);
        MoveTriggers(b);
    }

    btTransform ObjectPose(const BodyRec& b) const {
        const btTransform& w = b.body->getWorldTransform();
        return b.identityLocal ? w : w * b.localPoseInv;
    }

    void WriteTransform(BodyRec& b) {
        const btTransform p = ObjectPose(b);
        b.rb->transform().SetPositionAndRotation(Vec(p.getOrigin()), Quat(p.getRotation()));
        b.written = true;
    }

    // ---- joints ----------------------------------------------------------------------------

    static btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
        btVector3 x = Bt(axis);
        if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
        x.normalize();
        btVector3 y = Bt(secondary);
        btVector3 z = x.cross(y);
        if (z.length2() < 1e-12f) {
            // Secondary along the primary: pick any perpendicular.
            y = std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
            z = x.cross(y);
        }
        z.normalize();
        y = z.cross(x);
        return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    }

    BodyRec* LiveBody(Rigidbody* rb) {
        if (!rb || rb->slot_ < 0 || rb->physics_ != owner) return nullptr;
        BodyRec& b = B(rb->slot_);
        return b.body ? &b : nullptr;
    }

    void ApplyJointParams(JointRec& r) {
        ConfigurableJoint& j = *r.joint;
        btGeneric6DofSpring2Constraint& c = *r.c;
        r.params = false;
        using M = ConfigurableJointMotion;
        for (int i = 0; i < 3; ++i) {
            const M m = j.motion_[i];
            const float l = std::fabs(j.linearLimit_.limit);
            if (m == M::Locked)
                c.setLimit(i, 0, 0);
            else if (m == M::Limited)
                c.setLimit(i, -l, l);
            else
                c.setLimit(i, 1, -1);
        }
        const float d2r = Mathf::Deg2Rad;
        const float lo[3] = {j.lowAngularXLimit_.limit * d2r, -std::fabs(j.angularYLimit_.limit) * d2r,
                             -std::fabs(j.angularZLimit_.limit) * d2r};
        const float hi[3] = {j.highAngularXLimit_.limit * d2r, std::fabs(j.angularYLimit_.limit) * d2r,
                             std::fabs(j.angularZLimit_.limit) * d2r};
        for (int i = 0; i < 3; ++i) {
            const M m = j.motion_[3 + i];
            if (m == M::Locked)
                c.setLimit(3 + i, 0, 0);
            else if (m == M::Limited)
                c.setLimit(3 + i, std::min(lo[i], hi[i]), std::max(lo[i], hi[i]));
            else
                c.setLimit(3 + i, 1, -1);
        }
        btVector3 target;
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(Bt(j.targetRotation_)), target);
        r.limitedForce = false;
        for (int i = 0; i < 3; ++i) {
            const JointDrive& d = i == 0 ? j.angularXDrive_ : j.angularYZDrive_;
            const bool on =
                j.motion_[3 + i] != M::Locked && (d.positionSpring > 0.f || d.positionDamper > 0.f);
            c.enableSpring(3 + i, on);
            if (!on) continue;
            c.setStiffness(3 + i, d.positionSpring);
            c.setDamping(3 + i, d.positionDamper);
            c.setEquilibriumPoint(3 + i, target[i]);
            if (std::isfinite(d.maximumForce) && d.positionSpring > 0.f) r.limitedForce = true;
        }
        const float bf = j.breakForce_;
        c.setBreakingImpulseThreshold(std::isfinite(bf) && bf >= 0.f ? bf * fixedDt() : SIMD_INFINITY);
    }

    // Bullet's springs have no force cap: soften the spring while the error would exceed it.
    void ApplyForceCaps(JointRec& r) {
        ConfigurableJoint& j = *r.joint;
        btGeneric6DofSpring2Constraint& c = *r.c;
        for (int i = 0; i < 3; ++i) {
            const JointDrive& d = i == 0 ? j.angularXDrive_ : j.angularYZDrive_;
            if (!std::isfinite(d.maximumForce) || d.positionSpring <= 0.f ||
                j.motion_[3 + i] == ConfigurableJointMotion::Locked)
                continue;
            const float error = std::fabs(c.getAngle(i) - c.getRotationalLimitMotor(i)->m_equilibriumPoint);
            const float wanted = d.positionSpring * error;
            const float k =
                wanted > d.maximumForce && error > 0.f ? d.maximumForce / error : d.positionSpring;
            c.setStiffness(3 + i, k);
        }
    }

    void RebuildJoint(JointRec& r) {
        r.rebuild = false;
        ConfigurableJoint& j = *r.joint;
        if (j.broken_) return;
        if (r.c) {
            dynamics.removeConstraint(r.c.get());
            r.c.reset();
            r.own = r.connected = -1;
        }
        Rigidbody* ownRb = nullptr;
        for (auto& beh : j.sceneObject().behaviours())
            if (auto* rb = dynamic_cast<Rigidbody*>(beh.get());
                rb && rb->slot_ >= 0 && rb->physics_ == owner) {
                ownRb = rb;
                break;
            }
        BodyRec* own = LiveBody(ownRb);
        Rigidbody* connRb = j.connectedBody_.Get();
        BodyRec* conn = LiveBody(connRb);
        // Waiting for a body; retried after the next structural change.
        if (!own || (j.hasConnectedBody_ && !conn)) {
            r.rebuild = true;
            return;
        }
        if (conn == own) {
            Log::Error("ConfigurableJoint on \"" + j.name() + "\" is connected to its own body");
            return;
        }
        if (!r.captured) {
            const Transform& ot = ownRb->transform();
            r.frameOwn = btTransform(JointBasis(j.axis_, j.secondaryAxis_),
                                     Bt(Vector3::Scale(j.anchor_, ot.lossyScale())));
            const btTransform jointWorld = WorldPose(ot) * r.frameOwn;
            if (conn) {
                const Transform& ct = connRb->transform();
                const btTransform rel = WorldPose(ct).inverse() * jointWorld;
                r.frameConn = j.autoConnectedAnchor_
                                  ? rel
                                  : btTransform(rel.getBasis(),
                                                Bt(Vector3::Scale(j.connectedAnchor_, ct.lossyScale())));
                if (j.autoConnectedAnchor_) {
                    const Vector3 s = ct.lossyScale();
                    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
                    const Vector3 p = Vec(rel.getOrigin());
                    j.connectedAnchor_ = {div(p.x, s.x), div(p.y, s.y), div(p.z, s.z)};
                }
            } else {
                r.frameConn = j.autoConnectedAnchor_
                                  ? jointWorld
                                  : btTransform(jointWorld.getBasis(), Bt(j.connectedAnchor_));
                if (j.autoConnectedAnchor_) j.connectedAnchor_ = Vec(jointWorld.getOrigin());
            }
            r.captured = true;
        }
        const btTransform frameInB = own->localPoseInv * r.frameOwn;
        btRigidBody& bodyA = conn ? *conn->body : btTypedConstraint::getFixedBody();
        const btTransform frameInA = conn ? conn->localPoseInv * r.frameConn : r.frameConn;
        r.c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, *own->body, frameInA, frameInB, RO_XYZ);
        ApplyJointParams(r);
        dynamics.addConstraint(r.c.get(), conn && !j.enableCollision_);
        r.own = ownRb->slot_;
        r.connected = conn ? connRb->slot_ : -1;
        own->body->activate();
        if (conn) conn->body->activate();
    }

    // ---- structure -------------------------------------------------------------------------

    // Applies registrations, removals and shape changes. Nothing in here calls user code.
    void Sync() {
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

    void RebuildJoints() {
        for (auto& j : joints)
            if (j.joint && j.rebuild) RebuildJoint(j);
        bodyRebuilt = false;
    }

    // ---- the step --------------------------------------------------------------------------

    // Objects take the settings current when they enter; later changes reach those already in.
    void ApplySettings() {
        if (appliedVersion == settings.version()) return;
        appliedVersion = settings.version();
        dynamics.getSolverInfo().m_numIterations = settings.solverIterations();
        if (settings.gravity() != appliedGravity) {
            appliedGravity = settings.gravity();
            dynamics.setGravity(Bt(appliedGravity));
            for (auto& b : bodies) {
                if (!b.body) continue;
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

    void PreStepBodies() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRec& b = bodies[i];
            if (!b.body) continue;
            Rigidbody& rb = *b.rb;
            if (b.kinematic != rb.isKinematic_) {
                b.kinematic = rb.isKinematic_;
                RemoveObject(b.body.get());
                ApplyKinematicState(b);
                AddObject(b.body.get(), b.layer);
            }
            SceneObject& o = rb.sceneObject();
            if (o.layerVersion() != b.layerVersion) {
                b.layerVersion = o.layerVersion();
                if (o.layer() != b.layer) {
                    b.layer = o.layer();
                    Refilter(b.body.get(), b.layer);
                }
            }
            Transform& t = o.transform();
            if (t.version() != b.version) {
                if (t.lossyScale() != b.scale) {
                    // Rebuilt by the Sync after this pass.
                    b.dirty = structureDirty = true;
                    continue;
                }
                Teleport(b, WorldPose(t) * b.localPose);
                b.version = t.version();
            }
            if (b.parts && PartsMoved(b)) {
                // A part moved on its own, or was re-parented: rebuild, and see who holds what.
                b.dirty = structureDirty = attachDirty = true;
                continue;
            }
            if (b.kinematic) {
                if (b.movePos || b.moveRot) {
                    const btTransform cur = ObjectPose(b);
                    const btVector3 p = b.movePos ? Bt(b.movePosition) : cur.getOrigin();
                    const btQuaternion q = b.moveRot ? Bt(b.moveRotation) : cur.getRotation();
                    // Only the world transform moves: Bullet derives the step's velocity from the
                    // interpolation transform it left behind.
                    b.body->setWorldTransform(btTransform(q, p) * b.localPose);
                    MoveTriggers(b);
                    b.movePos = b.moveRot = false;
                    b.moved = true;
                }
            } else {
                b.preVelocity = b.body->getLinearVelocity();
            }
            b.wasActive = b.body->isActive();
        }
    }

    void PreStepColliders() {
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (!r.object) continue;
            SceneObject& o = r.collider->sceneObject();
            if (o.layerVersion() != r.layerVersion) {
                r.layerVersion = o.layerVersion();
                if (o.layer() != r.layer) {
                    r.layer = o.layer();
                    Refilter(r.object.get(), r.layer);
                }
            }
            if (r.body >= 0) continue;  // a body's trigger follows the body
            Transform& t = o.transform();
            if (t.version() == r.version) continue;
            r.version = t.version();
            if (FindBodyFor(*r.collider) >= 0) {
                // Re-parented under a body: it joins it at the Sync after this pass.
                structureDirty = attachDirty = true;
                continue;
            }
            if (t.lossyScale() != r.scale) {
                RebuildShape(r);
                MakeStandalone(static_cast<int>(i));
                continue;
            }
            WakeAround(r.object.get());
            r.object->setWorldTransform(WorldPose(t) * r.local);
            dynamics.updateSingleAabb(r.object.get());
            WakeAround(r.object.get());
        }
    }

    void PreStepJoints() {
        for (auto& j : joints) {
            if (!j.joint || !j.c) continue;
            if (j.params) {
                ApplyJointParams(j);
                // Sleeping bodies would not feel the new settings.
                j.c->getRigidBodyA().activate();
                j.c->getRigidBodyB().activate();
            }
            if (j.limitedForce) ApplyForceCaps(j);
        }
    }

    void PostStepBodies() {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& b : bodies) {
                if (!b.body || b.nested != (pass == 1)) continue;
                if (b.kinematic) {
                    if (!b.moved) continue;
                    b.moved = false;
                } else if (!b.wasActive && !b.body->isActive()) {
                    continue;
                }
                WriteTransform(b);
                MoveTriggers(b);
            }
        }
        for (auto& b : bodies) {
            if (!b.written) continue;
            b.written = false;
            b.version = b.rb->transform().version();
            RecordPartVersions(b);
        }
    }

    void CollectBrokenJoints() {
        for (auto& j : joints) {
            if (!j.joint || !j.c || j.c->isEnabled()) continue;
            dynamics.removeConstraint(j.c.get());
            j.c.reset();
            j.own = j.connected = -1;
            j.joint->broken_ = true;
            broken.emplace_back(j.joint);
        }
    }

    static uint64_t Key(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }

    void CollectPairs() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            uint64_t last = ~0ull;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                const int c0 = ColliderOf(o0, pt.m_index0), c1 = ColliderOf(o1, pt.m_index1);
                if (c0 < 0 || c1 < 0 || c0 == c1) continue;
                const int a = std::min(c0, c1), b = std::max(c0, c1);
                const uint64_t key = Key(a, b);
                if (key == last) {
                    current.back().minDistance = std::min(current.back().minDistance, pt.getDistance());
                    current.back().impulse = std::max(current.back().impulse, pt.getAppliedImpulse());
                    continue;
                }
                last = key;
                Pair pr;
                pr.key = key;
                pr.a = a;
                pr.b = b;
                pr.minDistance = pt.getDistance();
                pr.impulse = pt.getAppliedImpulse();
                pr.manifold = m;
                current.push_back(pr);
            }
        }
        std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        // One entry per collider pair.
        size_t w = 0;
        for (size_t r = 0; r < current.size(); ++r) {
            if (w > 0 && current[w - 1].key == current[r].key) {
                current[w - 1].minDistance = std::min(current[w - 1].minDistance, current[r].minDistance);
                current[w - 1].impulse = std::max(current[w - 1].impulse, current[r].impulse);
                continue;
            }
            current[w++] = current[r];
        }
        current.resize(w);
    }

    void FillCollision(ContactEvent& ev, const Pair& p) {
        const btVector3 va = VelocityOfCollider(p.a), vb = VelocityOfCollider(p.b);
        ev.relativeVelocity = Vec(vb - va);
        ev.impulse = Vector3{};
        ev.contactCount = 0;
        const btPersistentManifold* m = p.manifold;
        for (int i = 0; i < m->getNumContacts() && ev.contactCount < Collision::kMaxContacts; ++i) {
            const btManifoldPoint& pt = m->getContactPoint(i);
            const int c0 = ColliderOf(m->getBody0(), pt.m_index0),
                      c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (std::min(c0, c1) != p.a || std::max(c0, c1) != p.b) continue;
            // Bullet's normal points from body 1 to body 0.
            const btVector3 n = c0 == p.a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            ContactPoint& cp = ev.contacts[static_cast<size_t>(ev.contactCount++)];
            cp.point = Vec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
            cp.normal = Vec(n);
            cp.separation = pt.getDistance();
            ev.impulse += Vec(n * pt.getAppliedImpulse());
        }
    }

    void DiffPairs() {
        next.clear();
        events.clear();
        size_t i = 0, k = 0;
        while (i < pairs.size() || k < current.size()) {
            if (k == current.size() || (i < pairs.size() && pairs[i].key < current[k].key)) {
                const Pair& gone = pairs[i++];
                if (gone.trigger && gone.notified) PushEvent(EventKind::TriggerExit, gone);
            } else if (i == pairs.size() || current[k].key < pairs[i].key) {
                Pair fresh = current[k++];
                fresh.trigger = C(fresh.a).trigger || C(fresh.b).trigger;
                const bool touching = fresh.trigger
                                          ? fresh.minDistance < 0.f
                                          : fresh.minDistance < kCollisionTouch || fresh.impulse > 0.f;
                if (!touching) continue;
                fresh.notified = false;
                next.push_back(fresh);
                ContactEvent& ev =
                    PushEvent(fresh.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, fresh);
                if (!fresh.trigger) FillCollision(ev, fresh);
            } else {
                Pair kept = pairs[i++];
                kept.manifold = current[k++].manifold;
                next.push_back(kept);
            }
        }
        pairs.swap(next);
    }

    ContactEvent& PushEvent(EventKind kind, const Pair& p) {
        events.emplace_back();
        ContactEvent& ev = events.back();
        ev.kind = kind;
        ev.key = p.key;
        ev.a = C(p.a).collider;
        ev.b = C(p.b).collider;
        return ev;
    }

    Pair* FindPair(uint64_t key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    // ---- delivery --------------------------------------------------------------------------

    static bool Receives(Behaviour* b) {
        return b && b->isActiveAndEnabled() && b->sceneObject().activeInHierarchy() &&
               !b->sceneObject().IsBeingDestroyed();
    }

    // Behaviours on the collider's object and on its body's object, snapshot as Refs.
    void SnapshotRecipients(Collider& self, std::vector<Ref<Behaviour>>& out) {
        out.clear();
        SceneObject& so = self.sceneObject();
        for (auto& b : so.behaviours()) out.emplace_back(b.get());
        if (Rigidbody* rb = BodyOfCollider(self.slot_); rb && &rb->sceneObject() != &so)
            for (auto& b : rb->sceneObject().behaviours()) out.emplace_back(b.get());
    }

    // Calls one side: self's recipients hear about other. Stops once either collider is gone.
    void DeliverSide(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, EventKind kind,
                     const ContactEvent& ev, bool sideA) {
        Collider* self = selfRef.Get();
        Collider* other = otherRef.Get();
        if (!self || !other) return;
        Collision col;
        if (kind == EventKind::CollisionEnter) {
            col.collider = other;
            col.rigidbody = BodyOfCollider(other->slot_);
            col.sceneObject = &other->sceneObject();
            col.relativeVelocity = sideA ? ev.relativeVelocity : -ev.relativeVelocity;
            col.impulse = sideA ? ev.impulse : -ev.impulse;
            col.contactCount = ev.contactCount;
            for (int i = 0; i < ev.contactCount; ++i) {
                ContactPoint cp = ev.contacts[static_cast<size_t>(i)];
                if (!sideA) cp.normal = -cp.normal;
                cp.thisCollider = self;
                cp.otherCollider = other;
                col.contacts[static_cast<size_t>(i)] = cp;
            }
        }
        const size_t d = deliverDepth;
        if (recipientPool.size() <= d) recipientPool.resize(d + 1);
        SnapshotRecipients(*self, recipientPool[d]);
        ++deliverDepth;
        struct Depth {
            size_t& depth;
            ~Depth() { --depth; }
        } guard{deliverDepth};
        // Indexed afresh each time: a handler's own reports may grow the pool.
        for (size_t i = 0; i < recipientPool[d].size(); ++i) {
            Behaviour* b = recipientPool[d][i].Get();
            if (!Receives(b)) continue;
            other = otherRef.Get();
            if (!other || !selfRef.Get()) return;
            switch (kind) {
                case EventKind::TriggerEnter:
                    b->OnTriggerEnter(*other);
                    break;
                case EventKind::TriggerExit:
                    b->OnTriggerExit(*other);
                    break;
                case EventKind::CollisionEnter:
                    b->OnCollisionEnter(col);
                    break;
            }
        }
    }

    void Deliver() {
        if (!broken.empty()) {
            breaking.swap(broken);
            for (auto& r : breaking)
                if (ConfigurableJoint* j = r.Get()) {
                    j->OnBreak.Raise();
                    if ((j = r.Get())) world.Destroy(j);
                }
            breaking.clear();
        }
        if (events.empty()) return;
        delivering.swap(events);
        for (const ContactEvent& ev : delivering) {
            if (!ev.a || !ev.b) continue;
            if (ev.kind == EventKind::TriggerExit) {
                DeliverSide(ev.a, ev.b, ev.kind, ev, true);
                DeliverSide(ev.b, ev.a, ev.kind, ev, false);
                continue;
            }
            // An enter whose pair was dropped meanwhile (a side removed) is not delivered.
            Pair* p = FindPair(ev.key);
            if (!p) continue;
            p->notified = true;
            DeliverSide(ev.a, ev.b, ev.kind, ev, true);
            DeliverSide(ev.b, ev.a, ev.kind, ev, false);
        }
        delivering.clear();
    }

    // A collider leaving the simulation ends its trigger overlaps now, while it still exists:
    // its pairs go and the exits owed are queued for DeliverExits.
    void EndPairsOf(int slot) {
        if (exitPool.size() <= exitDepth) exitPool.resize(exitDepth + 1);
        auto& exits = exitPool[exitDepth];
        exits.clear();
        for (const Pair& p : pairs) {
            if (p.a != slot && p.b != slot) continue;
            if (!p.trigger || !p.notified || suppressExits) continue;
            exits.emplace_back();
            ContactEvent& ev = exits.back();
            ev.kind = EventKind::TriggerExit;
            ev.key = p.key;
            ev.a = C(p.a).collider;
            ev.b = C(p.b).collider;
        }
        std::erase_if(pairs, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
    }

    void DeliverExits() {
        const size_t d = exitDepth;
        if (exitPool.size() <= d || exitPool[d].empty()) return;
        ++exitDepth;  // handlers that end more overlaps queue them one level down
        for (size_t i = 0; i < exitPool[d].size(); ++i) {
            const ContactEvent ev = exitPool[d][i];
            DeliverSide(ev.a, ev.b, ev.kind, ev, true);
            DeliverSide(ev.b, ev.a, ev.kind, ev, false);
        }
        exitPool[d].clear();
        --exitDepth;
    }

    void Step(float dt) {
        Sync();
        ApplySettings();
        PreStepBodies();
        PreStepColliders();
        if (bodyRebuilt || structureDirty) {
            structureDirty = true;
            Sync();
        }
        graveyard.clear();
        PreStepJoints();
        dynamics.stepSimulation(dt, 0);
        ++steps;
        PostStepBodies();
        CollectBrokenJoints();
        CollectPairs();
        DiffPairs();
        Deliver();
    }

    PhysicsWorld* owner = nullptr;
};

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

// ---- queries -------------------------------------------------------------------------------

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    uint32_t layerMask = 0;
    bool hitTriggers = false;
    int child = -1;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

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
        if (cp.getDistance() > 0) return 0;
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
    m.Sync();
    const Vector3 d = direction.Normalized();
    const float length = std::min(maxDistance, kMaxRayLength);
    if (d == Vector3::Zero() || !(length > 0.f)) return false;
    const btVector3 from = Bt(origin), to = Bt(origin + d * length);
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    m.dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const int slot = m.ColliderOf(cb.m_collisionObject, cb.child);
    if (slot < 0 || !m.C(slot).collider) return false;
    out.collider = m.C(slot).collider;
    out.rigidbody = m.BodyOfCollider(slot);
    out.distance = cb.m_closestHitFraction * length;
    out.point = origin + d * out.distance;
    out.normal = Vec(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& out,
                           bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, out, hitTriggers);
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                bool hitTriggers) {
    out.clear();
    Impl& m = *impl_;
    m.Sync();
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Offset(center));
    m.scratchHits.clear();
    OverlapCallback cb;
    cb.probe = &probe;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.found = &m.scratchHits;
    m.dynamics.contactTest(&probe, cb);
    auto& slots = m.scratchSlots;
    slots.clear();
    for (auto& [o, child] : m.scratchHits)
        if (const int s = m.ColliderOf(o, child); s >= 0) slots.push_back(s);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (int s : slots)
        if (Collider* c = m.C(s).collider) out.push_back(c);
    return static_cast<int>(out.size());
}

// ---- bodies --------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ >= 0) return;
    const int slot = Impl::Alloc(m.bodies, m.freeBodies);
    Impl::BodyRec& b = m.B(slot);
    b.rb = &rb;
    b.dirty = true;
    b.kinematic = rb.isKinematic_;
    rb.slot_ = slot;
    ++m.liveBodies;
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl_;
    const int slot = rb.slot_;
    if (slot < 0) return;
    Impl::BodyRec& b = m.B(slot);
    if (b.body) {
        m.DetachJointsOf(slot);
        m.WakeAround(b.body.get());
        m.RemoveObject(b.body.get());
    }
    // Its colliders find a new holder at the next sync; its triggers leave Bullet now, as their
    // filter names this slot.
    for (int s : b.triggers) {
        Impl::ColliderRec& r = m.C(s);
        if (r.object) {
            m.RemoveObject(r.object.get());
            r.object.reset();
        }
        r.placed = false;
        r.body = -1;
    }
    for (int s : b.solids) {
        Impl::ColliderRec& r = m.C(s);
        r.placed = false;
        r.body = -1;
    }
    b = Impl::BodyRec{};
    m.freeBodies.push_back(slot);
    --m.liveBodies;
    rb.slot_ = -1;
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::BodyPropertiesChanged(Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body) return;
    if (!b.kinematic) m.ApplyMass(b);
    m.ApplyDamping(b);
    m.ApplyGravity(b);
    m.ApplyFactors(b);
    if (!b.kinematic) b.body->activate(true);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) return angular ? rb.angularVelocity_ : rb.velocity_;
    const btRigidBody& body = *m.B(rb.slot_).body;
    return Vec(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v, bool angular) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) {
        (angular ? rb.angularVelocity_ : rb.velocity_) = v;
        return;
    }
    Impl::BodyRec& b = m.B(rb.slot_);
    if (b.kinematic) return;  // a kinematic body's velocity comes from its moves
    if (angular)
        b.body->setAngularVelocity(Bt(v) * b.body->getAngularFactor());
    else
        b.body->setLinearVelocity(Bt(v) * b.body->getLinearFactor());
    b.body->activate(true);
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) return rb.transform().position();
    return Vec(m.ObjectPose(m.B(rb.slot_)).getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) return rb.transform().rotation();
    return Quat(m.ObjectPose(m.B(rb.slot_)).getRotation());
}

void PhysicsWorld::BodyAddForce(Rigidbody& rb, Vector3 f, ForceMode mode, bool torque) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    btRigidBody& body = *b.body;
    const btVector3 v = Bt(f);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
                body.applyCentralForce(v * rb.mass_);
                break;
            case ForceMode::Impulse:
                body.applyCentralImpulse(v);
                break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + v * body.getLinearFactor());
                break;
        }
    } else {
        // Angular acceleration to torque through the world inertia tensor.
        auto inertiaTimes = [&](const btVector3& a) {
            const btMatrix3x3& r = body.getWorldTransform().getBasis();
            return r * (body.getLocalInertia() * (r.transpose() * a));
        };
        switch (mode) {
            case ForceMode::Force:
                body.applyTorque(v);
                break;
            case ForceMode::Acceleration:
                body.applyTorque(inertiaTimes(v));
                break;
            case ForceMode::Impulse:
                body.applyTorqueImpulse(v);
                break;
            case ForceMode::VelocityChange:
                body.setAngularVelocity(body.getAngularVelocity() + v * body.getAngularFactor());
                break;
        }
    }
    body.activate(true);
}

void PhysicsWorld::BodyAddForceAtPosition(Rigidbody& rb, Vector3 f, Vector3 point, ForceMode mode) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    btRigidBody& body = *b.body;
    const btVector3 rel = Bt(point) - body.getCenterOfMassPosition();
    const btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            body.applyForce(v * rb.mass_, rel);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(v * rb.mass_, rel);
            break;
    }
    body.activate(true);
}

void PhysicsWorld::BodyMove(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) {
        if (position) rb.transform().SetPosition(*position);
        if (rotation) rb.transform().SetRotation(*rotation);
        return;
    }
    Impl::BodyRec& b = m.B(rb.slot_);
    if (b.kinematic) {
        if (position) {
            b.movePos = true;
            b.movePosition = *position;
        }
        if (rotation) {
            b.moveRot = true;
            b.moveRotation = rotation->Normalized();
        }
        return;
    }
    const btTransform cur = m.ObjectPose(b);
    const btTransform target(rotation ? Bt(rotation->Normalized()) : cur.getRotation(),
                             position ? Bt(*position) : cur.getOrigin());
    m.Teleport(b, target * b.localPose);
    m.WriteTransform(b);
    b.written = false;
    b.version = rb.transform().version();
    m.RecordPartVersions(b);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) return false;
    return m.B(rb.slot_).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::BodySetSleeping(Rigidbody& rb, bool sleep) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    if (sleep) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setActivationState(ISLAND_SLEEPING);
    } else {
        b.body->activate(true);
    }
}

// ---- colliders -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.slot_ >= 0) return;
    const int slot = Impl::Alloc(m.colliders, m.freeColliders);
    Impl::ColliderRec& r = m.C(slot);
    r.collider = &c;
    r.shapeDirty = true;
    c.slot_ = slot;
    ++m.liveColliders;
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl_;
    const int slot = c.slot_;
    if (slot < 0) return;
    m.EndPairsOf(slot);
    m.Unplace(slot);
    Impl::ColliderRec& r = m.C(slot);
    if (r.shape) m.graveyard.push_back(std::move(r.shape));
    r = Impl::ColliderRec{};
    m.freeColliders.push_back(slot);
    --m.liveColliders;
    c.slot_ = -1;
    m.structureDirty = true;
    m.DeliverExits();
}

void PhysicsWorld::ColliderChanged(Collider& c, bool triggerChanged) {
    Impl& m = *impl_;
    const int slot = c.slot_;
    if (slot < 0) return;
    Impl::ColliderRec& r = m.C(slot);
    if (triggerChanged) {
        // Overlaps end as they were; the collider re-enters as what it is now.
        m.EndPairsOf(slot);
        m.attachDirty = true;
    }
    r.shapeDirty = true;
    m.structureDirty = true;
    if (triggerChanged) m.DeliverExits();
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
    Impl& m = *impl_;
    m.Sync();
    return c.slot_ >= 0 ? m.BodyOfCollider(c.slot_) : nullptr;
}

// ---- joints --------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    if (j.slot_ >= 0) return;
    const int slot = Impl::Alloc(m.joints, m.freeJoints);
    Impl::JointRec& r = m.J(slot);
    r.joint = &j;
    r.rebuild = true;
    j.slot_ = slot;
    ++m.liveJoints;
    m.structureDirty = true;
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    const int slot = j.slot_;
    if (slot < 0) return;
    Impl::JointRec& r = m.J(slot);
    if (r.c) {
        m.dynamics.removeConstraint(r.c.get());
        r.c->getRigidBodyA().activate();
        r.c->getRigidBodyB().activate();
    }
    r = Impl::JointRec{};
    m.freeJoints.push_back(slot);
    --m.liveJoints;
    j.slot_ = -1;
}

void PhysicsWorld::JointChanged(ConfigurableJoint& j, bool rebuild) {
    Impl& m = *impl_;
    if (j.slot_ < 0) return;
    Impl::JointRec& r = m.J(j.slot_);
    if (rebuild) {
        r.captured = false;
        r.rebuild = true;
        m.structureDirty = true;
    } else {
        r.params = true;
    }
}

bool PhysicsWorld::JointConnected(const ConfigurableJoint& j) const {
    return j.slot_ >= 0 && impl_->J(j.slot_).c != nullptr;
}

}  // namespace platform
