/*
 * Keeps resource items in a list whose order is the stack, bottom first, and moves them between a
 * storage and the player's carried stack. A trigger from a player's collider sets storageState and
 * reaches OnIdlePlayerTrigger, where the input and output storages start a routine that passes
 * items on one by one, waiting after each. AddItem appends, AlignItemsInStorage works out the
 * slots and leaves the last in _nextJumpPosition, and the jump goes there, so that order matters.
 * A save holds a count and names; the items are built again from a template.
 */
#include "framework/idle/Storages.h"

#include <algorithm>
#include <cmath>

#include "framework/idle/IdleInventory.h"
#include "framework/idle/IdlePlayer.h"
#include "framework/utilities/UniqueId.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace VorletGame::IdleSystem {

namespace {
// Definitions are stored by name, as pointers do not outlive a run; Load looks the names up again.
struct SavedStorage {
    int resourceCount = 0;
    std::string currency, storage;
    template <class V>
    void Fields(V& v) {
        v("resourceCount", resourceCount);
        v("currency", currency);
        v("storage", storage);
    }
};
}  // namespace

int StorageBuilding::Capacity() const { return data.storage ? data.storage->maxStackAmount : 10; }

void StorageBuilding::OnCreate() {
    _uniqueId = GetComponent<Utilities::UniqueId>();
    // Needs _uniqueId to be set first: without it Load returns at once and the saved count is not
    // read.
    Load();
    Building::OnCreate();
    if (auto* inv = IdleInventory::Existing()) inv->onSaving.Subscribe(this, &StorageBuilding::Save);
}

void StorageBuilding::OnDestroyed() {
    if (auto* inv = IdleInventory::Existing()) inv->onSaving.Unsubscribe(this, &StorageBuilding::Save);
    Building::OnDestroyed();
}

void StorageBuilding::OnFirstFrame() {
    // Always rebuilt, however short the break: the saved count is the only copy of the stack.
    LoadOfflineItems();
}

void StorageBuilding::Save() {
    if (!_uniqueId || _uniqueId->uniqueId.empty()) return;
    data.resourceCount = ItemsCount();
    SavedStorage s;
    s.resourceCount = data.resourceCount;
    s.currency = data.currency ? data.currency->name : "";
    s.storage = data.storage ? data.storage->name : "";
    world().System<platform::StorageSystem>().saves().Save(_uniqueId->uniqueId, s, DataKey());
}

// A negative count is read as 0, and a name without a matching definition leaves the currency or
// storage already set. This restores the numbers; LoadOfflineItems builds the items.
void StorageBuilding::Load() {
    if (!_uniqueId || _uniqueId->uniqueId.empty()) return;
    auto& saves = world().System<platform::StorageSystem>().saves();
    if (!saves.KeyExists(_uniqueId->uniqueId, DataKey())) return;
    const SavedStorage s = saves.Load<SavedStorage>(_uniqueId->uniqueId, DataKey());
    data.resourceCount = std::max(0, s.resourceCount);
    auto* inv = IdleInventory::Existing();
    if (inv && inv->definitions) {
        if (Currency* c = inv->definitions->FindCurrency(s.currency)) data.currency = c;
        if (Storage* st = inv->definitions->FindStorage(s.storage)) data.storage = st;
    }
}

void StorageBuilding::LoadOfflineItems() {
    if (isRecentlyActivate || data.resourceCount == 0 || !data.currency || !data.currency->resourceItem)
        return;
    AddItems(data.currency->resourceItem, static_cast<float>(data.resourceCount));
    onOfflineStorageLoaded.Raise();
}

void StorageBuilding::Report(platform::Collider& other, State state) {
    IdlePlayer* player = other.sceneObject().GetComponentInParent<IdlePlayer>();
    if (!player) return;
    // Recorded before the handler runs, because a running transfer reads it after each wait to
    // learn that the player has left.
    storageState = state;
    OnIdlePlayerTrigger(*player, state);
}

void StorageBuilding::OnIdlePlayerTrigger(IdlePlayer&, State) {}

// An item destroyed elsewhere leaves an empty reference that would still count towards ItemsCount
// and IsFull, so the methods that add or take items clear these first.
void StorageBuilding::Prune() {
    std::erase_if(items, [](const platform::Ref<ResourceItem>& r) { return !r; });
}

bool StorageBuilding::AddItem(ResourceItem* item) {
    Prune();
    if (!item || IsFull()) return false;
    // Frozen so that the item's own follow step does not pull against the jump; the end of the
    // jump unfreezes it.
    item->Freeze();
    item->SwitchOffCollider();
    auto& t = item->transform();
    if (auto* start = storageStartPoint.Get()) t.SetParent(&start->transform(), true);
    t.SetLocalRotation(platform::Quaternion::Identity());
    t.SetLocalScale({1, 1, 1});
    items.emplace_back(item);
    // Runs after the append, so that the new item is the last one aligned and _nextJumpPosition is
    // its slot when the jump reads it.
    AlignItemsInStorage(false);
    JumpItemToNextPosition(item);
    return true;
}

void StorageBuilding::AddItems(const platform::Template& itemTemplate, float amount) {
    Prune();
    if (IsFull() || !itemTemplate) return;
    const platform::Vector3 target = _nextJumpPosition;
    auto* start = storageStartPoint.Get();
    for (int counter = 1; static_cast<float>(counter - 1) < amount && !IsFull(); ++counter) {
        platform::SceneObject* copy =
            start ? Instantiate(itemTemplate, start->transform().position(), platform::Quaternion::Identity(),
                                &start->transform())
                  : Instantiate(itemTemplate, transform().position(), platform::Quaternion::Identity());
        auto* item = copy->GetComponent<ResourceItem>();
        if (!item) {
            world().Destroy(copy);
            return;
        }
        item->isInOutside = false;
        item->SwitchOffCollider();
        copy->transform().SetLocalRotation(platform::Quaternion::Identity());
        copy->transform().SetLocalScale({1, 1, 1});
        items.emplace_back(item);
        item->UnFreeze();
        item->SetSmoothFollowPosition(target);
    }
    AlignItemsInStorage(false);
}

ResourceItem* StorageBuilding::TakeLastItem() {
    Prune();
    if (items.empty()) return nullptr;
    ResourceItem* top = items.back().Get();
    items.pop_back();
    return top;
}

// Searches from the top down and can take from the middle: in a stack A, B, A, asking for B leaves
// A, A. The gap closes at the next alignment.
ResourceItem* StorageBuilding::TakeLastItem(const Currency* currency) {
    Prune();
    for (size_t i = items.size(); i-- > 0;) {
        ResourceItem* it = items[i].Get();
        if (it && it->currency == currency) {
            items.erase(items.begin() + static_cast<long>(i));
            return it;
        }
    }
    return nullptr;
}

ResourceItem* StorageBuilding::GetItemByIndex(int index) const {
    if (index < 0 || index >= ItemsCount()) return nullptr;
    return items[static_cast<size_t>(index)].Get();
}

void StorageBuilding::JumpItemToNextPosition(ResourceItem* item) {
    if (!item) return;
    // Captured as a Ref, since the item may be destroyed before the jump ends.
    platform::Ref<ResourceItem> ref = item;
    platform::Tweens::Jump(item->transform(), _nextJumpPosition, jumpPower, 1, jumpDuration)
        .OnComplete([ref] {
            if (auto* i = ref.Get()) i->UnFreeze();
        });
}

// Steps index times through the same column, row, layer order as AlignItemsInStorage, so the two
// must change together. With dimensions 2 and 2, index 5 fills the four slots of layer 0, then
// lands in column 1, row 0, layer 1. The multiplier scales columns and layers; rows are one unit
// apart.
platform::Vector3 StorageBuilding::SlotOffset(int index) const {
    // A dimension below 1 counts as 1; with dy at 0 the layer would otherwise rise at every step,
    // even in mid-row.
    const int dx = std::max(1, storageDimension[0]), dy = std::max(1, storageDimension[1]);
    int column = 0, layer = 0, row = 0;
    for (int i = 0; i < index; ++i) {
        const bool rowDone = column + 1 >= dx;
        const bool layerDone = row + (rowDone ? 1 : 0) >= dy;
        column = rowDone ? 0 : column + 1;
        if (layerDone) ++layer;
        row = layerDone ? 0 : rowDone ? row + 1 : row;
    }
    return {storageOffsetMultiplier.x * static_cast<float>(column),
            storageOffsetMultiplier.y * static_cast<float>(layer), static_cast<float>(row)};
}

// Gives each live item its slot as a follow target; empty references take no slot. With
// isContinues the items are also unfrozen and start gliding, otherwise frozen ones stay put. An
// empty stack leaves _nextJumpPosition as it was.
void StorageBuilding::AlignItemsInStorage(bool isContinues) {
    const platform::Vector3 s =
        storageStartPoint ? storageStartPoint->transform().position() : transform().position();
    const int dx = std::max(1, storageDimension[0]), dy = std::max(1, storageDimension[1]);
    int column = 0, layer = 0, row = 0;
    for (auto& ref : items) {
        ResourceItem* item = ref.Get();
        if (!item) continue;
        _nextJumpPosition = {s.x + storageOffsetMultiplier.x * static_cast<float>(column),
                             s.y + storageOffsetMultiplier.y * static_cast<float>(layer),
                             s.z + static_cast<float>(row)};
        item->SetSmoothFollowPosition(_nextJumpPosition);
        if (isContinues) item->UnFreeze();
        const bool rowDone = column + 1 >= dx;
        const bool layerDone = row + (rowDone ? 1 : 0) >= dy;
        column = rowDone ? 0 : column + 1;
        if (layerDone) ++layer;
        row = layerDone ? 0 : rowDone ? row + 1 : row;
    }
}

// ---- input storage ---------------------------------------------------------------------------

void InputStorage::OnCreate() {
    // Set before the base loads, so that a storage without a saved record still has a currency to
    // save.
    data.currency = consumingCurrency;
    StorageBuilding::OnCreate();
}

bool InputStorage::AddItem(ResourceItem* item) {
    if (item && consumingCurrency && item->currency != consumingCurrency) return false;
    return StorageBuilding::AddItem(item);
}

// Enter and stay can both start a transfer; the flag keeps a second one from running beside it.
void InputStorage::OnIdlePlayerTrigger(IdlePlayer& player, State state) {
    if (state == State::PlayerExit || _isAddItemsRoutineLive) return;
    StartRoutine(TakeItemFromPlayer(&player));
}

platform::Routine InputStorage::TakeItemFromPlayer(platform::Ref<IdlePlayer> playerRef) {
    if (IsFull()) co_return;
    _isAddItemsRoutineLive = true;
    IdlePlayer* player = playerRef.Get();
    PlayerStorage* from = player ? player->storage.Get() : nullptr;
    if (!from) {
        _isAddItemsRoutineLive = false;
        co_return;
    }
    // The snapshot limits the number of rounds, so items picked up during the transfer do not
    // prolong it. Each round takes the topmost match, not the entry itself.
    std::vector<platform::Ref<ResourceItem>> snapshot;
    for (auto& r : from->items)
        if (r && r->currency == consumingCurrency) snapshot.push_back(r);
    for (auto& entry : snapshot) {
        // Looked up again every round, as the player or its storage may be gone after the wait.
        from = playerRef ? playerRef->storage.Get() : nullptr;
        if (!from) break;
        if (!entry) continue;
        ResourceItem* item = from->TakeLastItem(consumingCurrency);
        if (!item) continue;
        if (AddItem(item)) {
            co_await platform::WaitSeconds(item->transmissionTime);
            if (storageState == State::PlayerExit) break;
        } else {
            // The player's AddItem also puts back the 1 that its TakeLastItem took off the
            // inventory total.
            from->AddItem(item);  // full: back to the player, nothing lost
        }
    }
    _isAddItemsRoutineLive = false;
}

// ---- output storage --------------------------------------------------------------------------

void OutputStorage::OnIdlePlayerTrigger(IdlePlayer& player, State state) {
    if (state == State::PlayerExit || _isAddItemsRoutineLive) return;
    StartRoutine(AddItemToPlayer(&player));
}

platform::Routine OutputStorage::AddItemToPlayer(platform::Ref<IdlePlayer> playerRef) {
    PlayerStorage* to = playerRef ? playerRef->storage.Get() : nullptr;
    if (!to || to->IsFull()) co_return;
    _isAddItemsRoutineLive = true;
    int counter = 0;
    while (counter < ItemsCount()) {
        to = playerRef ? playerRef->storage.Get() : nullptr;
        if (!to) break;
        // The plain overload leaves the inventory totals alone, as items lying here are not
        // counted in them; the player's AddItem counts an item once it is accepted.
        ResourceItem* top = TakeLastItem();
        if (!top) break;
        const float wait = top->transmissionTime;
        if (!to->AddItem(top)) AddItem(top);  // the player is full: it stays here
        co_await platform::WaitSeconds(wait);
        if (storageState == State::PlayerExit) break;
        ++counter;
    }
    _isAddItemsRoutineLive = false;
}

// ---- player storage --------------------------------------------------------------------------

void PlayerStorage::OnCreate() {
    StorageBuilding::OnCreate();
    if (!isRecentlyActivate) LoadOfflineItems();
}

// Does not call the base, which would build the stack a second time after OnCreate.
void PlayerStorage::OnFirstFrame() { _idlePlayer = GetComponentInParent<IdlePlayer>(); }

void PlayerStorage::LoadOfflineItems() {
    if (auto* inv = IdleInventory::Existing())
        for (auto& [currency, total] : inv->state.currencyTotals)
            if (currency && currency->resourceItem) AddItems(currency->resourceItem, total);
    loaded_ = true;
    onOfflineStorageLoaded.Raise();
}

// Targets are world positions, so they are renewed every frame to keep the stack with its moving
// carrier.
void PlayerStorage::OnFrame() {
    if (!_isAddingItem) AlignItemsInStorage(true);
}

bool PlayerStorage::AddItem(ResourceItem* item) {
    _isAddingItem = true;
    if (!StorageBuilding::AddItem(item)) {
        _isAddingItem = false;
        return false;
    }
    // Counted after the base has accepted the item, so a refused or null one never reaches the
    // total.
    if (auto* inv = IdleInventory::Existing()) inv->AddAmount(item->currency, 1);
    // _idlePlayer is null until the first frame, hence the search through the parents.
    IdlePlayer* carrier = _idlePlayer ? _idlePlayer : GetComponentInParent<IdlePlayer>();
    if (carrier && carrier->type == IdlePlayer::Type::User) PlayFeedbacks();
    _isAddingItem = false;
    return true;
}

// Takes the item off the inventory total as well, which the overload without a currency does not
// do.
ResourceItem* PlayerStorage::TakeLastItem(const Currency* currency) {
    ResourceItem* item = StorageBuilding::TakeLastItem(currency);
    if (!item) return nullptr;
    if (auto* inv = IdleInventory::Existing()) inv->RemoveAmount(item->currency, 1);
    IdlePlayer* carrier = _idlePlayer ? _idlePlayer : GetComponentInParent<IdlePlayer>();
    if (carrier && carrier->type == IdlePlayer::Type::User) PlayFeedbacks();
    return item;
}

// Both callers change the stack first, so the pitch reflects the new count: 5 of 10 with pitches
// 0.5 to 3 gives 1.75. A capacity of 0 gives minPitch.
void PlayerStorage::PlayFeedbacks() {
    const int count = ItemsCount();
    const int cap = Capacity();
    lastPitch =
        minPitch + (cap ? static_cast<float>(count) / static_cast<float>(cap) : 0.f) * (maxPitch - minPitch);
    lastHaptic = (count / 2) < (cap / 2) ? 4 : 8;
    ++feedbacksPlayed;
}

// Skips empty references without pruning them, so the result can be lower than ItemsCount even
// with a single currency.
int PlayerStorage::CountOf(const Currency* c) const {
    int n = 0;
    for (auto& r : items)
        if (r && r->currency == c) ++n;
    return n;
}

}  // namespace VorletGame::IdleSystem
