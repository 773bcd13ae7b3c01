/*
 * Looks up totals and converts progress between pointers, used in play, and names, used in the
 * file.
 */
#include "framework/idle/IdleState.h"

#include <algorithm>

#include "framework/idle/IdleDefinitions.h"

namespace VorletGame::IdleSystem {

// The pointer leads into the vector, so it is good only until an entry is added or removed. Null
// means no entry, which callers can tell apart from a total of 0.
float* IdleState::Total(const Currency* c) {
    for (auto& [cur, amount] : currencyTotals)
        if (cur == c) return &amount;
    return nullptr;
}

const float* IdleState::Total(const Currency* c) const {
    for (auto& [cur, amount] : currencyTotals)
        if (cur == c) return &amount;
    return nullptr;
}

SavedIdleState SavedIdleState::From(const IdleState& s) {
    SavedIdleState out;
    for (auto& [c, amount] : s.currencyTotals) out.currencyTotals.push_back({c->name, amount});
    for (auto* p : s.unlockedProducers) out.unlockedProducers.push_back(p->name);
    for (auto* u : s.unlockedUpgrades) out.unlockedUpgrades.push_back(u->name);
    for (auto* st : s.unlockedStorages) out.unlockedStorages.push_back(st->name);
    out.offlineTimeString = s.offlineTimeString;
    out.offlineSeconds = s.offlineSeconds;
    return out;
}

namespace {
// Keeps the order of the file, which is also the order in which perks later apply.
template <class T, class F>
void Resolve(const std::vector<std::string>& ids, std::vector<T*>& out, F find) {
    for (auto& id : ids)
        if (T* t = find(id); t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}
}  // namespace

IdleState SavedIdleState::To(const IdleDefinitions& defs) const {
    IdleState s;
    // For a repeated currency the first entry wins. A negative amount becomes 0, and so does NaN,
    // because std::max returns its first argument when the comparison fails.
    for (auto& t : currencyTotals)
        if (Currency* c = defs.FindCurrency(t.currency); c && !s.Total(c))
            s.currencyTotals.emplace_back(c, std::max(0.f, t.amount));
    Resolve(unlockedProducers, s.unlockedProducers, [&](auto& id) { return defs.FindProducer(id); });
    Resolve(unlockedUpgrades, s.unlockedUpgrades, [&](auto& id) { return defs.FindUpgrade(id); });
    Resolve(unlockedStorages, s.unlockedStorages, [&](auto& id) { return defs.FindStorage(id); });
    s.offlineTimeString = offlineTimeString;
    s.offlineSeconds = offlineSeconds;
    return s;
}

}  // namespace VorletGame::IdleSystem
