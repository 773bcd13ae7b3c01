// World pieces for the idle tests: item templates, a walking carrier, storages with trigger
// areas, producer buildings. Everything is built as a scene editor would, with fields set before
// the objects become active.
#pragma once

#include "IdleFixture.h"
#include "framework/idle/Buildings.h"
#include "framework/idle/IdlePlayer.h"
#include "framework/idle/PlaceSlot.h"
#include "framework/idle/ResourceItem.h"
#include "framework/idle/Storages.h"
#include "framework/utilities/UniqueId.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace idletest {

using namespace platform;

inline const char* kItemsCurrencies = R"([{"id": "Wood"}, {"id": "Stone"}, {"id": "Plank"}])";
inline const char* kItemsStorages =
    R"([{"id": "Pile", "maxStackAmount": 10}, {"id": "Small", "maxStackAmount": 2}])";

inline void GiveItems(IdleDefinitions& defs) {
    for (auto& c : defs.currencies) {
        Currency* cur = c.get();
        c->resourceItem = Template{
            c->name, [cur](SceneObject& root) { root.AddComponent<ResourceItem>()->currency = cur; }};
    }
}

// Builds inactive, lets `fill` set fields, then activates: creation handlers see the fields.
template <class T, class F>
T* Make(World& w, const std::string& name, Vector3 at, F fill, Transform* parent = nullptr) {
    SceneObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(at);
    o->SetActive(false);
    T* t = o->AddComponent<T>();
    fill(*o, *t);
    o->SetActive(true);
    return t;
}

inline void TriggerArea(SceneObject& o, Vector3 size = {2, 2, 2}) {
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
}

// A carrier far from everything, with a kinematic body that walks by its transform.
inline IdlePlayer* Carrier(World& w, Storage* bag, Vector3 at = {0, 0, -20}) {
    SceneObject* o = w.CreateObject("Player");
    o->transform().SetPosition(at);
    o->SetActive(false);
    o->AddComponent<SphereCollider>()->SetRadius(0.3f);
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* p = o->AddComponent<IdlePlayer>();
    auto* s = o->AddComponent<PlayerStorage>();
    s->data.storage = bag;
    s->storageStartPoint = o;
    p->storage = s;
    o->SetActive(true);
    return p;
}

template <class S>
S* StorageAt(World& w, const std::string& id, Vector3 at, Storage* def, Currency* c) {
    return Make<S>(w, id, at, [&](SceneObject& o, S& s) {
        TriggerArea(o);
        if (!id.empty()) {
            // The id component comes first: the storage finds it at its creation.
            o.AddComponent<VorletGame::Utilities::UniqueId>()->uniqueId = id;
        }
        s.data.storage = def;
        s.data.currency = c;
        s.storageStartPoint = &o;
        if constexpr (std::is_same_v<S, InputStorage>) s.consumingCurrency = c;
    });
}

inline void Fill(StorageBuilding& s, Currency* c, int n) {
    s.AddItems(c->resourceItem, static_cast<float>(n));
}

}  // namespace idletest
