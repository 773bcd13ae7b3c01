// The idle toolkit's saved progress, live form and saved form. Definitions are kept by pointer
// while the game runs and by id in the file; ids that the loaded set no longer has are dropped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/idle/IdleItem.h"

namespace VorletGame::IdleSystem {

class IdleDefinitions;

struct IdleState {
    // In order of first change: a currency is absent until its total first changes.
    std::vector<std::pair<Currency*, float>> currencyTotals;
    std::vector<Producer*> unlockedProducers;
    std::vector<Upgrade*> unlockedUpgrades;
    std::vector<Storage*> unlockedStorages;
    // The moment of the last save: microseconds on the wall clock since the epoch, as decimal text.
    std::string offlineTimeString;
    // Whole seconds between the last save and this load; 0 without a save.
    int offlineSeconds = 0;

    float* Total(const Currency* c);
    const float* Total(const Currency* c) const;
};

// What the file holds, under the key "IdleInventory".
struct SavedTotal {
    std::string currency;
    float amount = 0;
    template <class V>
    void Fields(V& v) {
        v("currency", currency);
        v("amount", amount);
    }
};

struct SavedIdleState {
    std::vector<SavedTotal> currencyTotals;
    std::vector<std::string> unlockedProducers, unlockedUpgrades, unlockedStorages;
    std::string offlineTimeString;
    int offlineSeconds = 0;
    template <class V>
    void Fields(V& v) {
        v("currencyTotals", currencyTotals);
        v("unlockedProducers", unlockedProducers);
        v("unlockedUpgrades", unlockedUpgrades);
        v("unlockedStorages", unlockedStorages);
        v("offlineTimeString", offlineTimeString);
        v("offlineSeconds", offlineSeconds);
    }

    static SavedIdleState From(const IdleState& s);
    // Unknown ids are skipped (a definition taken out of the set), each at most once.
    IdleState To(const IdleDefinitions& defs) const;
};

}  // namespace VorletGame::IdleSystem
