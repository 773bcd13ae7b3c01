// A pick-up on the track: touched by the body tagged "Player" it adds its value to its type's
// counter and goes, so it counts once.
#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "runner/CollectibleItem.h"

namespace Game::Scripts::Play {

class Collectible : public platform::Behaviour {
public:
    CollectibleItem::Type type = CollectibleItem::Type::CollectibleType1;
    CollectibleItem::FactorType factorType = CollectibleItem::FactorType::Positive;  // not read
    int valueOfCollectible = 1;
    std::shared_ptr<CollectibleItem> collectableItem;  // looked up at the first frame

    bool collected() const { return _collected; }

protected:
    void OnFirstFrame() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool _collected = false;
};

}  // namespace Game::Scripts::Play
