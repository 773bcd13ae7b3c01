#include "platform/physics/RayCaster.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void RayCaster::Cast() {
    Vector3 origin = transform().position() + originOffset;
    Vector3 dir = direction;
    float remaining = maxDistance;
    if (SceneObject* t = target.Get()) {
        dir = t->transform().position() - origin;
        remaining = dir.Magnitude();
    }
    fresh_.clear();
    if (remaining > 1e-6f && dir.Magnitude() > 1e-6f) {
        dir = dir.Normalized();
        auto& physics = world().System<PhysicsWorld>();
        // A ray that starts inside a shape does not hit it: step just past each hit and go on.
        constexpr float kStep = 1e-3f;
        for (int i = 0; i < kMaxHits && remaining > 0; ++i) {
            RaycastHit hit;
            if (!physics.Raycast(origin, dir, remaining, layerMask, hit, hitTriggers)) break;
            if (std::find(fresh_.begin(), fresh_.end(), hit.collider) == fresh_.end())
                fresh_.emplace_back(hit.collider);
            origin = hit.point + dir * kStep;
            remaining -= hit.distance + kStep;
        }
    }
    // Exits first, in the order they were touched, then enters, nearest first.
    for (auto& old : touching_) {
        Collider* c = old.Get();
        if (c && std::find(fresh_.begin(), fresh_.end(), c) == fresh_.end()) OnRayExit.Raise(c);
    }
    for (auto& now : fresh_) {
        Collider* c = now.Get();
        if (c && std::find(touching_.begin(), touching_.end(), c) == touching_.end()) OnRayEnter.Raise(c);
    }
    touching_.swap(fresh_);
}

void RayCaster::OnLateFrame() {
    if (castEveryLateFrame) Cast();
}

void RayCaster::OnDeactivate() {
    // What it was touching stops being touched, so that faded scenery comes back.
    fresh_.clear();
    for (auto& old : touching_)
        if (Collider* c = old.Get()) OnRayExit.Raise(c);
    touching_.clear();
}

}  // namespace platform
