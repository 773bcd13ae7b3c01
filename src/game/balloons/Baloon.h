// A flying balloon: a chain of physical parts joined into a soft body and lifted against gravity.
// It deals its value to the door once, on its first contact with the door or with a balloon that
// has already hit it; when the door breaks it loses its colliders, shoots up and goes. A bursting
// balloon pops where it hits instead of staying pressed against the door, pops when the door breaks
// instead of shooting up, and while no door stands it waits at the door's line for the next one.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace Game::Scripts {

class Baloon : public platform::Behaviour {
public:
    static constexpr int kDoorLayer = 10;
    static constexpr int kBaloonLayer = 11;

    platform::PooledVector<platform::Ref<platform::Collider>> goParts;  // the soft-body parts in chain order
    platform::PooledVector<platform::Ref<platform::Rigidbody>> rbBaloons;
    platform::PooledVector<platform::Ref<platform::MeshRenderer>> baloonTrMeshs;
    platform::Ref<platform::SceneObject> mainObject;
    int baloonIndex = 0;  // the damage it deals
    bool onceTrigger = false;
    float gravityMultiplier = 0.5f;
    platform::Vector3 gravity;
    // A balloon that rises past this height is removed (while no door stops it).
    float removeAboveHeight = std::numeric_limits<float>::infinity();
    bool burstOnHit = false;  // pops on the hit rather than staying against the door
    float ceilingHeight = std::numeric_limits<float>::infinity();           // rises no higher (no door up)
    platform::Ref<platform::ParticleBurst> popBurst;                        // played where it pops
    platform::PooledVector<platform::Ref<platform::SceneObject>> popHides;  // what vanishes at the pop
    float popSeconds = 0.8f;                                                // the pop plays, then it goes

    bool popped() const { return popped_; }
    // The balloon bursts where it is: its looks and colliders go, the pop plays, then it is removed.
    void Pop();

    void OnTriggerEnter(platform::Collider& other) override;
    // Solid parts meeting solid ones report a collision rather than a trigger; both count.
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnLevelFinishBefore();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnPhysicsTick() override;

private:
    void Touched(platform::Collider& other);
    platform::Routine RemoveAfter(float seconds);

    bool popped_ = false;
};

}  // namespace Game::Scripts
