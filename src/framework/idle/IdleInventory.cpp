/*
 * Keeps currency totals, unlocks and purchases in one IdleState and moves that state to and from
 * the save store. Totals change through UpdateTotal, which Tick feeds with production and Deduct
 * with prices. Both purchase methods check the requirements, take the payment, record the item and
 * then run UpdateUnlocks, which walks itemRefs and raises events for what has newly opened.
 * LoadState runs at creation and works out the offline seconds from the stored save moment; two
 * routines started on the first frame repeat the unlock check and the save.
 */
#include "framework/idle/IdleInventory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace VorletGame::IdleSystem {

namespace {
// Compares addresses, so two definitions that share a name still count as different items.
template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

// The lists borrow raw pointers from defs, which must outlive them. Order follows the definition
// set, and UpdateUnlocks later walks it in that order.
ItemRefs ItemRefs::All(const IdleDefinitions& defs) {
    ItemRefs r;
    for (auto& c : defs.currencies) r.availableCurrencies.push_back(c.get());
    for (auto& p : defs.producers) r.availableProducers.push_back(p.get());
    for (auto& u : defs.upgrades) r.availableUpgrades.push_back(u.get());
    for (auto& s : defs.storages) r.availableStorages.push_back(s.get());
    r.producerCostIncrease = defs.producerCostIncrease;
    return r;
}

// ---- currency totals -------------------------------------------------------------------------

bool IdleInventory::AddAmount(Currency* currency, float amount) { return UpdateTotal(currency, amount); }

// The sign of amount does not matter: 5 and -5 both take 5 away.
bool IdleInventory::RemoveAmount(Currency* currency, float amount) {
    return UpdateTotal(currency, -std::fabs(amount));
}

// Returns whether anything is left, not whether the change worked: a total that lands exactly on 0
// gives false, as does a null currency. A first change creates the entry even when the amount is
// 0, which matters to RequirementMet, where an absent currency differs from one at 0.
bool IdleInventory::UpdateTotal(Currency* currency, float amount) {
    if (!currency) return false;
    float* total = state.Total(currency);
    float result = (total ? *total : 0.f) + amount;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(result > 0.f)) result = 0.f;  // totals never go negative
    if (total)
        *total = result;
    else
        state.currencyTotals.emplace_back(currency, result);
    return result != 0.f;
}

// All or nothing: with 10 held, a cost of 10 succeeds and leaves 0, while 11 changes nothing. The
// result of UpdateTotal is ignored because it would be false for that exact payment. A currency
// without an entry cannot pay, even a cost of 0.
bool IdleInventory::Deduct(Currency* costCurrency, float cost) {
    const float* total = state.Total(costCurrency);
    if (!total || cost > *total) return false;
    UpdateTotal(costCurrency, -cost);
    return true;
}

float IdleInventory::TotalOf(const Currency* currency) const {
    const float* t = state.Total(currency);
    return t ? *t : 0.f;
}

// ---- production ------------------------------------------------------------------------------

void IdleInventory::Tick(Currency* currency) {
    // Credits the whole sum on each call, whatever time has passed, so the caller sets the pace.
    // Unlocks are checked straight after, because the new total may meet a currency requirement.
    UpdateTotal(currency, CalculatePerSecondAmount(currency));
    UpdateUnlocks();
}

float IdleInventory::CalculatePerSecondAmount(const Currency* currency) const {
    float amount = 0;
    // Producers go first so that a currency perk works on their sum: producers giving 3 with a
    // Multiply 2 perk make 6, but the other order would make 0 * 2 + 3 = 3.
    ApplyProducerPerks(currency, amount);
    ApplyCurrencyPerk(currency, amount);
    return amount;
}

namespace {
void Apply(const UpgradePerk& perk, float& amount) {
    if (perk.operation == Operation::Add)
        amount += perk.amount;
    else if (perk.operation == Operation::Multiply)
        amount *= perk.amount;
}
}  // namespace

void IdleInventory::ApplyProducerPerks(const Currency* currency, float& amount) const {
    for (const Producer* p : state.unlockedProducers) {
        if (p->yield.currency != currency) continue;
        amount += p->yield.amount;
        for (const Upgrade* u : state.unlockedUpgrades)
            for (const UpgradePerk& perk : u->upgradePerks)
                if (perk.targetProducer == p) Apply(perk, amount);
    }
}

// Perks apply in the order the upgrades were acquired, and that order counts: a yield of 2 with
// Add 1 then Multiply 2 gives 6, with Multiply 2 then Add 1 it gives 5.
float IdleInventory::ProducerRate(const Producer* producer) const {
    if (!producer) return 0;
    float amount = producer->yield.amount;
    for (const Upgrade* u : state.unlockedUpgrades)
        for (const UpgradePerk& perk : u->upgradePerks)
            if (perk.targetProducer == producer) Apply(perk, amount);
    return amount;
}

void IdleInventory::ApplyCurrencyPerk(const Currency* currency, float& amount) const {
    for (const Upgrade* u : state.unlockedUpgrades)
        for (const UpgradePerk& perk : u->upgradePerks)
            if (perk.targetCurrency && perk.targetCurrency == currency) Apply(perk, amount);
}

// ---- purchases and availability --------------------------------------------------------------

CurrencyTuple IdleInventory::ProducerCost(const Producer* producer) const {
    CurrencyTuple cost = producer->cost;
    // Truncated toward zero within the 32-bit range; the top is a whole float that reads back
    // as a valid int (2147483647 held in a float would read 2147483648).
    float a = std::trunc(cost.amount);
    // Must come before the clamp, whose comparisons are all false for NaN and would let it
    // through. An ordinary 12.9 has already become 12 here.
    if (std::isnan(a)) a = 0;
    cost.amount = std::clamp(a, -2147483648.f, kMaxWholeCost);
    return cost;
}

bool IdleInventory::HasUnlocked(const Producer* producer) const {
    return Contains(state.unlockedProducers, producer);
}

bool IdleInventory::Owns(const Upgrade* upgrade) const { return Contains(state.unlockedUpgrades, upgrade); }

// Nothing changes unless the requirements hold and the payment goes through, so the price is taken
// before anything is recorded.
void IdleInventory::BuyProducer(Producer* producer) {
    if (!producer || !IsProducerAvailable(producer)) return;
    const CurrencyTuple cost = ProducerCost(producer);
    if (!Deduct(cost.currency, cost.amount)) return;
    // The list must hold a producer once only, since ApplyProducerPerks adds a yield for each
    // entry.
    if (!HasUnlocked(producer)) {
        state.unlockedProducers.push_back(producer);
        producer->isUnlocked = true;
        // A bought producer is unlocked like one whose requirements were met: slots waiting
        // for it must appear.
        events.onUnlockProducer.Raise(producer);
    }
    // The lower total, or the producer just listed, may change which requirements are met;
    // checking now spares the player the wait for UnlockRoutine.
    UpdateUnlocks();
}

// An owned upgrade is no longer available, so it cannot be paid for twice. No event is raised here
// for the upgrade itself: UpdateUnlocks raises its event when it becomes buyable.
void IdleInventory::BuyUpgrade(Upgrade* upgrade) {
    if (!upgrade || !IsUpgradeAvailable(upgrade)) return;
    if (!Deduct(upgrade->cost.currency, upgrade->cost.amount)) return;
    state.unlockedUpgrades.push_back(upgrade);
    UpdateUnlocks();
}

// A null item, or one that is neither a producer nor an upgrade, has no price to check and gives
// true. A producer is compared at its truncated price, the same one BuyProducer charges; an
// upgrade at its cost as stored.
bool IdleInventory::CanBuy(const IdleItem* item) const {
    if (!item) return true;
    CurrencyTuple cost;
    if (auto* p = dynamic_cast<const Producer*>(item)) {
        if (!IsProducerAvailable(p)) return false;
        cost = ProducerCost(p);
    } else if (auto* u = dynamic_cast<const Upgrade*>(item)) {
        if (!IsUpgradeAvailable(u)) return false;
        cost = u->cost;
    } else {
        return true;
    }
    return cost.amount <= TotalOf(cost.currency);
}

// A requirement whose reference is not set counts as met. A currency that has no entry yet fails
// even a threshold of 0.
bool IdleInventory::RequirementMet(const Requirement& r) const {
    switch (r.requirementType) {
        case RequirementType::Currency: {
            if (!r.unlockAmount.currency) return true;
            const float* total = state.Total(r.unlockAmount.currency);
            return total && *total >= r.unlockAmount.amount;
        }
        case RequirementType::Producer:
            return !r.unlockProducer.producer || HasUnlocked(r.unlockProducer.producer);
        case RequirementType::Upgrade:
            return !r.unlockUpgrade || Owns(r.unlockUpgrade);
    }
    throw std::out_of_range("requirement type " + std::to_string(static_cast<int>(r.requirementType)) +
                            " is not Currency, Producer or Upgrade");
}

// Groups are combined strictly from left to right, without And binding tighter than Or: met, Or
// met, And unmet gives (true || true) && false = false. The first group's operand is ignored, and
// an empty list or an empty group counts as met.
bool IdleInventory::IsUnlocked(const std::vector<RequirementGroup>& groups) const {
    bool result = true;
    bool first = true;
    for (const RequirementGroup& g : groups) {
        bool value = true;
        // The call stands before && so that it runs even after a failure; an invalid requirement
        // type therefore throws whatever the other requirements give.
        for (const Requirement& r : g.requirements) value = RequirementMet(r) && value;  // all evaluated
        if (first)
            result = value;
        else if (g.groupOperand == RequirementOperand::Or)
            result = result || value;
        else if (g.groupOperand == RequirementOperand::And)
            result = result && value;
        first = false;
    }
    return result;
}

bool IdleInventory::IsProducerAvailable(const Producer* producer) const {
    return IsUnlocked(producer->requirementGroups);
}

bool IdleInventory::IsStorageAvailable(const Storage* storage) const {
    return IsUnlocked(storage->requirementGroups);
}

bool IdleInventory::IsUpgradeAvailable(const Upgrade* upgrade) const {
    return IsUnlocked(upgrade->requirementGroups) && !Owns(upgrade);
}

// The order has a price the other way round: a producer that requires an upgrade gained in this
// pass waits for the next call. Handlers run inside these loops, so they must not add to or remove
// from itemRefs.
void IdleInventory::UpdateUnlocks() {
    // Producers, then upgrades, then storages: each step reads what the earlier ones just added.
    for (Producer* p : itemRefs.availableProducers) {
        // The flag is sticky: a producer opened by holding 100 stays open after spending brings
        // the total down to 20.
        p->isUnlocked = p->isUnlocked || IsProducerAvailable(p);
        // Producers restored from a save are already listed, so they raise no event again after a
        // load.
        if (p->isUnlocked && !HasUnlocked(p)) {
            state.unlockedProducers.push_back(p);
            events.onUnlockProducer.Raise(p);
        }
    }
    for (Upgrade* u : itemRefs.availableUpgrades) {
        if (Owns(u)) continue;
        const bool wasUnlocked = u->isUnlocked;
        u->isUnlocked = u->isUnlocked || IsUpgradeAvailable(u);
        if (!u->isUnlocked) continue;
        // Now buyable; one that costs nothing is owned at once.
        const bool free = !u->cost.currency || !(u->cost.amount > 0.f);
        if (free) state.unlockedUpgrades.push_back(u);
        // Raised on becoming buyable, and for a free upgrade on becoming owned. Owned upgrades are
        // skipped above, so later passes do not repeat it.
        if (!wasUnlocked || free) events.onUnlockUpgrade.Raise(u);
    }
    for (Storage* s : itemRefs.availableStorages) {
        s->isUnlocked = s->isUnlocked || IsStorageAvailable(s);
        if (s->isUnlocked && !Contains(state.unlockedStorages, s)) {
            state.unlockedStorages.push_back(s);
            events.onUnlockStorage.Raise(s);
        }
    }
}

// ---- saved state -----------------------------------------------------------------------------

bool IdleInventory::SaveState() {
    const double now = world().System<platform::WallClock>().Now();
    // Must be set before From copies the state, or the file would carry the previous moment.
    // 12.3456789 seconds is stored as "12345678".
    state.offlineTimeString = std::to_string(static_cast<int64_t>(std::floor(now * 1e6)));
    auto& saves = world().System<platform::StorageSystem>().saves();
    return saves.Save(DataKey, SavedIdleState::From(state), saveFile);
}

bool IdleInventory::SaveAll() {
    onSaving.Raise();
    return SaveState();
}

void IdleInventory::LoadState() {
    auto& saves = world().System<platform::StorageSystem>().saves();
    const SavedIdleState saved = saves.Load<SavedIdleState>(DataKey, saveFile);
    if (definitions)
        state = saved.To(*definitions);
    else
        state = IdleState{};
    // Offline time is measured afresh on each load, so the value read from the file is dropped.
    state.offlineSeconds = 0;
    clockWentBack_ = false;
    measuredOffline_ = 0;
    if (!state.offlineTimeString.empty()) {
        int64_t micros = 0;
        try {
            size_t used = 0;
            micros = std::stoll(state.offlineTimeString, &used);
            // stoll stops at the first character that is not a digit, so "12abc" would pass as 12
            // without this check.
            if (used != state.offlineTimeString.size()) throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
            platform::Log::Warning("IdleInventory: the save moment \"" + state.offlineTimeString +
                                   "\" cannot be read; no offline time is counted");
            micros = 0;
        }
        if (micros > 0) {
            const double now = world().System<platform::WallClock>().Now();
            measuredOffline_ = now - static_cast<double>(micros) / 1e6;
            // Time the clock went back is not paid for, and a long absence pays no more than the cap.
            clockWentBack_ = measuredOffline_ < 0;
            // With a cap of 43200, an absence of 90000.7 seconds pays 43200 and one of 59.9 pays
            // 59; measuredOffline_ keeps the uncapped figure. std::clamp requires that
            // maxOfflineSeconds is not negative.
            const double capped = std::clamp(measuredOffline_, 0.0, static_cast<double>(maxOfflineSeconds));
            state.offlineSeconds = static_cast<int>(std::trunc(capped));
        }
    }
    loaded_ = true;
}

void IdleInventory::DeleteSavedFiles() {
    state = IdleState{};
    auto& saves = world().System<platform::StorageSystem>().saves();
    saves.DeleteFile(saveFile);
    saves.DeleteFile(kPlaceSlotFile);
    saves.DeleteFile(kStorageFile);
}

// Only the saved moment and the payable seconds are cleared; measuredOffline_ and clockWentBack_
// still describe the last load. The next SaveState writes a new moment.
void IdleInventory::ResetOfflineProgress() {
    state.offlineTimeString.clear();
    state.offlineSeconds = 0;
}

// ---- lifecycle -------------------------------------------------------------------------------

void IdleInventory::OnInstanceCreate() {
    // The full set is used only when all three lists are empty, so a scene that fills just one
    // keeps its own selection. definitions must be set before this runs, because without it
    // LoadState starts from a fresh state.
    if (definitions && itemRefs.availableProducers.empty() && itemRefs.availableUpgrades.empty() &&
        itemRefs.availableStorages.empty())
        itemRefs = ItemRefs::All(*definitions);
    LoadState();
}

void IdleInventory::OnFirstFrame() {
    StartRoutine(UnlockRoutine());
    if (autoSaveSeconds > 0) StartRoutine(AutoSaveRoutine());
}

platform::Routine IdleInventory::UnlockRoutine() {
    for (;;) {
        // Waits before checking, so the first pass comes checkUnlockTime after the start. The
        // polling is needed because AddAmount changes totals without checking unlocks.
        co_await platform::WaitSecondsRealtime(checkUnlockTime);
        UpdateUnlocks();
    }
}

platform::Routine IdleInventory::AutoSaveRoutine() {
    for (;;) {
        // The interval is read again on each round, so a change while playing takes effect from
        // the next wait.
        co_await platform::WaitSecondsRealtime(autoSaveSeconds);
        SaveAll();
    }
}

void IdleInventory::OnApplicationQuit() { SaveAll(); }

void IdleInventory::OnApplicationPause(bool paused) {
    // A paused game may be ended by the system without a quit call, so progress is written on the
    // way into the background.
    if (paused) SaveAll();
}

}  // namespace VorletGame::IdleSystem
