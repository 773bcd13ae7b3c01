// The lock shatters in the same raise that breaks its door.
#include "game/door/LockController.h"

#include "game/frame/CurrentLevelManager.h"

namespace Game::Scripts {

void LockController::OnActivate() {
    CurrentLevelManager::Instance()->OnLevelFinishBeforeAction.Subscribe(
        this, &LockController::OnLevelFinishBefore);
}

void LockController::OnDeactivate() {
    // Existing: a hub that is already gone holds no subscription, and none must be made now.
    if (auto* hub = CurrentLevelManager::Existing())
        hub->OnLevelFinishBeforeAction.Unsubscribe(this, &LockController::OnLevelFinishBefore);
}

void LockController::OnLevelFinishBefore() {
    for (auto& piece : brokenPieces)
        if (auto* p = piece.Get()) p->SetActive(true);
    if (auto* intact = lockHimself.Get()) intact->SetActive(false);
}

}  // namespace Game::Scripts
