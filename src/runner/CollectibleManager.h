// The per-type counters of collected items. Amounts live in memory; SetTotalCollectibleCount
// writes them to the preference store (under each type's name) and GetTotalCollectibleCount reads
// them back, each then redrawing the in-game panel's collectible bar.
#pragma once

#include <memory>
#include <vector>

#include "framework/events/GameEvent.h"
#include "framework/managers/Singleton.h"
#include "runner/CollectibleItem.h"

namespace Game::Scripts::Play {

class CollectibleManager : public VorletGame::Utilities::Singleton<CollectibleManager> {
public:
    std::vector<CurrencyItem> currencies;  // at most one per type once filled here
    std::vector<std::shared_ptr<CollectibleItem>> allCollectableItems;  // by type value
    std::shared_ptr<VorletGame::Events::GameEvent> onCurrencyChange;

    float GetCollectibleType1Amount();
    // Among the counters of a type other than None, the greatest (smallest) amount, the earliest
    // on a tie; none when there is no such counter.
    CurrencyItem* MaxCurrencyItem();
    CurrencyItem* MinCurrencyItem();
    // Adds (saturating at the int range), then raises onCurrencyChange.
    void AddAmount(int amount, CollectibleItem::Type type);
    // Subtracts, never below 0, then raises onCurrencyChange.
    void RemoveAmount(int amount, CollectibleItem::Type type);
    void SetTotalCollectibleCount();
    void GetTotalCollectibleCount();
    // The amount of a type, 0 when it has no counter (adds none).
    int AmountOf(CollectibleItem::Type type) const;

protected:
    void OnFirstFrame() override { InitCurrencies(); }

private:
    void InitCurrencies();
    CurrencyItem& GetCurrencyAddIfNotExists(CollectibleItem::Type type);
    void RaiseChange();
    void RedrawBar();
};

}  // namespace Game::Scripts::Play
