// A small door rig for the door tests: hub, pools, menu and wallet in a fresh headless world, a
// door template with two short chains, a lock and one body or joint in each of the door's lists,
// and a coin template with three looks.
#pragma once

#include <string>
#include <vector>

#include "game/door/DoorManager.h"
#include "game/door/GoldController.h"
#include "game/door/LockController.h"
#include "game/door/PoolManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/PoolingUIMoneyObject.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/TextMesh3D.h"
#include "platform/storage/StorageSystem.h"

namespace door_test {

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;
using Game::Scripts::GoldController;
using Game::Scripts::LockController;
using Game::Scripts::PoolManager;
using Game::Scripts::UI::GamePanel;

constexpr int kLinks = 3;

inline SceneObject* Child(SceneObject& parent, const std::string& name, Vector3 at = {}) {
    SceneObject* o = parent.world().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(at);
    return o;
}

inline Rigidbody* Body(SceneObject& root, const std::string& name, Vector3 at) {
    SceneObject* o = Child(root, name, at);
    o->SetLayer(DoorManager::kDoorLayer);
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    return rb;
}

// Bodies far apart so that nothing touches: "Loose" (first impact), "Breaking", "Rest" (the fall's
// second stage); the joint "Hinge" goes slack, the joint on "Rest" is removed at the break.
inline Template TestDoor(float goldSpawnY = 10) {
    return Template{"Door", [goldSpawnY](SceneObject& root) {
                        auto* door = root.AddComponent<DoorManager>();
                        door->textDoorHealth = Child(root, "Text")->AddComponent<TextMesh3D>();
                        for (int i = 0; i < kLinks; ++i) {
                            door->chainRightTransforms.emplace_back(Child(root, "R" + std::to_string(i)));
                            door->chainLeftTransforms.emplace_back(Child(root, "L" + std::to_string(i)));
                        }
                        SceneObject* lock = Child(root, "Lock", {0, 20, 0});
                        auto* lc = lock->AddComponent<LockController>();
                        lc->lockHimself = Child(*lock, "Intact");
                        SceneObject* shard = Child(*lock, "Shard");
                        shard->SetActive(false);
                        lc->brokenPieces = {shard};
                        door->lockObject = lock;
                        door->trGoldSpawn = Child(root, "Spawn", {0, goldSpawnY, 0});
                        Rigidbody* loose = Body(root, "Loose", {-50, 50, 0});
                        Rigidbody* breaking = Body(root, "Breaking", {0, 50, 0});
                        Rigidbody* rest = Body(root, "Rest", {50, 50, 0});
                        door->firstImpactRbs = {loose};
                        door->breakingRb = {breaking};
                        door->allConfigurableRb = {rest};
                        auto* hinge = breaking->sceneObject().AddComponent<ConfigurableJoint>();
                        hinge->SetAngularMotion(ConfigurableJointMotion::Free);
                        hinge->SetAngularXDrive({1000, 7, 50});
                        hinge->SetAngularYZDrive({800, 9, 60});
                        door->configurableJoints = {hinge};
                        door->breakingCj = {rest->sceneObject().AddComponent<ConfigurableJoint>()};
                    }};
}

// withBody false: a coin that stays where it is placed.
inline Template TestCoin(bool withBody = true) {
    return Template{"Gold", [withBody](SceneObject& root) {
                        auto* gold = root.AddComponent<GoldController>();
                        if (withBody) {
                            root.AddComponent<SphereCollider>()->SetRadius(0.15f);
                            gold->rb = root.AddComponent<Rigidbody>();
                        }
                        for (const char* look : {"Coin", "Bar", "Nugget"})
                            gold->visualObjects.emplace_back(Child(root, look));
                        for (auto& look : gold->visualObjects)
                            look->AddComponent<MeshRenderer>(Mesh::Box(), Material::Lit(Color::Yellow()));
                    }};
}

inline Template MoneyImage() {
    return Template{"MoneyImage",
                    [](SceneObject& root) { root.AddComponent<Game::Scripts::UI::PoolingUIMoneyObject>(); }};
}

inline Template Confetti() {
    return Template{"Confetti", [](SceneObject& root) { root.AddComponent<ParticleBurst>(); }};
}

// Hub, pools (gold, confetti, money images), menu and wallet. The first door stands after Start().
struct DoorRig {
    World w;
    VorletGame::Managers::MenuManager* menu =
        w.CreateObject("Menu")->AddComponent<VorletGame::Managers::MenuManager>();
    GamePanel* panel = w.CreateObject("GamePanel")->AddComponent<GamePanel>();
    PoolManager* pools = w.CreateObject("Pools")->AddComponent<PoolManager>();
    CurrentLevelManager* hub = w.CreateObject("Hub")->AddComponent<CurrentLevelManager>();

    explicit DoorRig(Template door = TestDoor(), Template coin = TestCoin(false), int goldPool = 150) {
        menu->gamePanel = panel;
        pools->listOfPoolingItems = {{"Gold", goldPool, std::move(coin)}, {"Confetti", 2, Confetti()}};
        pools->listOfUIPoolingItems = {{"MoneyImage", 160, MoneyImage()}};
        hub->doorObject = std::move(door);
    }
    // Frame 1 places the door, frame 2 is its first frame.
    void Start() { w.Step(2); }

    DoorManager* Door() const {
        SceneObject* go = hub->go.Get();
        return go ? go->GetComponent<DoorManager>() : nullptr;
    }
    int Doors() const { return static_cast<int>(w.FindObjectsOfType<DoorManager>().size()); }
    std::vector<GoldController*> ActiveCoins() const { return w.FindObjectsOfType<GoldController>(); }
    SceneObject& Part(const char* name) const { return *hub->go->FindChild(name); }
    void Hit(int damage) { hub->OnDoorHealthChanged(damage); }
    // Steps until the door has poured all its gold (chains, then one coin every 0.05 s).
    void PourAll() { w.StepSeconds(0.2 + 0.05 * 150 + 0.1); }
};

inline int Pref(const char* key) { return PlayerPrefs::GetInt(key); }

}  // namespace door_test
