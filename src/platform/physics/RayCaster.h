// A ray that a behaviour casts when asked (or every late frame) and that reports which colliders
// it starts and stops touching. Every collider along the ray counts, not only the nearest, so
// that all scenery between a camera and its subject can be faded. Depends on PhysicsWorld.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {

class Collider;

class RayCaster : public Behaviour {
public:
    static constexpr int kMaxHits = 16;

    // The ray starts at this object's position plus originOffset (world axes). With a target it
    // runs to the target; without one it runs along direction for maxDistance.
    Ref<SceneObject> target;
    Vector3 originOffset;
    Vector3 direction{0, 0, 1};
    float maxDistance = 100;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = false;
    bool castEveryLateFrame = false;  // else its owner calls Cast()

    // A collider the ray did not touch at the last cast and touches now, and the reverse.
    Event<Collider*> OnRayEnter;
    Event<Collider*> OnRayExit;

    void Cast();
    // What the last cast touched, nearest first.
    const std::vector<Ref<Collider>>& touching() const { return touching_; }

    void OnLateFrame() override;
    void OnDeactivate() override;

private:
    std::vector<Ref<Collider>> touching_, fresh_;
};

}  // namespace platform
