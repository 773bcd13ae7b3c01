// Short-lived effects are made once and lent in strict rotation by pool name: world pools under
// the manager's object, UI pools under a container in the screen's UI.
#pragma once

#include <string>
#include <vector>

#include "framework/managers/Singleton.h"
#include "platform/core/Template.h"

namespace Game::Scripts {

struct PoolingItems {
    std::string poolingItemsName;
    int poolCount = 0;
    platform::Template poolingObject;
};

struct PoolingList {
    std::string poolingItemsName;
    std::vector<platform::Ref<platform::SceneObject>> listOfPoolingObjects;
};

class PoolManager : public VorletGame::Utilities::Singleton<PoolManager> {
public:
    std::vector<PoolingItems> listOfPoolingItems;
    std::vector<PoolingItems> listOfUIPoolingItems;
    platform::Ref<platform::SceneObject> UItr;  // parent of every UI pool object
    std::vector<PoolingList> listOfPoolLists;
    std::vector<PoolingList> listOfUILists;

    platform::SceneObject* GetPooledObject(const std::string& objName) {
        return Take(listOfPoolLists, objName);
    }
    platform::SceneObject* GetPooledUIObject(const std::string& objName) {
        return Take(listOfUILists, objName);
    }
    // Moves the next "Confetti" copy to `at` and plays it there (placed first: a burst leaves from
    // where its emitter stands when it plays). Nothing without a pool manager.
    static void BurstConfettiAt(const platform::Transform& at);

protected:
    void OnFirstFrame() override;

private:
    platform::SceneObject* Take(std::vector<PoolingList>& lists, const std::string& name);
    void Fill(const std::vector<PoolingItems>& defs, std::vector<PoolingList>& lists,
              platform::Transform* parent);
};

}  // namespace Game::Scripts
