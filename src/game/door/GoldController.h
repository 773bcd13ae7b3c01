// One pooled gold coin: piled behind its door on layer 14, falling free on layer 12 once the door
// breaks, and cashed as a flying money image when it drops below its own random height. Its extra
// weight is a steady acceleration on its body, its height is checked when the body moves, and a
// coin that has settled in the pile is held there until the break, so a resting coin costs nothing.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace platform {
class Collider;
class MeshRenderer;
class RectTransform;
class Rigidbody;
}  // namespace platform

namespace Game::Scripts {

class GoldController : public platform::Behaviour {
public:
    static constexpr int kPileLayer = 14;  // held in the pile behind the door
    static constexpr int kFreeLayer = 12;  // falls free of everything

    platform::PooledVector<platform::Ref<platform::SceneObject>>
        visualObjects;                                   // alternative looks; one is shown
    platform::Ref<platform::MeshRenderer> meshRenderer;  // the chosen look's renderer
    platform::Mesh meshFilter;                           // the chosen look's mesh
    platform::Ref<platform::Collider> col;
    platform::Ref<platform::Rigidbody> rb;
    float gravityMultiplier = 1;
    platform::Ref<platform::RectTransform> rectTrCanvasObject;
    platform::Vector3 gravity;  // the world's gravity, captured at ManuelStart
    float randomValue = 0;      // cashed below this height

    // The door has just placed this coin at its gold spawn point.
    void ManuelStart();
    void OnLevelFinishBefore();
    // Cashes the coin when it is below its height: after each move of its body, and once at the
    // frame after it is placed.
    void CheckHeight();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Cash();

    platform::Ref<platform::Rigidbody> watched_;  // the body whose moves it listens to
};

}  // namespace Game::Scripts
