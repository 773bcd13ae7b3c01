// Shape selection and the confetti that greets a new balloon level.
#include "game/balloons/BaloonController.h"

#include <algorithm>

#include "game/door/PoolManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/render/ParticleBurst.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {

// Every look is hidden before one is shown, so the look of the previous level cannot stay on
// beside the new one. With three looks, a stored level of 5 is cut to index 2 and a negative one
// counts as 0.
void BaloonController::SelectShape(std::span<const platform::Ref<platform::MeshRenderer>> looks) {
    for (auto& look : looks)
        if (platform::MeshRenderer* r = look.Get()) r->SetVisible(false);
    // Without this return, size() - 1 would wrap to a huge number and looks[i] would read outside
    // the span.
    if (looks.empty()) return;
    const int level = std::max(0, platform::PlayerPrefs::GetInt("BaloonIndex", 0));
    const size_t i = std::min(static_cast<size_t>(level), looks.size() - 1);
    if (platform::MeshRenderer* r = looks[i].Get()) r->SetVisible(true);
}

// SpawnManager::CreateBaloon calls this before it copies choosenBaloonRbs, which is filled here.
// The list is cleared first, so a second call does not add the same bodies twice.
void BaloonController::ManuelStart() {
    platform::SceneObject* body = baloonTr.Get();
    if (body) body->SetActive(true);
    SelectShape(baloonTrMeshs);
    choosenBaloonRbs.clear();
    if (body)
        for (platform::Rigidbody* rb : body->GetComponentsInChildren<platform::Rigidbody>(true))
            choosenBaloonRbs.emplace_back(rb);
}

void BaloonController::OnActivate() {
    CurrentLevelManager::Instance()->OnBaloonShapeChangedAction.Subscribe(
        this, &BaloonController::OnBaloonShapeChanged);
}

void BaloonController::OnDeactivate() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnBaloonShapeChangedAction.Unsubscribe(this, &BaloonController::OnBaloonShapeChanged);
}

void BaloonController::OnDestroyed() {
    if (CurrentLevelManager* hub = CurrentLevelManager::Existing())
        hub->OnBaloonShapeChangedAction.Unsubscribe(this, &BaloonController::OnBaloonShapeChanged);
}

// The level is read again from the store, so it must be written before the event is raised.
void BaloonController::OnBaloonShapeChanged() {
    SelectShape(baloonTrMeshs);
    ConffetiBlast();
}

void BaloonController::ConffetiBlast() { PoolManager::BurstConfettiAt(transform()); }

}  // namespace Game::Scripts
