// Storages: buildings that hold resource items in a stack of rows and layers. The input storage
// of a crafter pulls one currency from the player standing in it, the output storage of a
// producer hands its items to that player, and the player's own storage is the carried stack,
// mirrored in the inventory's totals. Counts are saved by unique id in "StorageData".
//
// Mended here: a storage rebuilds its saved stack at its first frame however short the break
// was (a restart within a second used to rebuild nothing, and the next save lost the stack).
#pragma once

#include <string>
#include <vector>

#include "framework/idle/Building.h"
#include "framework/idle/IdlePlayer.h"
#include "framework/idle/ResourceItem.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector2.h"

namespace VorletGame::Utilities {
class UniqueId;
}

namespace VorletGame::IdleSystem {

class IdlePlayer;

struct StorageData {
    int resourceCount = 0;
    Currency* currency = nullptr;
    Storage* storage = nullptr;
};

class StorageBuilding : public Building {
public:
    enum class State : int32_t { None = 0, PlayerEnter = 1, PlayerStay = 2, PlayerExit = 3 };
    static constexpr const char* SaveFile = "StorageData";

    StorageData data;
    platform::Ref<platform::SceneObject> storageStartPoint;
    int storageDimension[2] = {1, 1};  // items per row, rows per layer
    platform::Vector2 storageOffsetMultiplier{1, 1};
    float colliderRadius = 2;
    float jumpPower = 3;
    float jumpDuration = 0.15f;
    State storageState = State::None;
    std::vector<platform::Ref<ResourceItem>> items;

    int ItemsCount() const { return static_cast<int>(items.size()); }
    int Capacity() const;
    bool IsFull() const { return ItemsCount() >= Capacity(); }
    virtual const char* DataKey() const { return SaveFile; }

    virtual void OnIdlePlayerTrigger(IdlePlayer& player, State state);
    virtual bool AddItem(ResourceItem* item);
    void AddItems(const platform::Template& itemTemplate, float amount);
    ResourceItem* TakeLastItem();
    virtual ResourceItem* TakeLastItem(const Currency* currency);
    ResourceItem* GetItemByIndex(int index) const;
    void JumpItemToNextPosition(ResourceItem* item);
    void AlignItemsInStorage(bool isContinues);
    // The slot of the item at index, relative to the start point (world axes).
    platform::Vector3 SlotOffset(int index) const;
    void Save();
    void Load();
    void LoadOfflineItems() override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnApplicationQuit() override { Save(); }
    void OnTriggerEnter(platform::Collider& other) override { Report(other, State::PlayerEnter); }
    void OnTriggerStay(platform::Collider& other) override { Report(other, State::PlayerStay); }
    void OnTriggerExit(platform::Collider& other) override { Report(other, State::PlayerExit); }
    void Prune();

    Utilities::UniqueId* _uniqueId = nullptr;
    platform::Vector3 _nextJumpPosition;

private:
    void Report(platform::Collider& other, State state);
};

class InputStorage : public StorageBuilding {
public:
    Currency* consumingCurrency = nullptr;
    bool transferRunning() const { return _isAddItemsRoutineLive; }
    void OnIdlePlayerTrigger(IdlePlayer& player, State state) override;
    bool AddItem(ResourceItem* item) override;

protected:
    void OnCreate() override;

private:
    platform::Routine TakeItemFromPlayer(platform::Ref<IdlePlayer> player);
    bool _isAddItemsRoutineLive = false;
};

class OutputStorage : public StorageBuilding {
public:
    bool transferRunning() const { return _isAddItemsRoutineLive; }
    void OnIdlePlayerTrigger(IdlePlayer& player, State state) override;

private:
    platform::Routine AddItemToPlayer(platform::Ref<IdlePlayer> player);
    bool _isAddItemsRoutineLive = false;
};

class PlayerStorage : public StorageBuilding {
public:
    float minPitch = 0.5f;
    float maxPitch = 3;
    // What the last feedback played: its pitch and haptic pattern (4 light, 8 soft).
    float lastPitch = 0;
    int lastHaptic = 0;
    int feedbacksPlayed = 0;
    bool loaded() const { return loaded_; }

    bool AddItem(ResourceItem* item) override;
    ResourceItem* TakeLastItem(const Currency* currency) override;
    void LoadOfflineItems() override;
    void PlayFeedbacks();
    // The carried items whose currency is c, bottom first.
    int CountOf(const Currency* c) const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnApplicationQuit() override {}  // the inventory's totals are its saved form

private:
    bool _isAddingItem = false;
    bool loaded_ = false;
    IdlePlayer* _idlePlayer = nullptr;
};

}  // namespace VorletGame::IdleSystem
