/*
 * Builds all copies on the first frame, in separate lists for world and UI objects, and then
 * serves requests by pool name. Take lends the front copy and moves it to the back, so nobody has
 * to return one; a copy still in use is lent again once its list has gone round. Requests made
 * before that frame find no list and get null.
 */
#include "game/door/PoolManager.h"

#include "platform/render/ParticleBurst.h"

#include "platform/core/Log.h"

namespace Game::Scripts {

void PoolManager::OnFirstFrame() {
    Fill(listOfPoolingItems, listOfPoolLists, &transform());
    platform::SceneObject* ui = UItr.Get();
    // Without a UI container the copies go under the manager itself.
    Fill(listOfUIPoolingItems, listOfUILists, ui ? &ui->transform() : &transform());
}

void PoolManager::Fill(const std::vector<PoolingItems>& defs, std::vector<PoolingList>& lists,
                       platform::Transform* parent) {
    for (const PoolingItems& def : defs) {
        PoolingList list;
        list.poolingItemsName = def.poolingItemsName;
        for (int i = 0; i < def.poolCount; ++i) {
            platform::SceneObject* copy =
                world().Instantiate(def.poolingObject, {0, 0, 0}, platform::Quaternion::Identity(), parent);
            if (!copy) continue;
            // Copies wait inactive until Take switches them on.
            copy->SetActive(false);
            list.listOfPoolingObjects.emplace_back(copy);
        }
        // Added even when it holds no copies, so the name is still found.
        lists.push_back(std::move(list));
    }
}

platform::SceneObject* PoolManager::Take(std::vector<PoolingList>& lists, const std::string& name) {
    PoolingList* match = nullptr;
    for (auto& l : lists)
        if (l.poolingItemsName == name) match = &l;  // the later definition serves
    if (!match) {
        platform::Log::Info("WrongString");
        return nullptr;
    }
    if (match->listOfPoolingObjects.empty()) return nullptr;  // a pool of 0 copies
    auto& objs = match->listOfPoolingObjects;
    platform::Ref<platform::SceneObject> front = objs.front();
    // With copies A, B, C this lends A and leaves B, C, A.
    objs.erase(objs.begin());
    objs.push_back(front);
    platform::SceneObject* obj = front.Get();
    // A copy destroyed elsewhere keeps its place in the rotation and yields null on its turn.
    if (obj) obj->SetActive(true);
    return obj;
}

void PoolManager::BurstConfettiAt(const platform::Transform& at) {
    PoolManager* pools = Existing();
    platform::SceneObject* confetti = pools ? pools->GetPooledObject("Confetti") : nullptr;
    if (!confetti) return;
    confetti->transform().SetPositionAndRotation(at.position(), at.rotation());
    if (auto* burst = confetti->GetComponentInChildren<platform::ParticleBurst>()) {
        burst->Clear();
        burst->Play();
    }
}

}  // namespace Game::Scripts
