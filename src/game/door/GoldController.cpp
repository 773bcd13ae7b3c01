// A coin's extra gravity, its look and layer at placement, and its cashing below its height.
#include "game/door/GoldController.h"

#include "game/door/GoldLedger.h"
#include "game/door/PoolManager.h"
#include "game/economy/PoolingUIMoneyObject.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace Game::Scripts {

void GoldController::OnActivate() {
    CurrentLevelManager::Instance()->OnLevelFinishBeforeAction.Subscribe(
        this, &GoldController::OnLevelFinishBefore);
    watched_ = rb;
    if (auto* body = watched_.Get()) body->OnMoved.Subscribe(this, &GoldController::CheckHeight);
}

void GoldController::OnDeactivate() {
    if (auto* hub = CurrentLevelManager::Existing())
        hub->OnLevelFinishBeforeAction.Unsubscribe(this, &GoldController::OnLevelFinishBefore);
    if (auto* body = watched_.Get()) body->OnMoved.Unsubscribe(this, &GoldController::CheckHeight);
    watched_ = nullptr;
}

void GoldController::ManuelStart() {
    randomValue = platform::Random::Range(0.5f, 3.f);
    gravity = world().System<platform::PhysicsWorld>().settings().gravity();
    if (auto* body = rb.Get()) {
        body->SetConstantAcceleration(gravity * gravityMultiplier);
        // A coin that has settled is held where it lies until the break: the coins still falling
        // onto the pile are the only ones simulated.
        body->SetHoldAtRest(true);
    }
    sceneObject().SetLayer(kPileLayer);
    world().System<GoldLedger>().CheckNextFrame(*this);
    for (auto& look : visualObjects)
        if (auto* o = look.Get()) o->SetActive(false);
    if (visualObjects.empty()) return;
    const int pick = platform::Random::Range(0, static_cast<int>(visualObjects.size()));
    platform::SceneObject* chosen = visualObjects[static_cast<size_t>(pick)].Get();
    if (!chosen) return;
    chosen->SetActive(true);
    meshRenderer = chosen->GetComponentInChildren<platform::MeshRenderer>();
    meshFilter = meshRenderer ? meshRenderer->mesh : platform::Mesh{};
}

void GoldController::CheckHeight() {
    if (transform().position().y < randomValue) Cash();
}

void GoldController::Cash() {
    if (platform::SceneObject* image = PoolManager::Instance()->GetPooledUIObject("MoneyImage"))
        if (auto* flight = image->GetComponent<UI::PoolingUIMoneyObject>()) flight->ManuelStart(transform());
    ++world().System<GoldLedger>().coinsCashed;
    sceneObject().SetActive(false);  // back to its pool
}

void GoldController::OnLevelFinishBefore() {
    sceneObject().SetLayer(kFreeLayer);
    if (auto* body = rb.Get()) body->SetHoldAtRest(false);  // the whole pile falls as one
}

}  // namespace Game::Scripts
