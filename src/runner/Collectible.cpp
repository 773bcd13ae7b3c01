#include "runner/Collectible.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "runner/CollectibleManager.h"

namespace Game::Scripts::Play {

void Collectible::OnFirstFrame() {
    const auto& items = CollectibleManager::Instance()->allCollectableItems;
    const auto index = static_cast<size_t>(type);
    collectableItem = index < items.size() ? items[index] : nullptr;
}

void Collectible::OnTriggerEnter(platform::Collider& other) {
    // Two contacts in one step (two colliders on the player) must not count it twice.
    if (_collected || !other.sceneObject().CompareTag("Player")) return;
    _collected = true;
    CollectibleManager::Instance()->AddAmount(valueOfCollectible, type);
    world().Destroy(&sceneObject());
}

}  // namespace Game::Scripts::Play
