// Producer, crafter and construction buildings. A producer makes yield.amount items every
// perTime seconds into its output storage until it is full; a crafter also consumes one item of
// each input storage per item; a construction site swallows the items a place slot is paid with.
//
// Mended here: offline catch-up makes at most what the output storage can still hold and stops
// once it is full (with perTime 0 it used never to end); a crafter takes no input while its
// output is full, also offline.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/idle/Building.h"
#include "framework/idle/Storages.h"

namespace VorletGame::IdleSystem {

class ProducerBuilding : public Building {
public:
    enum class State : int32_t { Idle = 0, Started = 1, Working = 2, Finished = 3 };

    Producer* producer = nullptr;
    platform::Ref<OutputStorage> outputStorage;
    platform::Ref<platform::SceneObject> resourcesSpawnPoint;

    void Tick();
    virtual ResourceItem* GenerateResource();
    void LoadOfflineItems() override;
    State state() const { return _state; }
    float miningTimer() const { return _miningTimer; }
    int offlineItemsMade() const { return offlineMade_; }
    // Every item made since creation, offline ones included.
    int itemsMade() const { return made_; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    ResourceItem* MakeOutput();

    float _miningTimer = 0;
    State _state = State::Idle;
    int offlineMade_ = 0;
    int made_ = 0;
};

class CrafterBuilding : public ProducerBuilding {
public:
    platform::Ref<platform::SceneObject> resourcesTakePoint;
    float resourceItemDestroyDelay = 0.4f;
    std::vector<platform::Ref<InputStorage>> inputStorages;

    ResourceItem* GenerateResource() override;

protected:
    void OnFrame() override;

private:
    bool EveryInputHasAnItem() const;
    bool EveryInputIsFull() const;
    void ReportStopped();
};

class ConstructionBuilding : public Building {
public:
    platform::Ref<ConstructionUI> constructionUI;
    platform::Ref<platform::SceneObject> entryPoint;
    float jumpPower = 3;
    float jumpDuration = 0.15f;

    void TakeItemAndDestroy(ResourceItem* item, std::function<void()> onComplete = {});
};

}  // namespace VorletGame::IdleSystem
