// The soft body is built at the first frame: each part jointed to the next with its linear motion
// locked and springy angular drives; the last part hangs free.
#include "game/balloons/Baloon.h"

#include "game/balloons/BaloonController.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"

namespace Game::Scripts {

void Baloon::OnActivate() {
    CurrentLevelManager::Instance()->OnLevelFinishBeforeAction.Subscribe(this, &Baloon::OnLevelFinishBefore);
}

void Baloon::OnDeactivate() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnLevelFinishBeforeAction.Unsubscribe(this, &Baloon::OnLevelFinishBefore);
}

void Baloon::OnFirstFrame() {
    gravity = world().System<platform::PhysicsWorld>().settings().gravity();
    BaloonController::SelectShape(baloonTrMeshs);
    onceTrigger = false;
    for (size_t i = 0; i < goParts.size(); ++i) {
        platform::Collider* part = goParts[i].Get();
        if (!part) continue;
        auto* joint = part->sceneObject().AddComponent<platform::ConfigurableJoint>();
        if (i + 1 < goParts.size())
            if (platform::Collider* next = goParts[i + 1].Get()) {
                joint->SetConnectedBody(next->attachedRigidbody());
                joint->SetLinearMotion(platform::ConfigurableJointMotion::Locked);
            }
        platform::JointDrive x = joint->angularXDrive();
        x.positionSpring = 100;
        joint->SetAngularXDrive(x);
        platform::JointDrive yz = joint->angularYZDrive();
        yz.positionSpring = 100;
        joint->SetAngularYZDrive(yz);
    }
}

void Baloon::OnPhysicsTick() {
    if (popped_) return;
    // A steady acceleration, whatever the mass: a balloon pressed against the door may sleep.
    const platform::Vector3 lift = -gravity * gravityMultiplier;
    const bool atCeiling = transform().position().y >= ceilingHeight;
    for (auto& ref : rbBaloons)
        if (platform::Rigidbody* rb = ref.Get()) {
            if (!atCeiling) {
                rb->SetConstantAcceleration(lift);
                continue;
            }
            // Held at the door's line until a door comes down on it.
            rb->SetConstantAcceleration({});
            platform::Vector3 v = rb->velocity();
            if (v.y > 0) rb->SetVelocity({v.x * 0.9f, 0, v.z * 0.9f});
        }
    if (transform().position().y > removeAboveHeight)
        if (platform::SceneObject* root = mainObject.Get()) world().Destroy(root);
}

void Baloon::OnTriggerEnter(platform::Collider& other) { Touched(other); }

void Baloon::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.collider) Touched(*collision.collider);
}

void Baloon::Touched(platform::Collider& other) {
    if (onceTrigger) return;
    platform::SceneObject& o = other.sceneObject();
    if (o.layer() == kDoorLayer) {
        if (CurrentLevelManager* hub = CurrentLevelManager::Existing()) hub->OnDoorHealthChanged(baloonIndex);
        if (platform::Rigidbody* rb = other.attachedRigidbody())
            rb->SetKinematic(false);  // the piece comes loose
        onceTrigger = true;
        if (burstOnHit) Pop();
    } else if (o.layer() == kBaloonLayer) {
        const Baloon* stuck = o.GetComponent<Baloon>();
        if (!stuck || !stuck->onceTrigger)
            return;  // an armed balloon that has not hit yet counts for nothing
        if (CurrentLevelManager* hub = CurrentLevelManager::Existing()) hub->OnDoorHealthChanged(baloonIndex);
        onceTrigger = true;
        if (burstOnHit) Pop();
    }
}

void Baloon::Pop() {
    if (popped_) return;
    popped_ = true;
    onceTrigger = true;  // a popped balloon deals nothing more
    for (auto& ref : goParts)
        if (platform::Collider* c = ref.Get()) c->SetEnabled(false);
    for (auto& ref : rbBaloons)
        if (platform::Rigidbody* rb = ref.Get()) rb->SetKinematic(true);
    for (auto& ref : popHides)
        if (platform::SceneObject* o = ref.Get()) o->SetActive(false);
    if (platform::ParticleBurst* ps = popBurst.Get()) {
        ps->Clear();
        ps->Play();
    }
    StopAllRoutines();
    StartRoutine(RemoveAfter(popSeconds));
}

void Baloon::OnLevelFinishBefore() {
    if (popped_) return;
    if (burstOnHit) {  // in flight when the door broke: it pops rather than crossing the screen
        Pop();
        return;
    }
    for (auto& ref : goParts)
        if (platform::Collider* c = ref.Get()) c->SetEnabled(false);
    gravityMultiplier = 5;
    StartRoutine(RemoveAfter(6));
}

platform::Routine Baloon::RemoveAfter(float seconds) {
    co_await platform::WaitSeconds(seconds);
    if (platform::SceneObject* root = mainObject.Get()) world().Destroy(root);
}

}  // namespace Game::Scripts
