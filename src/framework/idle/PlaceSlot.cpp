/*
 * Runs a building site that a player pays for item by item until the building appears. An unlock
 * event opens the site, a player entering the trigger starts a repeating Tick, and the Tick that
 * finds nothing left to pay switches the slot to Producing. SetState and LoadData both end in
 * UpdateContainer, which makes the visible objects match the state. Progress is loaded on the
 * first frame and written whenever the inventory raises onSaving.
 */
#include "framework/idle/PlaceSlot.h"

#include <cmath>

#include "framework/idle/IdleInventory.h"
#include "framework/idle/IdlePlayer.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace VorletGame::IdleSystem {

namespace {
// The producer is stored by name, since a pointer would mean nothing in the next run.
struct SavedSlot {
    int state = 0;
    float paidAmount = 0;
    std::string producer;
    template <class V>
    void Fields(V& v) {
        v("state", state);
        v("paidAmount", paidAmount);
        v("producer", producer);
    }
};
}  // namespace

void PlaceSlot::OnCreate() {
    UniqueId::OnCreate();
    // Published under the same name that OnTriggerEnter uses to schedule it and that the
    // CancelInvoke calls use to stop it.
    PublishMethod("Tick", [this] { Tick(); });
    if (auto* inv = IdleInventory::Existing()) {
        inv->events.onUnlockProducer.Subscribe(this, &PlaceSlot::OnUnlockProducer);
        inv->onSaving.Subscribe(this, &PlaceSlot::SaveData);
    }
}

void PlaceSlot::OnDestroyed() {
    if (auto* inv = IdleInventory::Existing()) {
        inv->events.onUnlockProducer.Unsubscribe(this, &PlaceSlot::OnUnlockProducer);
        inv->onSaving.Unsubscribe(this, &PlaceSlot::SaveData);
    }
}

void PlaceSlot::OnFirstFrame() {
    // Loading comes first so that the number on the site reflects what was already paid.
    LoadData();
    UpdateUI();
}

// Whole units, and at least one for a slot with a producer: 7.9 gives 7 and 0.4 gives 1.
float PlaceSlot::Price() const {
    if (!data.producer) return 0;
    return std::max(1.f, std::trunc(data.producer->cost.amount));
}

void PlaceSlot::SetState(PlaceSlotState s) {
    data.state = s;
    UpdateContainer();
}

void PlaceSlot::LoadData() {
    auto& saves = world().System<platform::StorageSystem>().saves();
    if (!uniqueId.empty() && saves.KeyExists(uniqueId, SaveFile)) {
        const SavedSlot s = saves.Load<SavedSlot>(uniqueId, SaveFile);
        // A state outside 0 to 2 is ignored and the slot keeps the one it had. An unknown producer
        // name below likewise leaves the present producer in place.
        if (s.state >= 0 && s.state <= 2) data.state = static_cast<PlaceSlotState>(s.state);
        data.paidAmount = std::max(0.f, s.paidAmount);
        auto* inv = IdleInventory::Existing();
        if (inv && inv->definitions)
            if (Producer* p = inv->definitions->FindProducer(s.producer)) data.producer = p;
    }
    // Comes after state and producer are both settled, because the building is made from the
    // producer's template. It also runs without a save, to show the slot's initial state.
    UpdateContainer();
}

void PlaceSlot::SaveData() {
    if (uniqueId.empty()) return;
    SavedSlot s;
    s.state = static_cast<int>(data.state);
    s.paidAmount = data.paidAmount;
    s.producer = data.producer ? data.producer->name : "";
    world().System<platform::StorageSystem>().saves().Save(uniqueId, s, SaveFile);
}

void PlaceSlot::UpdateContainer() {
    if (auto* c = container.Get()) c->SetActive(data.state != PlaceSlotState::Invisible);
    if (auto* site = constructionBuilding.Get())
        UpdateObject(&site->sceneObject(), data.state == PlaceSlotState::Unlocked, true);
    // The building is made once, even while the slot is still locked, and then only switched on or
    // off.
    if (!_nextVisibleObject && data.producer && data.producer->buildingTemplate) {
        platform::SceneObject* b =
            Instantiate(data.producer->buildingTemplate, transform().position(), transform().rotation(),
                        container ? &container->transform() : nullptr);
        _nextVisibleObject = b;
        // Not built yet: off at once, before its first frame could start production.
        if (data.state != PlaceSlotState::Producing) b->SetActive(false);
    }
    if (auto* b = _nextVisibleObject.Get()) UpdateObject(b, data.state == PlaceSlotState::Producing, true);
}

// An animated call for an object that is already in the wanted state starts no tween, so
// UpdateContainer can be repeated freely.
void PlaceSlot::UpdateObject(platform::SceneObject* target, bool isActive, bool animated) {
    if (!target) return;
    const bool was = target->activeSelf();
    if (was == isActive && !animated) return;
    if (isActive) {
        target->SetActive(true);
        if (animated && !was) {
            // Starts from zero size so that the object grows in; OutBack overshoots full size
            // slightly before settling.
            target->transform().SetLocalScale({0, 0, 0});
            platform::Tweens::Scale(target->transform(), 1.f, 0.25f).SetEase(platform::Ease::OutBack);
        }
    } else if (was) {
        if (animated) {
            // The object must stay active until it has shrunk, so switching it off waits for the
            // tween. The Ref covers an object destroyed in the meantime, for which Get() gives
            // null.
            platform::Ref<platform::SceneObject> ref = target;
            platform::Tweens::Scale(target->transform(), 0.f, 0.25f)
                .SetEase(platform::Ease::OutBack)
                .OnComplete([ref] {
                    if (auto* o = ref.Get()) o->SetActive(false);
                });
        } else {
            target->SetActive(false);
        }
    }
}

void PlaceSlot::UpdateUI() {
    ConstructionBuilding* site = constructionBuilding.Get();
    if (!site || !data.producer) return;
    if (ConstructionUI* ui = site->constructionUI.Get()) {
        // The fraction is cut off for display, so 2.7 shows as 2, and an overpaid site shows 0.
        ui->SetText(std::to_string(static_cast<int>(std::max(0.f, RemainingAmount()))));
        ui->SetSprite(data.producer->cost.currency);
    }
}

void PlaceSlot::OnUnlockProducer(Producer* producer) {
    if (producer != data.producer) return;
    // Once built it stays built; an unlock only opens a site that is not producing yet.
    if (data.state == PlaceSlotState::Producing) return;
    SetState(PlaceSlotState::Unlocked);
    UpdateUI();
}

void PlaceSlot::OnTriggerEnter(platform::Collider& other) {
    IdlePlayer* player = other.sceneObject().GetComponentInParent<IdlePlayer>();
    if (!player) return;
    PlayerStorage* s = player->storage.Get();
    if (data.state != PlaceSlotState::Unlocked || !s || s->ItemsCount() < 1) return;
    _idlePlayer = player;
    // Leaves a single repeating Tick when another collider or player enters; two would take items
    // at twice the pace.
    CancelInvoke("Tick");
    InvokeRepeating("Tick", tickTimer, tickTimer);
}

void PlaceSlot::OnTriggerExit(platform::Collider& other) {
    if (!other.sceneObject().GetComponentInParent<IdlePlayer>()) return;
    // What was paid so far stays in data.paidAmount, so a later visit continues from there.
    _idlePlayer.Reset();
    CancelInvoke("Tick");
}

void PlaceSlot::Tick() {
    IdlePlayer* player = _idlePlayer.Get();
    if (!player || !data.producer) return;
    PlayerStorage* s = player->storage.Get();
    // Each call takes at most one item of the cost currency, and each item pays one unit. With no
    // item the check below still runs, so a slot already paid in full can complete.
    ResourceItem* item = s ? s->TakeLastItem(data.producer->cost.currency) : nullptr;
    if (item) {
        data.paidAmount += 1;
        UpdateUI();
        // The item goes to exactly one place: the site takes it over, or it is deleted here.
        if (auto* site = constructionBuilding.Get())
            site->TakeItemAndDestroy(item);
        else
            item->Delete();
    }
    if (RemainingAmount() > 0) return;
    // Marked before SetState switches the building on, so the flag is already there when it
    // becomes active. The argument true includes inactive children, which these still are.
    if (auto* b = _nextVisibleObject.Get())
        for (Building* building : b->GetComponentsInChildren<Building>(true))
            building->isRecentlyActivate = true;
    SetState(PlaceSlotState::Producing);
    CancelInvoke("Tick");
    _idlePlayer.Reset();
}

}  // namespace VorletGame::IdleSystem
