// Bodies with their shapes: colliders placed on bodies or on their own objects, body rebuilds,
// the per-step reads and write-backs of transforms, and the Rigidbody and Collider entry points.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace platform {
using namespace bullet;

// Which collider a contact or hit on a Bullet object means; child is the compound child index.
int PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int child) {
    // The first user index is a slot in colliders or in bodies; the second one says which.
    const int slot = o->getUserIndex();
    // Standalone colliders and the triggers of bodies carry their own collider slot, so the child
    // index plays no part.
    if (o->getUserIndex2() == kKindCollider) return slot;
    if (slot < 0 || slot >= static_cast<int>(bodies.size())) return -1;
    BodyRec& b = B(slot);
    if (b.solids.empty()) return -1;
    // A single solid is used as the body's shape without a compound, so the child index says
    // nothing here.
    if (!b.compound) return b.solids[0];
    // RebuildBody adds the children in the order of solids, so the indices match: with solids {4,
    // 9}, child 1 gives collider 9 and child -1 gives -1.
    return child >= 0 && child < static_cast<int>(b.solids.size()) ? b.solids[static_cast<size_t>(child)]
                                                                   : -1;
}

Rigidbody* PhysicsWorld::Impl::BodyOfCollider(int slot) {
    if (slot < 0) return nullptr;
    ColliderRec& r = C(slot);
    return r.body >= 0 ? B(r.body).rb : nullptr;
}

btVector3 PhysicsWorld::Impl::VelocityOfCollider(int slot) {
    ColliderRec& r = C(slot);
    if (r.body < 0) return btVector3(0, 0, 0);
    BodyRec& b = B(r.body);
    if (!b.body) return btVector3(0, 0, 0);
    // For a dynamic body this is the speed from before the step, not what the solver left after a
    // collision. PreStepBodies does not record preVelocity for kinematic bodies, so theirs is read
    // live.
    return b.kinematic ? b.body->getLinearVelocity() : b.preVelocity;
}

// Makes a new Bullet shape from the collider's geometry and world scale, then marks whatever holds
// the collider for rebuilding, as the Bullet object there still points at the old shape. The
// volume is kept so that RebuildBody can share out mass between several solids.
void PhysicsWorld::Impl::RebuildShape(ColliderRec& r) {
    const ColliderGeometry g = r.collider->geometry();
    const Vector3 scale = r.collider->transform().lossyScale();
    // A mirrored object has a negative scale, but sizes must be positive. The signed scale is
    // still used for the center below, so a mirrored collider lands on the mirrored side.
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    std::unique_ptr<btCollisionShape> shape;
    switch (g.kind) {
        case ColliderGeometry::Kind::Box: {
            Vector3 half = Vector3::Scale(g.size, s) * 0.5f;
            // A box that is flat on some axis keeps a little thickness, so neither its volume nor
            // its margin becomes zero.
            half = Vector3::Max(half, {1e-4f, 1e-4f, 1e-4f});
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet rounds box corners by the margin; keep it small for small boxes.
            const float minHalf = std::min({half.x, half.y, half.z});
            // A smallest half size of 0.05 gives a margin of 0.01; from 0.2 upwards the cap of
            // 0.04 applies.
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            r.volume = 8.f * half.x * half.y * half.z;
            shape = std::move(box);
            break;
        }
        case ColliderGeometry::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            const float radius = std::max(1e-4f, std::fabs(g.radius) * std::max({s.x, s.y, s.z}));
            shape = std::make_unique<btSphereShape>(radius);
            r.volume = 4.f / 3.f * Mathf::PI * radius * radius * radius;
            break;
        }
        case ColliderGeometry::Kind::Capsule: {
            const int d = std::clamp(g.direction, 0, 2);
            // The scale along the capsule's axis stretches its height; the larger of the other two
            // scales its radius.
            const float axial = d == 0 ? s.x : d == 1 ? s.y : s.z;
            const float radial = d == 0   ? std::max(s.y, s.z)
                                 : d == 1 ? std::max(s.x, s.z)
                                          : std::max(s.x, s.y);
            const float radius = std::max(1e-4f, std::fabs(g.radius) * radial);
            // The height includes both round ends, while Bullet wants only the straight part
            // between them. Height 2 with radius 0.5 leaves 1; a height under two radii leaves 0,
            // which is a ball.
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
    // A Bullet object may point at the old shape until its holder is rebuilt, so the shape is
    // parked here and not destroyed at once.
    if (r.shape) graveyard.push_back(std::move(r.shape));
    r.shape = std::move(shape);
    r.scale = scale;
    r.center = Vector3::Scale(g.center, scale);
    r.shapeDirty = false;
    // A collider without a holder has nothing to mark; ResolveAttachments marks the holder when it
    // places the collider.
    if (!r.placed) return;
    if (r.body >= 0) {
        B(r.body).dirty = true;
    } else {
        r.objectDirty = true;
    }
}

void PhysicsWorld::Impl::ApplyMaterial(btCollisionObject* o, const PhysicsMaterial& m) {
    o->setFriction(m.friction);
    o->setRestitution(m.bounciness);
}

// A static collider or static trigger: its own object at the collider's pose.
void PhysicsWorld::Impl::MakeStandalone(int slot) {
    // Needs r.shape to be built. Any earlier object is dropped and a new one made, so this serves
    // both a first placement and a change of shape or scale.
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
    // A trigger reports overlaps but pushes nothing.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // The offset from the object's pose to the shape's center is kept, so that PreStepColliders
    // can move the object without asking for the geometry again.
    r.local = Offset(r.center);
    obj->setWorldTransform(WorldPose(c.transform()) * r.local);
    ApplyMaterial(obj.get(), c.material());
    obj->setUserIndex(slot);
    obj->setUserIndex2(kKindCollider);
    // No body carries this collider; PlaceTriggers puts a body slot here instead.
    obj->setUserIndex3(-1);
    // It does not move by itself, so it can start asleep; PreStepColliders refreshes its bounds
    // when its transform changes.
    obj->setActivationState(ISLAND_SLEEPING);
    SceneObject& o = c.sceneObject();
    r.layer = o.layer();
    r.layerVersion = o.layerVersion();
    // Together with the layer version above, this lets PreStepColliders tell a later change from
    // the state just used.
    r.version = c.transform().version();
    AddObject(obj.get(), r.layer);
    WakeAround(obj.get());
    r.object = std::move(obj);
}

// Takes a collider out of whatever holds it in Bullet.
void PhysicsWorld::Impl::Unplace(int slot) {
    ColliderRec& r = C(slot);
    if (r.object) {
        // The neighbours are woken while the object is still in the world, so that what rested on
        // it does not stay asleep in the air.
        WakeAround(r.object.get());
        RemoveObject(r.object.get());
        r.object.reset();
    }
    if (r.placed && r.body >= 0) {
        BodyRec& b = B(r.body);
        // The list is chosen by the trigger flag the collider was placed with, so a caller must
        // not overwrite r.trigger or r.body before this call.
        auto& list = r.trigger ? b.triggers : b.solids;
        std::erase(list, slot);
        // Losing a solid changes the body's shape and inertia, so it must be rebuilt. Losing a
        // trigger changes neither.
        if (!r.trigger) {
            b.dirty = true;
            structureDirty = true;
            if (b.body) WakeAround(b.body.get());
        }
    }
    r.placed = false;
    r.body = -1;
}

// Walks from the collider's own object up through its parents, so the nearest body wins. Bodies
// without a slot, or registered with another world, are passed over. Returns -1 for a static
// collider.
int PhysicsWorld::Impl::FindBodyFor(const Collider& c) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
        for (auto& b : o->behaviours())
            if (auto* rb = dynamic_cast<Rigidbody*>(b.get()); rb && rb->slot_ >= 0 && rb->physics_ == owner)
                return rb->slot_;
    return -1;
}

// Works out afresh which body each collider belongs to and re-places just those whose holder or
// trigger setting differs. It only edits the lists and sets dirty marks; the Bullet objects are
// made by RebuildBody and MakeStandalone.
void PhysicsWorld::Impl::ResolveAttachments() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        // A freed slot stays in the array with a null collider until it is used again.
        if (!r.collider) continue;
        const int slot = static_cast<int>(i);
        const int target = FindBodyFor(*r.collider);
        const bool trig = r.collider->isTrigger_;
        if (r.placed && r.body == target && r.trigger == trig) continue;
        // Must come before the three assignments below, since Unplace reads the old holder and the
        // old trigger flag.
        Unplace(slot);
        r.body = target;
        r.trigger = trig;
        r.placed = true;
        if (target >= 0) {
            BodyRec& b = B(target);
            (trig ? b.triggers : b.solids).push_back(slot);
            // A trigger needs this too: its object and its pose in the body frame are made by
            // RebuildBody.
            b.dirty = true;
        } else {
            r.objectDirty = true;
        }
    }
}

// Bullet turns this acceleration into a force with the body's current mass, so call it after
// ApplyMass.
void PhysicsWorld::Impl::ApplyGravity(BodyRec& b) {
    if (b.kinematic) {
        b.body->setGravity(btVector3(0, 0, 0));
        return;
    }
    // The two parts are independent: with useGravity off and a constant acceleration of (0, 2, 0),
    // the body is drawn upwards at 2.
    const Vector3 g = b.rb->useGravity_ ? settings.gravity() : Vector3{};
    b.body->setGravity(Bt(b.rb->constantAcceleration_ == Vector3{} ? g : g + b.rb->constantAcceleration_));
}

void PhysicsWorld::Impl::ApplyFactors(BodyRec& b) {
    const RigidbodyConstraints c = b.rb->constraints_;
    using RC = RigidbodyConstraints;
    // Bullet multiplies impulses by these factors, so 0 blocks an axis and 1 leaves it free.
    const btVector3 lin(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f,
                        HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                        HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f);
    const btVector3 ang(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f,
                        HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                        HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f);
    b.body->setLinearFactor(lin);
    b.body->setAngularFactor(ang);
    // The factors do not touch speed the body already has, so it is cut here: (3, 4, 0) with Y
    // frozen becomes (3, 0, 0). Otherwise the body would go on drifting along the frozen axis.
    b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& b) {
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; kinematic is its own kind.
        b.body->setCollisionFlags((b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        const float m = b.rb->mass_;
        // setMassProps clears the static mark for a real mass but leaves the kinematic one, so
        // that is removed by hand.
        b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Inertia grows in step with mass, so the value stored for mass 1 is just multiplied and a
        // new mass needs no new shape.
        b.body->setMassProps(m, b.unitInertia * m);
    }
    // The world-space tensor is derived from the local inertia and would otherwise keep the old
    // values.
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyDamping(BodyRec& b) {
    // Damping converts drag for the length of the fixed step, so both drags pass through it before
    // they reach Bullet.
    b.body->setDamping(Damping(b.rb->drag_, fixedDt()), Damping(b.rb->angularDrag_, fixedDt()));
}

// Puts the body into the state that b.kinematic names, at rest and awake. The caller sets that
// flag first, and a caller that wants to keep a speed must set it again afterwards, as RebuildBody
// does.
void PhysicsWorld::Impl::ApplyKinematicState(BodyRec& b) {
    ApplyMass(b);
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet measures a kinematic body's velocity from this transform to the world transform.
        // Making them equal means the first step sees no movement.
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        // It may sleep while it stands still, so that what rests on it can sleep too; every
        // move wakes it.
        b.body->forceActivationState(ACTIVE_TAG);
        // Forced, because Bullet's activate ignores kinematic bodies otherwise. It also restarts
        // the time counted towards sleep.
        b.body->activate(true);
    } else {
        // Released: it starts from rest, whatever it was moved at.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
    }
    // Last, as the gravity force depends on the mass set at the top.
    ApplyGravity(b);
}

// Unlike FindBodyFor, this starts at the parent, so the object's own body does not count. The
// result decides in which pass PostStepBodies writes the body back.
bool PhysicsWorld::Impl::HasBodyAbove(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        for (auto& beh : p->behaviours())
            if (auto* rb = dynamic_cast<Rigidbody*>(beh.get()); rb && rb->slot_ >= 0 && rb->physics_ == owner)
                return true;
    return false;
}

// Triggers stay out of the body's own shape. Each gets an object that has no contact response and
// is moved along with the body. The body must exist, and r.local must hold the trigger's pose in
// the body frame.
void PhysicsWorld::Impl::PlaceTriggers(BodyRec& b, int bodySlot) {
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
        // The collision filter goes by this body slot, so the object must be gone before the slot
        // is given to another body.
        obj->setUserIndex3(bodySlot);
        // Awake while its body is (SyncTriggers): a sleeping body's triggers cost no pair tests.
        obj->forceActivationState(b.body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
        SceneObject& o = r.collider->sceneObject();
        r.layer = o.layer();
        r.layerVersion = o.layerVersion();
        AddObject(obj.get(), r.layer);
        r.object = std::move(obj);
    }
}

// Sets poses only. Bullet refreshes the bounds of awake triggers itself, and SyncTriggers does so
// for one that is going to sleep.
void PhysicsWorld::Impl::MoveTriggers(BodyRec& b) {
    if (b.triggers.empty()) return;
    const btTransform& w = b.body->getWorldTransform();
    for (int s : b.triggers) {
        ColliderRec& r = C(s);
        if (r.object) r.object->setWorldTransform(w * r.local);
    }
}

void PhysicsWorld::Impl::SyncTriggers(BodyRec& b) {
    if (b.triggers.empty()) return;
    const bool awake = b.body->isActive();
    for (int s : b.triggers) {
        btCollisionObject* o = C(s).object.get();
        // Comparing first avoids a bounds update for triggers that already match their body.
        if (!o || o->isActive() == awake) continue;
        o->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
        if (!awake) dynamics.updateSingleAabb(o);  // where it was last moved to
    }
}

// Notes the transform versions of the body's colliders, solids first and then triggers, the same
// order PartsMoved reads them in. Call it again after the lists change or the simulation writes a
// transform, or its own change will look like a part that moved.
void PhysicsWorld::Impl::RecordPartVersions(BodyRec& b) {
    if (!b.parts) return;
    b.partVersions.clear();
    for (int s : b.solids) b.partVersions.push_back(C(s).collider->transform().version());
    for (int s : b.triggers) b.partVersions.push_back(C(s).collider->transform().version());
}

// Expects b.parts to be set and RecordPartVersions to have run since the lists last changed,
// because it walks both lists with one running index.
bool PhysicsWorld::Impl::PartsMoved(BodyRec& b) {
    size_t i = 0;
    for (int s : b.solids)
        if (C(s).collider->transform().version() != b.partVersions[i++]) return true;
    for (int s : b.triggers)
        if (C(s).collider->transform().version() != b.partVersions[i++]) return true;
    return false;
}

// Replaces the Bullet body with one built from the current colliders, scale and settings, keeping
// its speed. The steps depend on each other: shapes before inertia, inertia before the body, and
// the body in place before its triggers, whose poses are relative to it.
void PhysicsWorld::Impl::RebuildBody(int slot) {
    BodyRec& b = B(slot);
    Rigidbody& rb = *b.rb;
    b.dirty = false;
    bodyRebuilt = true;
    SceneObject& o = rb.sceneObject();
    Transform& t = o.transform();

    // A first build takes the speeds stored while there was no body; a rebuild takes them from the
    // old body.
    btVector3 lin = Bt(rb.velocity_), ang = Bt(rb.angularVelocity_);
    if (b.body) {
        lin = b.body->getLinearVelocity();
        ang = b.body->getAngularVelocity();
        // Joints refer to the Bullet body, so they are detached before it leaves the world and is
        // destroyed.
        DetachJointsOf(slot);
        RemoveObject(b.body.get());
        b.body.reset();
    }
    // The old body pointed at this compound, so it goes only after that body.
    b.compound.reset();

    // Shapes follow the scale of their objects.
    for (int s : b.solids)
        if (C(s).shapeDirty || C(s).collider->transform().lossyScale() != C(s).scale) RebuildShape(C(s));
    for (int s : b.triggers)
        if (C(s).shapeDirty || C(s).collider->transform().lossyScale() != C(s).scale) RebuildShape(C(s));
    // RebuildShape marks its holder dirty, and the holder is this very body. Without clearing the
    // mark again the body would stay due for another rebuild.
    b.dirty = false;

    const btTransform objPose = WorldPose(t);
    const btTransform objInv = objPose.inverse();
    // Gives a shape's pose relative to the body's object. With no rotation, a collider object at x
    // 7 and a body object at x 5 give x 2, plus the scaled center.
    auto partPose = [&](ColliderRec& r) {
        return objInv * WorldPose(r.collider->transform()) * Offset(r.center);
    };

    // A body without solids still needs a shape; it keeps this empty one and the stand-by inertia
    // below.
    btCollisionShape* shape = &emptyShape;
    btTransform localPose = btTransform::getIdentity();
    b.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // a unit-mass ball of radius 0.5
    b.parts = false;
    if (b.solids.size() == 1) {
        ColliderRec& r = C(b.solids[0]);
        shape = r.shape.get();
        localPose = partPose(r);
        // Inertia is taken for mass 1 and scaled later. The body frame sits at the shape's center,
        // which is thus the center of mass.
        shape->calculateLocalInertia(1, b.unitInertia);
    } else if (b.solids.size() > 1) {
        // The first argument asks for a bounding tree over the children: 8 solids go without one,
        // 9 get one.
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
        scratchPoses.clear();
        scratchMasses.clear();
        float totalVolume = 0;
        // Mass is shared by volume, as if all solids had the same density: volumes 3 and 1 give
        // shares of 0.75 and 0.25. The shares add up to 1, so the inertia below is again for mass
        // 1.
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
        // Bullet takes a body's origin as its center of mass and its axes as the axes of inertia.
        // This finds that frame from the child poses, measured from the object.
        b.compound->calculatePrincipalAxisTransform(scratchMasses.data(), principal, inertia);
        const btTransform principalInv = principal.inverse();
        // The children are shifted into the new frame so that they stay where they were in the
        // world. The last argument puts off the bounds, which are worked out once after the loop.
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
            b.compound->updateChildTransform(i, principalInv * scratchPoses[static_cast<size_t>(i)], false);
        b.compound->recalculateLocalAabb();
        localPose = principal;
        b.unitInertia = inertia;
        shape = b.compound.get();
    }
    // Set when some collider sits on another object, whose transform can change while the body's
    // own does not. Only then are part versions tracked.
    for (int s : b.solids)
        if (C(s).collider->sceneObject().RefIndex() != o.RefIndex()) b.parts = true;
    for (int s : b.triggers)
        if (C(s).collider->sceneObject().RefIndex() != o.RefIndex()) b.parts = true;

    b.held = false;
    b.restTime = 0;
    b.localPose = localPose;
    b.localPoseInv = localPose.inverse();
    // Lets ObjectPose skip a multiplication when the center of mass lies at the object's pivot.
    b.identityLocal = NearlyIdentity(localPose);
    b.kinematic = rb.isKinematic_;

    // The Bullet body has one friction and one bounciness, so the first solid speaks for all of
    // them.
    const PhysicsMaterial material =
        b.solids.empty() ? PhysicsMaterial{} : C(b.solids[0]).collider->material();
    // No motion state is given: PostStepBodies copies the poses back to the transforms itself.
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
    // ColliderOf reads this slot and the kind below to get from a contact back to a collider.
    body->setUserIndex(slot);
    body->setUserIndex2(kKindBody);
    body->setUserIndex3(slot);
    // Gravity is set per body, so that useGravity survives the world's own gravity updates.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    ApplyKinematicState(b);
    ApplyDamping(b);
    ApplyFactors(b);
    // ApplyKinematicState has just zeroed the speeds, so the saved ones go back here, after
    // ApplyFactors so that frozen axes stay at zero. A kinematic body gets its speed from its
    // moves instead.
    if (!b.kinematic) {
        body->setLinearVelocity(lin * body->getLinearFactor());
        body->setAngularVelocity(ang * body->getAngularFactor());
    }
    b.layer = o.layer();
    b.layerVersion = o.layerVersion();
    AddObject(body, b.layer);
    WakeAround(body);
    // Marks the current pose as known, so that PreStepBodies does not take it for a move made from
    // outside.
    b.version = t.version();
    b.scale = t.lossyScale();
    b.nested = HasBodyAbove(o);

    // Triggers ride along in the body frame.
    for (int s : b.triggers) {
        ColliderRec& r = C(s);
        // Relative to the body frame, not to the object, because PlaceTriggers and MoveTriggers
        // multiply it by the Bullet body's transform.
        r.local = b.localPoseInv * partPose(r);
    }
    PlaceTriggers(b, slot);
    RecordPartVersions(b);
    b.wasActive = body->isActive();
    b.preVelocity = body->getLinearVelocity();
    // The stored speeds have been handed over; left in place, they would be applied again if the
    // body were removed and added later.
    rb.velocity_ = Vector3{};
    rb.angularVelocity_ = Vector3{};
}

// Takes the pose of the body frame, that is the object's pose times b.localPose.
void PhysicsWorld::Impl::Teleport(BodyRec& b, const btTransform& pose) {
    b.body->setWorldTransform(pose);
    // Without this Bullet would see the jump as movement, and a kinematic body would get a huge
    // speed from it.
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    MoveTriggers(b);
}

// Undoes b.localPose to get from the center of mass back to the object's pivot. With the center 1
// above the pivot and no rotation, a body at y 5 means an object at y 4.
btTransform PhysicsWorld::Impl::ObjectPose(const BodyRec& b) const {
    const btTransform& w = b.body->getWorldTransform();
    return b.identityLocal ? w : w * b.localPoseInv;
}

void PhysicsWorld::Impl::WriteTransform(BodyRec& b) {
    const btTransform p = ObjectPose(b);
    b.rb->transform().SetPositionAndRotation(Vec(p.getOrigin()), Quat(p.getRotation()));
    // The write changes the transform's version. This flag makes PostStepBodies record the new
    // one, so the next step does not read it as a teleport.
    b.written = true;
}

// Called once per step for an awake dynamic body with holdAtRest set. Returns true at the moment
// the body becomes held.
bool PhysicsWorld::Impl::HoldIfResting(BodyRec& b) {
    btRigidBody& body = *b.body;
    if (body.getLinearVelocity().length2() > kHoldSpeed * kHoldSpeed ||
        body.getAngularVelocity().length2() > kHoldSpin * kHoldSpin) {
        // A single step above either limit starts the count again, so the body must be slow for
        // the whole time without a break.
        b.restTime = 0;
        return false;
    }
    b.restTime += fixedDt();
    if (b.restTime < kHoldAfter) return false;
    // b.kinematic stays false, as the owner did not ask for a kinematic body. That difference lets
    // forces and velocities reach Release instead of being turned away.
    b.held = true;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Kinematic in place, not taken out of the world: its pairs and bounds stay as they are. Asleep,
    // so that it neither joins nor wakes what touches it.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.updateInertiaTensor();
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.forceActivationState(ISLAND_SLEEPING);
    return true;
}

// Gives a held body its mass, gravity and activity back. Entry points call it before they apply a
// force or speed, since a body without mass would not respond to a force. It starts from rest
// because holding zeroed its speed.
void PhysicsWorld::Impl::Release(BodyRec& b) {
    if (!b.held) return;
    b.held = false;
    b.restTime = 0;
    ApplyMass(b);
    ApplyGravity(b);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->activate(true);
    SyncTriggers(b);
}

// Brings changes made since the last step into Bullet: the kinematic switch, layer, transform,
// moved parts and pending kinematic moves. A changed transform is handled before a pending move,
// so a move of position alone keeps the rotation just set. Bodies that need rebuilding are only
// marked.
void PhysicsWorld::Impl::PreStepBodies() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.body) continue;
        Rigidbody& rb = *b.rb;
        if (b.kinematic != rb.isKinematic_) {
            b.held = false;  // the switch sets its mass and flags afresh
            b.kinematic = rb.isKinematic_;
            // Taken out before its flags change and put back after, so that the world registers it
            // afresh as its new kind.
            RemoveObject(b.body.get());
            ApplyKinematicState(b);
            AddObject(b.body.get(), b.layer);
        }
        SceneObject& o = rb.sceneObject();
        if (o.layerVersion() != b.layerVersion) {
            b.layerVersion = o.layerVersion();
            // A new layer version does not prove a different layer, so the filter is redone only
            // when the layer itself differs.
            if (o.layer() != b.layer) {
                b.layer = o.layer();
                Refilter(b.body.get(), b.layer);
            }
        }
        Transform& t = o.transform();
        // Versions written by the simulation have been recorded already, so a difference here
        // means that something else moved the object.
        if (t.version() != b.version) {
            // Shapes have the scale built in, so a new scale needs a rebuild, while a new position
            // or rotation only needs a teleport.
            if (t.lossyScale() != b.scale) {
                // Rebuilt by the Sync after this pass.
                b.dirty = structureDirty = true;
                continue;
            }
            Release(b);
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
                // The half that was not asked for keeps its current value.
                const btVector3 p = b.movePos ? Bt(b.movePosition) : cur.getOrigin();
                const btQuaternion q = b.moveRot ? Bt(b.moveRotation) : cur.getRotation();
                // Only the world transform moves: Bullet derives the step's velocity from the
                // interpolation transform it left behind.
                b.body->setWorldTransform(btTransform(q, p) * b.localPose);
                b.body->activate(true);
                MoveTriggers(b);
                b.movePos = b.moveRot = false;
                // Tells PostStepBodies to write this body's pose back, which it does for a
                // kinematic body only after such a move.
                b.moved = true;
            }
        } else {
            // Taken before the solver runs; VelocityOfCollider returns it as the speed before a
            // collision.
            b.preVelocity = b.body->getLinearVelocity();
        }
        // Kept from before the step, so that a body falling asleep during it still gets its last
        // pose written back.
        b.wasActive = b.body->isActive();
        SyncTriggers(b);
    }
}

// Checks the layer of each collider that has its own object, including the triggers of bodies, but
// follows the transform only of those that belong to no body.
void PhysicsWorld::Impl::PreStepColliders() {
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
        // The shape has the old scale built in, so it is made again and the object with it.
        if (t.lossyScale() != r.scale) {
            RebuildShape(r);
            MakeStandalone(static_cast<int>(i));
            continue;
        }
        // Wakes what touched the collider at its old place; the call after the bounds update does
        // the same at the new one.
        WakeAround(r.object.get());
        r.object->setWorldTransform(WorldPose(t) * r.local);
        dynamics.updateSingleAabb(r.object.get());
        WakeAround(r.object.get());
    }
}

void PhysicsWorld::Impl::PostStepBodies() {
    // Bodies with no body above them are written first. Moving a parent carries its children
    // along, so a nested body written before it would be dragged off its simulated pose.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& b : bodies) {
            if (!b.body || b.nested != (pass == 1)) continue;
            bool awake = b.body->isActive();
            if (awake && !b.held && !b.kinematic && b.rb->holdAtRest_ && HoldIfResting(b)) awake = false;
            // Bullet keeps only awake objects' bounds current: this one's last move counts.
            if (b.wasActive && !awake) dynamics.updateSingleAabb(b.body.get());
            // A body that fell asleep in this step is written one last time; one that slept
            // throughout is left alone.
            bool write = b.wasActive || awake;
            if (b.kinematic) {
                // A kinematic body otherwise follows its transform, so there is nothing to copy
                // back unless MovePosition or MoveRotation moved it.
                write = b.moved;
                b.moved = false;
            }
            if (write) {
                WriteTransform(b);
                MoveTriggers(b);
                // Only noted here, so no handler runs while this loop is going over the bodies.
                if (!b.rb->OnMoved.Empty()) moved.emplace_back(b.rb);
            }
            if (write || b.wasActive != awake) SyncTriggers(b);
        }
    }
    // Versions are read once all the writes are done, because writing one body can still move an
    // object written earlier in the loop.
    for (auto& b : bodies) {
        if (!b.written) continue;
        b.written = false;
        b.version = b.rb->transform().version();
        RecordPartVersions(b);
    }
}

// ---- Rigidbody entry points -------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    // A body that already has a slot is left as it is.
    if (rb.slot_ >= 0) return;
    const int slot = Impl::Alloc(m.bodies, m.freeBodies);
    Impl::BodyRec& b = m.B(slot);
    b.rb = &rb;
    b.dirty = true;
    b.kinematic = rb.isKinematic_;
    rb.slot_ = slot;
    ++m.liveBodies;
    // Colliders on this object and below it may now belong to the new body, so holders are worked
    // out again as well.
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl_;
    const int slot = rb.slot_;
    if (slot < 0) return;
    Impl::BodyRec& b = m.B(slot);
    if (b.body) {
        // Joints and neighbours are dealt with while the Bullet body still exists and is in the
        // world.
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
    // The colliders are let go by hand, not through Unplace, which would erase entries from the
    // list being walked.
    for (int s : b.solids) {
        Impl::ColliderRec& r = m.C(s);
        r.placed = false;
        r.body = -1;
    }
    // The record is emptied before its slot goes on the free list, so the next body to use it
    // finds nothing left over.
    b.Reset();
    m.freeBodies.push_back(slot);
    --m.liveBodies;
    rb.slot_ = -1;
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::BodyPropertiesChanged(Rigidbody& rb) {
    Impl& m = *impl_;
    // Sync may build a body that is still pending, so slot and body are checked after it. The
    // other entry points that call Sync keep the same order.
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body) return;
    m.Release(b);
    // A kinematic body stays massless; its new mass waits in mass_ until it is switched to
    // dynamic.
    if (!b.kinematic) m.ApplyMass(b);
    m.ApplyDamping(b);
    m.ApplyGravity(b);
    m.ApplyFactors(b);
    if (!b.kinematic) b.body->activate(true);
}

void PhysicsWorld::BodyGravityChanged(Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body) return;
    // A held body has no mass, so it is released first for the new acceleration to act on it.
    m.Release(b);
    m.ApplyGravity(b);
    if (!b.kinematic) b.body->activate(true);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) {
    Impl& m = *impl_;
    m.Sync();
    // Falls back on the stored speed when there is still no Bullet body.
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
    m.Release(b);
    // Bullet does not mask a speed that is set directly, so frozen axes are zeroed here.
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

// Force and Acceleration add up and act over the next step, while Impulse and VelocityChange alter
// the speed at once. The call has no effect on a kinematic body.
void PhysicsWorld::BodyAddForce(Rigidbody& rb, Vector3 f, ForceMode mode, bool torque) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    m.Release(b);
    btRigidBody& body = *b.body;
    const btVector3 v = Bt(f);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
                // Bullet divides by the mass again: an acceleration of 3 on a mass of 2 goes in as
                // a force of 6.
                body.applyCentralForce(v * rb.mass_);
                break;
            case ForceMode::Impulse:
                body.applyCentralImpulse(v);
                break;
            case ForceMode::VelocityChange:
                // Added straight to the speed, so mass plays no part; the factor has to be applied
                // by hand to respect frozen axes.
                body.setLinearVelocity(body.getLinearVelocity() + v * body.getLinearFactor());
                break;
        }
    } else {
        // Angular acceleration to torque through the world inertia tensor.
        auto inertiaTimes = [&](const btVector3& a) {
            const btMatrix3x3& r = body.getWorldTransform().getBasis();
            // The transpose turns the vector into the body frame, where inertia is one number per
            // axis, and r turns the product back into world axes.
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
    // In Bullet a force does not wake a sleeping body by itself.
    body.activate(true);
}

void PhysicsWorld::BodyAddForceAtPosition(Rigidbody& rb, Vector3 f, Vector3 point, ForceMode mode) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    m.Release(b);
    btRigidBody& body = *b.body;
    // Bullet wants the offset from the center of mass, not from the object's pivot. A point right
    // at that center gives no spin.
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
            // As an impulse scaled by mass: a change of 3 on a mass of 2 is an impulse of 6. The
            // center gains 3, while the spin still depends on the inertia.
            body.applyImpulse(v * rb.mass_, rel);
            break;
    }
    body.activate(true);
}

// A null position or rotation means that half stays as it is. With no Bullet body the transform is
// set directly.
void PhysicsWorld::BodyMove(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) {
        if (position) rb.transform().SetPosition(*position);
        if (rotation) rb.transform().SetRotation(*rotation);
        return;
    }
    Impl::BodyRec& b = m.B(rb.slot_);
    // Only noted here and carried out by PreStepBodies. A second call before the step replaces the
    // first, while a position and a rotation set separately are combined.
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
    m.Release(b);
    const btTransform cur = m.ObjectPose(b);
    const btTransform target(rotation ? Bt(rotation->Normalized()) : cur.getRotation(),
                             position ? Bt(*position) : cur.getOrigin());
    m.Teleport(b, target * b.localPose);
    m.WriteTransform(b);
    // The new versions are recorded right here, so PostStepBodies has nothing left to do for this
    // write.
    b.written = false;
    b.version = rb.transform().version();
    m.RecordPartVersions(b);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0 || !m.B(rb.slot_).body) return false;
    // True for a held body too, as HoldIfResting puts it to sleep.
    return m.B(rb.slot_).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::BodySetSleeping(Rigidbody& rb, bool sleep) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ < 0) return;
    Impl::BodyRec& b = m.B(rb.slot_);
    if (!b.body || b.kinematic) return;
    if (sleep) {
        // Zeroed so that the body does not carry on with its old speed when it wakes.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setActivationState(ISLAND_SLEEPING);
    } else {
        m.Release(b);
        b.body->activate(true);
    }
}

bool PhysicsWorld::BodyHeld(const Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    return rb.slot_ >= 0 && m.B(rb.slot_).body && m.B(rb.slot_).held;
}

void PhysicsWorld::BodyRelease(Rigidbody& rb) {
    Impl& m = *impl_;
    m.Sync();
    if (rb.slot_ >= 0 && m.B(rb.slot_).body) m.Release(m.B(rb.slot_));
}

// ---- Collider entry points --------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.slot_ >= 0) return;
    const int slot = Impl::Alloc(m.colliders, m.freeColliders);
    Impl::ColliderRec& r = m.C(slot);
    r.collider = &c;
    // No shape is built yet, and placing the collider waits for ResolveAttachments, so settings
    // changed before then cost no extra rebuild.
    r.shapeDirty = true;
    c.slot_ = slot;
    ++m.liveColliders;
    m.structureDirty = m.attachDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& m = *impl_;
    const int slot = c.slot_;
    if (slot < 0) return;
    // Overlaps are ended while the slot still leads to this collider; once the record is cleared
    // they could no longer be traced to it.
    m.EndPairsOf(slot);
    m.Unplace(slot);
    Impl::ColliderRec& r = m.C(slot);
    // A body that used this shape keeps pointing at it until its rebuild, so the shape must
    // outlive the record.
    if (r.shape) m.graveyard.push_back(std::move(r.shape));
    r = Impl::ColliderRec{};
    m.freeColliders.push_back(slot);
    --m.liveColliders;
    c.slot_ = -1;
    m.structureDirty = true;
    // Last, when the slot and the record are already cleared, so handlers that call back in find
    // the collider gone.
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
    // The shape is remade later, so several changes in a row can share one rebuild.
    r.shapeDirty = true;
    m.structureDirty = true;
    if (triggerChanged) m.DeliverExits();
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
    Impl& m = *impl_;
    // Brings attachments up to date first, so a collider that was just added or re-parented
    // reports its current body.
    m.Sync();
    return c.slot_ >= 0 ? m.BodyOfCollider(c.slot_) : nullptr;
}

}  // namespace platform
