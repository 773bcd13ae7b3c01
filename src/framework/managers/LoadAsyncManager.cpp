/*
 * Runs one scene load at a time as a routine and reports through a single stored callback.
 * LoadSceneAsync starts the routine, which installs the callback, begins the load and reports
 * progress each frame. The load's completion handler then ends that loop and makes the last
 * report, passing the scene that OnSceneLoaded has recorded by then, or null.
 */
#include "framework/managers/LoadAsyncManager.h"

namespace VorletGame::Managers {

void LoadAsyncManager::OnFirstFrame() {
    world().OnSceneLoaded.Subscribe(this, &LoadAsyncManager::OnSceneLoaded);
}

void LoadAsyncManager::OnDestroyed() {
    world().OnSceneLoaded.Unsubscribe(this, &LoadAsyncManager::OnSceneLoaded);
}

void LoadAsyncManager::LoadSceneAsync(int sceneIndex, LoadAsyncEvent loadAsyncEvent) {
    StartRoutine(LoadScene(sceneIndex, std::move(loadAsyncEvent)));
}

void LoadAsyncManager::SubscribeOnLoadAsyncEvent(LoadAsyncEvent e) {
    if (!_onLoadAsyncEvent) {
        _onLoadAsyncEvent = std::move(e);
        return;
    }
    // Combine: both run, the earlier first.
    _onLoadAsyncEvent = [a = std::move(_onLoadAsyncEvent), b = std::move(e)](float p, bool d,
                                                                             platform::Scene* s) {
        a(p, d, s);
        b(p, d, s);
    };
}

void LoadAsyncManager::UnsubscribeOnLoadAsyncEvent() { _onLoadAsyncEvent = nullptr; }

platform::Routine LoadAsyncManager::LoadScene(int sceneIndex, LoadAsyncEvent loadAsyncEvent) {
    // Until this resumes, isDone() still answers for the previous load, and a callback subscribed
    // meanwhile is replaced below.
    co_await platform::NextFrame();
    _onLoadAsyncEvent = std::move(loadAsyncEvent);
    _isDone = false;
    _scene = nullptr;
    _async = world().LoadSceneAsync(sceneIndex);
    _async->allowSceneActivation = true;
    // The handler holds a Ref, not this, so a completion after the manager is destroyed does
    // nothing.
    platform::Ref<LoadAsyncManager> self(this);
    _async->completed = [self](platform::SceneLoad& op) {
        if (LoadAsyncManager* m = self.Get()) m->OnAsyncOperation(op);
    };
    if (_async->isDone) OnAsyncOperation(*_async);  // an unknown index ends at once
    while (!_isDone) {
        if (_onLoadAsyncEvent) _onLoadAsyncEvent(_async->progress, false, nullptr);
        co_await platform::NextFrame();
    }
}

void LoadAsyncManager::OnAsyncOperation(platform::SceneLoad& operation) {
    _isDone = true;
    if (_onLoadAsyncEvent) _onLoadAsyncEvent(operation.progress, operation.isDone, _scene);
    operation.completed = nullptr;
}

}  // namespace VorletGame::Managers
