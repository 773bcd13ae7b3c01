// The idle economy's definitions: currencies, producers, storages and upgrades, with their
// requirement groups and perks. They are data, loaded once from assets/idle/*.json by
// IdleDefinitions, and compared by identity; `name` is each one's stable id across restarts.
// `isUnlocked` starts from the loaded value at every launch and is only ever set to true.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/math/Color.h"

namespace VorletGame::IdleSystem {

enum class RequirementOperand : int32_t { And = 0, Or = 1 };
enum class RequirementType : int32_t { Currency = 0, Producer = 1, Upgrade = 2 };
enum class UpgradeType : int32_t { Currency = 0, Producer = 1 };
enum class Operation : int32_t { Add = 0, Multiply = 1 };

struct Currency;
struct Producer;
struct Storage;
struct Upgrade;

struct IdleItem {
    virtual ~IdleItem() = default;
    std::string name;                   // the id: the object name of the definition
    std::string sprite;                 // icon name; the scene content draws it
    std::string title;                  // display title
    platform::Color color{1, 1, 1, 1};  // tint of the icon and of the item's look
};

struct CurrencyTuple {
    Currency* currency = nullptr;
    float amount = 0;
    // "5 Woods": the amount in default number form and the currency's name with an s.
    std::string ToString() const;
};

struct ProducerTuple {
    Producer* producer = nullptr;
    int amount = 0;  // not checked: a producer counts once unlocked
};

struct Requirement {
    RequirementType requirementType = RequirementType::Currency;
    CurrencyTuple unlockAmount;
    ProducerTuple unlockProducer;
    Upgrade* unlockUpgrade = nullptr;
};

struct RequirementGroup {
    RequirementOperand groupOperand = RequirementOperand::And;
    std::vector<Requirement> requirements;
};

struct UpgradePerk {
    UpgradeType type = UpgradeType::Currency;  // a label only: the set reference decides
    Producer* targetProducer = nullptr;
    Currency* targetCurrency = nullptr;
    Operation operation = Operation::Add;
    float amount = 0;
};

struct Currency : IdleItem {
    // The physical item for one unit; the scene content fills it.
    platform::Template resourceItem;
};

struct UnlockableItem : IdleItem {
    bool isUnlocked = false;
    std::vector<RequirementGroup> requirementGroups;  // empty: always met
};

struct Producer : UnlockableItem {
    CurrencyTuple cost;
    CurrencyTuple yield;
    Storage* storage = nullptr;  // the storage meant for its output
    float perTime = 1;           // seconds per production cycle
    // What a place slot builds for it; the scene content fills it.
    platform::Template buildingTemplate;
};

struct Storage : UnlockableItem {
    int maxStackAmount = 10;
};

struct Upgrade : UnlockableItem {
    CurrencyTuple cost;
    std::vector<UpgradePerk> upgradePerks;
};

}  // namespace VorletGame::IdleSystem
