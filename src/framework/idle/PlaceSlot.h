// A building site for one producer: invisible until the inventory unlocks the producer, then a
// construction site that takes one matching item every tickTimer seconds from the player standing
// in it, and once the price is paid the producer's building, which starts working. Its data is
// saved under its unique id in "PlaceSlotData".
//
// Decided here: the price is a whole number of items, the producer's cost truncated (at least
// 1), and the slot completes when nothing remains (a price of 2.5 used never to complete).
#pragma once

#include <cstdint>

#include "framework/idle/Buildings.h"
#include "framework/idle/IdlePlayer.h"
#include "framework/utilities/UniqueId.h"
#include "platform/core/Ref.h"

namespace VorletGame::IdleSystem {

class IdlePlayer;

enum class PlaceSlotState : int32_t { Invisible = 0, Unlocked = 1, Producing = 2 };

struct PlaceSlotData {
    PlaceSlotState state = PlaceSlotState::Invisible;
    float paidAmount = 0;
    Producer* producer = nullptr;
};

class PlaceSlot : public Utilities::UniqueId {
public:
    static constexpr const char* SaveFile = "PlaceSlotData";

    platform::Ref<platform::SceneObject> container;
    PlaceSlotData data;
    platform::Ref<ConstructionBuilding> constructionBuilding;
    float tickTimer = 0.1f;

    PlaceSlotState State() const { return data.state; }
    void SetState(PlaceSlotState s);
    float Price() const;
    float RemainingAmount() const { return Price() - data.paidAmount; }
    platform::SceneObject* building() const { return _nextVisibleObject.Get(); }
    bool playerInside() const { return static_cast<bool>(_idlePlayer); }

    void Tick();
    void OnUnlockProducer(Producer* producer);
    void SaveData();
    void LoadData();
    void UpdateContainer();
    void UpdateObject(platform::SceneObject* target, bool isActive, bool animated);
    void UpdateUI();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnApplicationQuit() override { SaveData(); }
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    platform::Ref<IdlePlayer> _idlePlayer;
    platform::Ref<platform::SceneObject> _nextVisibleObject;
};

}  // namespace VorletGame::IdleSystem
