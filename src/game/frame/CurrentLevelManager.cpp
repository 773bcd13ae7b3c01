#include "game/frame/CurrentLevelManager.h"

#include "game/frame/MenuManager.h"

namespace Game::Scripts {

void CurrentLevelManager::OnFirstFrame() {
    if (auto* panel = VorletGame::Managers::MenuManager::Instance()->GamePanel()) panel->ManuelStart();
    DoorSpawn();
}

void CurrentLevelManager::DoorSpawn() {
    go = world().Instantiate(doorObject, {0, 0, 0}, platform::Quaternion::Identity());
}

void CurrentLevelManager::OnLevelFinishBefore() {
    OnLevelFinishBeforeAction.Raise();
    StartRoutine(OnDoorReuse());  // on the hub, so it completes although the old door goes
}

platform::Routine CurrentLevelManager::OnDoorReuse() {
    co_await platform::WaitSeconds(3);  // game time: stands still while paused
    DoorSpawn();
}

}  // namespace Game::Scripts
