// A flying balloon: a chain of physical parts joined into a soft body and lifted against gravity.
// It deals its value to the door once, on its first contact with the door or with a balloon that
// has already hit it; when the door breaks it loses its colliders, shoots up and goes.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace Game::Scripts {

class Baloon : public platform::Behaviour {
public:
    static constexpr int kDoorLayer = 10;
    static constexpr int kBaloonLayer = 11;

    std::vector<platform::Ref<platform::Collider>> goParts;  // the soft-body parts in chain order
    std::vector<platform::Ref<platform::Rigidbody>> rbBaloons;
    std::vector<platform::Ref<platform::MeshRenderer>> baloonTrMeshs;
    platform::Ref<platform::SceneObject> mainObject;
    int baloonIndex = 0;  // the damage it deals
    bool onceTrigger = false;
    float gravityMultiplier = 0.5f;
    platform::Vector3 gravity;
    // A balloon that rises past this height is removed (while no door stops it).
    float removeAboveHeight = std::numeric_limits<float>::infinity();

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
};

}  // namespace Game::Scripts
