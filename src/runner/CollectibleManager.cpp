/*
 * Keeps one counter per collectible type in currencies, which is filled on first use. Adding,
 * removing, saving and loading all reach a counter through GetCurrencyAddIfNotExists, so a type
 * without one gets it then. AddAmount and RemoveAmount raise the event but change memory only;
 * saving and loading walk allCollectableItems and redraw the bar without raising it.
 */
#include "runner/CollectibleManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/storage/StorageSystem.h"

namespace Game::Scripts::Play {

using Type = CollectibleItem::Type;

void CollectibleManager::InitCurrencies() {
    // Runs again on every lookup by GetCurrencyAddIfNotExists, so a filled list must be left alone
    // or its types would be doubled.
    if (!currencies.empty()) return;
    for (Type t : CollectibleItem::kTypes)
        if (t != Type::None) currencies.emplace_back(t);
}

CurrencyItem& CollectibleManager::GetCurrencyAddIfNotExists(Type type) {
    InitCurrencies();
    for (CurrencyItem& c : currencies)
        if (c.type == type) return c;
    // Growing the vector can move its items, so a returned reference holds only until the next
    // counter is added.
    return currencies.emplace_back(type);
}

int CollectibleManager::AmountOf(Type type) const {
    for (const CurrencyItem& c : currencies)
        if (c.type == type) return c.amount;
    return 0;
}

float CollectibleManager::GetCollectibleType1Amount() {
    return static_cast<float>(GetCurrencyAddIfNotExists(Type::CollectibleType1).amount);
}

CurrencyItem* CollectibleManager::MaxCurrencyItem() {
    CurrencyItem* best = nullptr;
    for (CurrencyItem& c : currencies)
        if (c.type != Type::None && (!best || c.amount > best->amount)) best = &c;
    return best;
}

CurrencyItem* CollectibleManager::MinCurrencyItem() {
    CurrencyItem* best = nullptr;
    for (CurrencyItem& c : currencies)
        if (c.type != Type::None && (!best || c.amount < best->amount)) best = &c;
    return best;
}

void CollectibleManager::RaiseChange() {
    if (onCurrencyChange) onCurrencyChange->Raise();
}

void CollectibleManager::AddAmount(int amount, Type type) {
    CurrencyItem& c = GetCurrencyAddIfNotExists(type);
    // Summed in 64 bits because signed int overflow is undefined: 2147483647 plus 1 is clamped
    // back to 2147483647.
    const int64_t sum = static_cast<int64_t>(c.amount) + amount;
    c.amount = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    RaiseChange();
}

void CollectibleManager::RemoveAmount(int amount, Type type) {
    CurrencyItem& c = GetCurrencyAddIfNotExists(type);
    const int64_t rest = static_cast<int64_t>(c.amount) - amount;
    // With 3 collected, removing 5 gives -2, which is stored as 0.
    c.amount = static_cast<int32_t>(std::clamp<int64_t>(rest, 0, INT32_MAX));
    RaiseChange();
}

void CollectibleManager::RedrawBar() {
    for (ICollectibleBar* bar : world().FindObjectsOfType<ICollectibleBar>(true)) bar->UpdateCollectibleBar();
}

void CollectibleManager::SetTotalCollectibleCount() {
    for (const auto& item : allCollectableItems) {
        if (!item) continue;
        platform::PlayerPrefs::SetInt(CollectibleItem::TypeName(item->type),
                                      GetCurrencyAddIfNotExists(item->type).amount);
    }
    platform::PlayerPrefs::Save();
    RedrawBar();
}

void CollectibleManager::GetTotalCollectibleCount() {
    for (const auto& item : allCollectableItems) {
        if (!item) continue;
        // A type that was never saved loads as 0, replacing whatever amount was in memory.
        GetCurrencyAddIfNotExists(item->type).amount =
            platform::PlayerPrefs::GetInt(CollectibleItem::TypeName(item->type), 0);
    }
    RedrawBar();
}

}  // namespace Game::Scripts::Play
