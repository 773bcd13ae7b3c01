#include "framework/idle/ResourceItem.h"

#include <algorithm>

#include "framework/idle/IdlePlayer.h"
#include "framework/idle/Storages.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace VorletGame::IdleSystem {

// Frozen from creation (not the first frame) when loose, so that a storage's freeze before the
// first frame stands.
void ResourceItem::OnCreate() { isFrozen = isInOutside || isFrozen; }

void ResourceItem::OnFrame() {
    if (isFrozen) return;
    auto& t = transform();
    const float k = std::clamp(followLerp * platform::Time::deltaTime(), 0.f, 1.f);
    const platform::Vector3 p = t.position();
    t.SetPosition(p + (smoothFollowPosition - p) * k);
    if (platform::Vector3::Distance(t.position(), smoothFollowPosition) < minStopFollowDistance) Freeze();
}

void ResourceItem::OnTriggerEnter(platform::Collider& other) {
    auto* player = other.sceneObject().GetComponentInParent<IdlePlayer>();
    if (!player || !isInOutside || !currency) return;
    PlayerStorage* storage = player->storage.Get();
    if (!storage || storage->IsFull()) return;
    isInOutside = false;
    storage->AddItem(this);
}

void ResourceItem::SwitchOffCollider() {
    for (auto* c : sceneObject().GetComponents<platform::Collider>()) c->SetEnabled(false);
}

void ResourceItem::Delete() { world().Destroy(&sceneObject()); }

void ResourceItem::Delete(float delay) {
    platform::Ref<platform::SceneObject> self = &sceneObject();
    // A delayed call on game time; nothing happens when the item is already gone.
    struct Later {
        static void Run(platform::Ref<platform::SceneObject> r) {
            if (auto* o = r.Get()) o->world().Destroy(o);
        }
    };
    platform::Tweens::DelayedCall(delay, [self] { Later::Run(self); });
}

}  // namespace VorletGame::IdleSystem
