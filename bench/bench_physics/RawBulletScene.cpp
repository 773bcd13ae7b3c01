// Raw Bullet version of the door-break scene: the same shapes, masses, damping, sleep thresholds,
// filters and 6-DoF spring joints that the wrapper makes, stepped with stepSimulation(dt, 0).
#include "RawBulletScene.h"

#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
// Defined only if Bullet's header can be found. Otherwise the stubs at the end are built, so the
// benchmark still links and can report that it was skipped.
#define BD_HAVE_BULLET 1
#endif

namespace bench {

#ifdef BD_HAVE_BULLET

namespace {
btVector3 Bt(platform::Vector3 v) { return {v.x, v.y, v.z}; }

// The wrapper's sleep rule: kinetic energy per unit mass under 0.005.
float SleepAngularFor(const btCollisionShape& shape) {
    btVector3 unit;
    shape.calculateLocalInertia(1, unit);
    const float perMass = (unit.x() + unit.y() + unit.z()) / 3.f;
    return std::clamp(std::sqrt(0.01f / std::max(perMass, 1e-6f)), 0.05f, 2.f);
}
}  // namespace

// Bullet keeps plain pointers to all of this, so member order matters: members are destroyed in
// reverse, joints before bodies, bodies before shapes, and the world before the solver, broadphase
// and dispatcher it uses.
struct RawBulletScene::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    // Runs parallel to joints, as balloonMass does to balloons; entries must not be erased from
    // one alone.
    std::vector<int> releaseAt;
    std::vector<btRigidBody*> balloons, coins;
    std::vector<float> balloonMass;

    Impl(const DoorBreakScene& s, int solverIterations) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = solverIterations;
        for (const BodyPlan& b : s.bodies) {
            std::unique_ptr<btCollisionShape> shape;
            switch (b.shape) {
                case BodyPlan::Shape::Box: {
                    auto box = std::make_unique<btBoxShape>(Bt(b.halfExtents));
                    const float minHalf = std::min({b.halfExtents.x, b.halfExtents.y, b.halfExtents.z});
                    // Scales the margin down for thin boxes: a door piece with a smallest half
                    // extent of 0.1 gets 0.02, while the ground slab with 0.5 is capped at 0.04.
                    box->setMargin(std::min(0.04f, 0.2f * minHalf));
                    shape = std::move(box);
                    break;
                }
                case BodyPlan::Shape::Sphere:
                    shape = std::make_unique<btSphereShape>(b.radius);
                    break;
                case BodyPlan::Shape::Capsule:
                    // Bullet wants the length of the cylinder between the caps, not end to end:
                    // 0.4 - 2 * 0.08 = 0.24.
                    shape = std::make_unique<btCapsuleShape>(b.radius, b.height - 2 * b.radius);
                    break;
            }
            btVector3 inertia(0, 0, 0);
            // Static bodies keep zero inertia, which together with mass 0 makes Bullet treat them
            // as immovable.
            if (b.mass > 0) shape->calculateLocalInertia(b.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(b.position));
            info.m_friction = 0.6f;
            info.m_restitution = 0;
            info.m_linearDamping = 0;
            // Turns drag into the share of speed lost per second: a coin's 0.5 becomes about 0.39.
            info.m_angularDamping = DampingFor(b.angularDrag);
            // The linear half of the sleep rule: 0.1 * 0.1 / 2 = 0.005.
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = SleepAngularFor(*shape);
            auto body = std::make_unique<btRigidBody>(info);
            // The group is the layer's bit, so coins on layer 8 get 256. A mask of -1 accepts
            // every group, so no pair is filtered out by layer.
            world.addRigidBody(body.get(), static_cast<int>(1u << b.layer), -1);
            if (b.balloon) {
                balloons.push_back(body.get());
                balloonMass.push_back(b.mass);
            } else if (b.shape == BodyPlan::Shape::Sphere) {
                coins.push_back(body.get());
            }
            shapes.push_back(std::move(shape));
            // Stored in plan order, statics included, since the joints below look bodies up by
            // index.
            bodies.push_back(std::move(body));
        }
        const float d2r = 3.14159265f / 180.f;
        for (const JointSpec& j : s.joints) {
            btRigidBody& own = *bodies[static_cast<size_t>(j.own)];
            btRigidBody& conn = j.connected >= 0 ? *bodies[static_cast<size_t>(j.connected)]
                                                 : btTypedConstraint::getFixedBody();
            // The own body is passed as B, so the anchor is already in B's frame. The same point
            // is then expressed in the connected body's frame; for the fixed body, world
            // coordinates serve. A chain's first link sits 0.2 above its piece's centre with its
            // anchor 0.2 below its own, so the joint is level with that centre.
            const btTransform frameInB(btMatrix3x3::getIdentity(), Bt(j.anchor));
            const btTransform jointWorld = own.getWorldTransform() * frameInB;
            const btTransform frameInA =
                j.connected >= 0 ? conn.getWorldTransform().inverse() * jointWorld : jointWorld;
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(conn, own, frameInA, frameInB, RO_XYZ);
            // Equal lower and upper limits lock an axis. Indices 0 to 2 are linear, 3 to 5
            // angular.
            for (int i = 0; i < 3; ++i) c->setLimit(i, 0, 0);
            for (int i = 3; i < 6; ++i) {
                if (!j.swings) {
                    c->setLimit(i, 0, 0);
                    continue;
                }
                // Angular limits are in radians, about 0.785 each way, with the spring pulling
                // back to 0.
                c->setLimit(i, -45 * d2r, 45 * d2r);
                c->enableSpring(i, true);
                c->setStiffness(i, 0.02f);
                c->setDamping(i, 0.002f);
                c->setEquilibriumPoint(i, 0);
            }
            // The flag turns off collision between the two linked bodies, whose ends meet at the
            // joint. A joint to the world has no such pair.
            world.addConstraint(c.get(), j.connected >= 0);
            releaseAt.push_back(j.releaseStep);
            joints.push_back(std::move(c));
        }
    }

    // Constraints leave the world before the bodies they refer to. Empty entries are door joints
    // already released.
    ~Impl() {
        for (auto& c : joints)
            if (c) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void Step(int step) {
        for (size_t i = 0; i < joints.size(); ++i) {
            // Balloon links hold -1 and steps count from 0, so they never match.
            if (releaseAt[i] != step || !joints[i]) continue;
            world.removeConstraint(joints[i].get());
            // Removing a constraint does not wake its bodies, and a sleeping door piece would hang
            // in the air. Both are reached through the joint, so this comes before the reset.
            joints[i]->getRigidBodyA().activate();
            joints[i]->getRigidBodyB().activate();
            joints[i].reset();
        }
        for (size_t i = 0; i < balloons.size(); ++i) {
            // Bullet clears forces after each step, so the lift is applied anew every time: 14 *
            // 0.05 = 0.7 per link. The activation keeps a link from sleeping through it.
            balloons[i]->applyCentralForce(btVector3(0, kBalloonLift * balloonMass[i], 0));
            balloons[i]->activate(true);
        }
        // Zero sub-steps makes Bullet take one step of exactly kStep. Otherwise it would cut the
        // time into its default 1/60 s ticks, and the work per call would vary.
        world.stepSimulation(kStep, 0);
    }
};

bool RawBulletScene::Available() { return true; }

SceneStats RawBulletScene::Stats() const {
    SceneStats s;
    // Static bodies have an inverse mass of 0 and are left out, as in the wrapper's count.
    for (auto& b : impl_->bodies) s.awake += b->getInvMass() > 0 && b->isActive() ? 1 : 0;
    for (auto* c : impl_->coins)
        s.coinHeight += c->getWorldTransform().getOrigin().y() / static_cast<float>(impl_->coins.size());
    for (auto* b : impl_->balloons)
        s.balloonHeight +=
            b->getWorldTransform().getOrigin().y() / static_cast<float>(impl_->balloons.size());
    return s;
}
RawBulletScene::RawBulletScene(const DoorBreakScene& scene, int solverIterations)
    : impl_(std::make_unique<Impl>(scene, solverIterations)) {}
void RawBulletScene::Step(int step) { impl_->Step(step); }

#else

// An empty but complete type, needed for the unique_ptr to be destroyed; impl_ stays null in this
// build.
struct RawBulletScene::Impl {};
bool RawBulletScene::Available() { return false; }
RawBulletScene::RawBulletScene(const DoorBreakScene&, int) {}
void RawBulletScene::Step(int) {}
SceneStats RawBulletScene::Stats() const { return {}; }

#endif

// Defined here, where Impl is complete in either build, because deleting through the unique_ptr
// needs the full type.
RawBulletScene::~RawBulletScene() = default;

}  // namespace bench
