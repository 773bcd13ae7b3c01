// The idle toolkit's single store of progress: currency totals, unlocked producers, upgrades and
// storages, the moment of the last save and the seconds the game was closed. It unlocks
// definitions whose requirements are met (once a second of real time), sells producers and
// upgrades, sums production with the perks of owned upgrades, and keeps its state in the
// save-file store ("IdleInventoryData", key "IdleInventory").
//
// Decided here: the state is loaded at creation, so that buildings and storages made after the
// inventory read it; buying a producer raises its unlock event (slots waiting for it appear);
// an upgrade whose requirements are met becomes buyable (its unlock event), and is owned only
// once paid for, unless it costs nothing; producer costs do not grow (producerCostIncrease is
// kept as data). Offline seconds never count time the clock went back and stop at
// maxOfflineSeconds; the save moment is kept to the microsecond.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/idle/IdleDefinitions.h"
#include "framework/idle/IdleState.h"
#include "framework/managers/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace VorletGame::IdleSystem {

struct ItemRefs {
    std::vector<Currency*> availableCurrencies;
    std::vector<Producer*> availableProducers;
    std::vector<Upgrade*> availableUpgrades;
    std::vector<Storage*> availableStorages;
    float producerCostIncrease = 1;

    static ItemRefs All(const IdleDefinitions& defs);
};

struct IdleInventoryEvents {
    platform::Event<Producer*> onUnlockProducer;
    platform::Event<Upgrade*> onUnlockUpgrade;
    platform::Event<Storage*> onUnlockStorage;
};

class IdleInventory : public Utilities::Singleton<IdleInventory> {
public:
    static constexpr const char* DataKey = "IdleInventory";
    // The largest whole float below 2^31: a capped price that still reads as a 32-bit int.
    static constexpr float kMaxWholeCost = 2147483520.f;

    std::string saveFile = "IdleInventoryData";
    float checkUnlockTime = 1;
    // Twelve hours: a longer absence pays no more.
    int maxOfflineSeconds = 12 * 3600;
    // Seconds of real time between saves while playing (0: only at quit and in the background),
    // so that a killed game loses little.
    float autoSaveSeconds = 30;
    std::shared_ptr<IdleDefinitions> definitions;  // set by the scene; itemRefs default to all of it
    ItemRefs itemRefs;
    IdleState state;
    IdleInventoryEvents events;
    // Raised before each save of the state, so that storages and slots save with it.
    platform::Event<> onSaving;

    // What the last load found: true when the clock stood before the save moment.
    bool clockWentBack() const { return clockWentBack_; }
    // The seconds the last load measured, before the cap.
    double measuredOfflineSeconds() const { return measuredOffline_; }

    // Currency totals.
    bool AddAmount(Currency* currency, float amount);
    bool RemoveAmount(Currency* currency, float amount);
    bool UpdateTotal(Currency* currency, float amount);
    bool Deduct(Currency* costCurrency, float cost);
    float TotalOf(const Currency* currency) const;

    // Production.
    void Tick(Currency* currency);
    float CalculatePerSecondAmount(const Currency* currency) const;
    void ApplyProducerPerks(const Currency* currency, float& amount) const;
    void ApplyCurrencyPerk(const Currency* currency, float& amount) const;
    // One producer's yield with the perks of owned upgrades that target it: a building of it
    // works at this rate over its plain yield (a perk of Multiply 2 halves its cycle).
    float ProducerRate(const Producer* producer) const;

    // Purchases and availability.
    CurrencyTuple ProducerCost(const Producer* producer) const;
    void BuyProducer(Producer* producer);
    void BuyUpgrade(Upgrade* upgrade);
    bool CanBuy(const IdleItem* item) const;
    // Throws std::out_of_range on a requirement type outside the enumeration.
    bool IsUnlocked(const std::vector<RequirementGroup>& groups) const;
    bool IsProducerAvailable(const Producer* producer) const;
    bool IsStorageAvailable(const Storage* storage) const;
    bool IsUpgradeAvailable(const Upgrade* upgrade) const;
    bool Owns(const Upgrade* upgrade) const;
    bool HasUnlocked(const Producer* producer) const;
    void UpdateUnlocks();

    // Saved state. Errors of the store are logged by it; SaveState returns false then.
    bool SaveState();
    void LoadState();
    void DeleteSavedFiles();
    void ResetOfflineProgress();
    // onSaving, then SaveState.
    bool SaveAll();

    static constexpr const char* kPlaceSlotFile = "PlaceSlotData";
    static constexpr const char* kStorageFile = "StorageData";

protected:
    void OnInstanceCreate() override;
    void OnFirstFrame() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    bool RequirementMet(const Requirement& r) const;
    platform::Routine UnlockRoutine();
    platform::Routine AutoSaveRoutine();

    bool loaded_ = false;
    bool clockWentBack_ = false;
    double measuredOffline_ = 0;
};

}  // namespace VorletGame::IdleSystem
