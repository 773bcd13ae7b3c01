// The pile benchmarks' coin: a ball the size, weight and grip of the game's gold coin.
#pragma once

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace bench {

inline platform::Rigidbody* AddPileCoin(platform::SceneObject& o) {
    auto* col = o.AddComponent<platform::SphereCollider>();
    col->SetRadius(0.15f);
    col->SetMaterial({0.45f, 0.15f});
    auto* rb = o.AddComponent<platform::Rigidbody>();
    rb->SetMass(0.25f);
    rb->SetAngularDrag(0.3f);
    return rb;
}

}  // namespace bench
