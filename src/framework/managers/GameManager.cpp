#include "framework/managers/GameManager.h"

#include "platform/ui/EventSystem.h"

namespace VorletGame::Managers {

void GameManager::OnInstanceCreate() { CheckEventSystem(); }

void GameManager::OnFirstFrame() {
    platform::Time::SetTargetFrameRate(60);
    _defaultTimeScale = world().time().timeScale;
}

void GameManager::PauseGame() { world().SetTimeScale(0); }
void GameManager::ResumeGame() { world().SetTimeScale(_defaultTimeScale); }
bool GameManager::IsPaused() const { return world().time().timeScale == 0.f; }

void GameManager::CheckEventSystem() {
    auto dispatchers = world().FindObjectsOfType<platform::EventSystem>();
    // Exactly two means a scene brought its own copy; one, or three and more, are left alone.
    if (dispatchers.size() == 2) world().Destroy(&dispatchers[1]->sceneObject());
}

}  // namespace VorletGame::Managers
