/*
 * Runs the work cycle of the idle buildings. Each frame a producer either reports itself full or
 * advances a timer, and a finished cycle calls the virtual GenerateResource, which places new
 * items in the output storage. A crafter reuses that timer but gates it on its inputs and consumes
 * from them before making the product. Offline catch-up goes through the same GenerateResource, so
 * storage limits and crafting costs hold there too. Construction sites have no cycle and only
 * animate and delete the items handed to them.
 */
#include "framework/idle/Buildings.h"

#include <cmath>
#include <limits>

#include "framework/idle/IdleInventory.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace VorletGame::IdleSystem {

// ---- producer --------------------------------------------------------------------------------

void ProducerBuilding::OnCreate() {
    Building::OnCreate();
    // OnFirstFrame invokes this by name, so the two strings must match. The lambda makes a virtual
    // call and so reaches a subclass's override.
    PublishMethod("LoadOfflineItems", [this] { LoadOfflineItems(); });
    const auto* inv = IdleInventory::Existing();
    const float offline = inv ? static_cast<float>(inv->state.offlineSeconds) : 0.f;
    if (!producer || offline <= 0)
        offlineItemCount = 0;
    else if (producer->perTime > 0)
        offlineItemCount = offline / producer->perTime;
    else
        offlineItemCount = std::numeric_limits<float>::infinity();  // bounded by the room left
}

void ProducerBuilding::OnFirstFrame() {
    if (ProcessUI* ui = processUI.Get()) ui->Init(producer ? producer->yield.currency : nullptr);
    if (!isRecentlyActivate) Invoke("LoadOfflineItems", 1);
}

// Without an output storage the building stands still. While it is full, the finish event is
// raised again every frame and the timer is left alone.
void ProducerBuilding::OnFrame() {
    OutputStorage* out = outputStorage.Get();
    if (!out) return;
    if (out->IsFull())
        FinishProgress(out->ItemsCount(), true);
    else
        Tick();
}

void ProducerBuilding::Tick() {
    if (!producer) return;
    _state = _miningTimer == 0 ? State::Started : State::Working;
    // A timer of exactly 0 marks a new cycle, which is why each completion resets it to 0 and does
    // not subtract perTime.
    if (_miningTimer == 0)
        StartProgress(producer->yield.currency ? &producer->yield.currency->resourceItem : nullptr);
    // Owned upgrades on this producer speed its cycle up.
    float speed = 1;
    // Speed is the upgraded rate over the base amount: a yield of 2 raised to a rate of 3 runs the
    // timer 1.5 times as fast. The amount check also prevents a division by zero.
    if (const auto* inv = IdleInventory::Existing(); inv && producer->yield.amount > 0) {
        const float rate = inv->ProducerRate(producer);
        if (rate > 0) speed = rate / producer->yield.amount;
    }
    _miningTimer += platform::Time::deltaTime() * speed;
    ChangeProgress(producer->perTime > 1e-45f ? _miningTimer / producer->perTime : _miningTimer);
    if (_miningTimer >= producer->perTime) {
        // Overshoot is dropped: a perTime of 1 passed at 1.02 restarts from 0, not from 0.02.
        _miningTimer = 0;
        _state = State::Finished;
        // A fractional amount rounds up, so 2.5 makes 3 items. Once the storage fills, the
        // remaining calls return null and add nothing.
        for (int i = 0; static_cast<float>(i) < producer->yield.amount; ++i) GenerateResource();
    }
}

ResourceItem* ProducerBuilding::MakeOutput() {
    OutputStorage* out = outputStorage.Get();
    if (!out || out->IsFull() || !producer || !producer->yield.currency) return nullptr;
    const platform::Template& t = producer->yield.currency->resourceItem;
    if (!t) return nullptr;
    platform::SceneObject* spawn = resourcesSpawnPoint.Get();
    const platform::Vector3 at = spawn ? spawn->transform().position() : transform().position();
    platform::SceneObject* copy = Instantiate(t, at, platform::Quaternion::Identity());
    auto* item = copy->GetComponent<ResourceItem>();
    // The copy exists in the scene before the storage accepts it, so a refused one, or one without
    // a ResourceItem, must be destroyed here. The counter below thus counts accepted items only.
    if (!item || !out->AddItem(item)) {
        world().Destroy(copy);
        return nullptr;
    }
    item->isInOutside = false;
    ++made_;
    // Offline catch-up also ends here, so it restarts a cycle that is already under way.
    _miningTimer = 0;
    _state = State::Finished;
    return item;
}

ResourceItem* ProducerBuilding::GenerateResource() { return MakeOutput(); }

void ProducerBuilding::LoadOfflineItems() {
    if (!isRecentlyActivate) {
        // One item per missed cycle (2.3 cycles give 3), never beyond the room left.
        for (int i = 0; static_cast<float>(i) < offlineItemCount; ++i) {
            OutputStorage* out = outputStorage.Get();
            if (!out || out->IsFull()) break;
            if (GenerateResource())
                ++offlineMade_;
            else
                break;
        }
    }
    // Raised even when nothing was made, so listeners can wait for it in every case.
    onOfflineStorageLoaded.Raise();
}

// ---- crafter ---------------------------------------------------------------------------------

bool CrafterBuilding::EveryInputHasAnItem() const {
    // An unset input counts as empty and stops the crafter. With no inputs listed the answer is
    // true, and the crafter works like a plain producer.
    for (auto& in : inputStorages)
        if (!in || in->ItemsCount() == 0) return false;
    return true;
}

bool CrafterBuilding::EveryInputIsFull() const {
    for (auto& in : inputStorages)
        if (!in || !in->IsFull()) return false;
    return true;
}

void CrafterBuilding::ReportStopped() {
    OutputStorage* out = outputStorage.Get();
    const bool outFull = out && out->IsFull();
    FinishProgress(out ? out->ItemsCount() : 0, outFull || EveryInputIsFull());
}

// While an input is empty, Tick is not called and the timer keeps its value, so the cycle resumes
// from there when items arrive.
void CrafterBuilding::OnFrame() {
    OutputStorage* out = outputStorage.Get();
    if (!out) return;
    if (!out->IsFull() && EveryInputHasAnItem())
        Tick();
    else
        ReportStopped();
}

ResourceItem* CrafterBuilding::GenerateResource() {
    OutputStorage* out = outputStorage.Get();
    // Nothing is eaten while the product has nowhere to go.
    if (!out || out->IsFull()) {
        ReportStopped();
        return nullptr;
    }
    // Checked for each item, not once a cycle: with a yield of 3 and two items in an input, the
    // third call stops here. It also guarantees that the references used in the loop below are
    // set.
    if (!EveryInputHasAnItem()) {
        ReportStopped();
        return nullptr;
    }
    const platform::SceneObject* take = resourcesTakePoint.Get();
    const platform::Vector3 to = take ? take->transform().position() : transform().position();
    for (auto& in : inputStorages) {
        ResourceItem* item = in->TakeLastItem();
        if (!item) continue;
        item->SetSmoothFollowPosition(to);
        item->UnFreeze();
        // The input has already left its storage; the delay keeps it in the scene for a moment
        // while it heads for the take point.
        item->Delete(resourceItemDestroyDelay);
    }
    return MakeOutput();
}

// ---- construction ----------------------------------------------------------------------------

void ConstructionBuilding::TakeItemAndDestroy(ResourceItem* item, std::function<void()> onComplete) {
    // A null item returns at once, and onComplete is not called.
    if (!item) return;
    item->transform().SetParent(&transform(), true);
    item->SwitchOffCollider();
    item->Freeze();
    const platform::SceneObject* entry = entryPoint.Get();
    const platform::Vector3 to = entry ? entry->transform().position() : transform().position();
    platform::Ref<ResourceItem> ref = item;
    auto seq = platform::Tweens::NewSequence();
    seq.Append(platform::Tweens::Jump(item->transform(), to, jumpPower, 1, jumpDuration));
    seq.Append(
        platform::Tweens::Scale(item->transform(), 0.f, jumpDuration).SetEase(platform::Ease::OutBack));
    // The item may be gone before the sequence ends, so it is held by reference and looked up
    // again. onComplete runs either way, after a jump and a shrink of jumpDuration each, 0.3 s by
    // default.
    seq.OnComplete([ref, onComplete] {
        if (ResourceItem* i = ref.Get()) i->Delete(i->transmissionTime);
        if (onComplete) onComplete();
    });
}

}  // namespace VorletGame::IdleSystem
