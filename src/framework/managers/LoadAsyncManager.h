// Loads a scene in the background and reports its progress every frame to one subscriber (the
// splash screen's loading bar).
#pragma once

#include <functional>
#include <memory>

#include "framework/managers/Singleton.h"

namespace VorletGame::Managers {

class LoadAsyncManager : public Utilities::Singleton<LoadAsyncManager> {
public:
    using LoadAsyncEvent = std::function<void(float progress, bool isDone, platform::Scene* scene)>;

    void LoadSceneAsync(int sceneIndex, LoadAsyncEvent loadAsyncEvent);
    // A new load replaces whatever is subscribed by the callback passed to LoadSceneAsync.
    void SubscribeOnLoadAsyncEvent(LoadAsyncEvent e);
    void UnsubscribeOnLoadAsyncEvent();

    bool isDone() const { return _isDone; }

protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    platform::Routine LoadScene(int sceneIndex, LoadAsyncEvent loadAsyncEvent);
    void OnSceneLoaded(platform::Scene* scene) { _scene = scene; }
    void OnAsyncOperation(platform::SceneLoad& operation);

    bool _isDone = false;
    platform::Scene* _scene = nullptr;
    LoadAsyncEvent _onLoadAsyncEvent;
    std::shared_ptr<platform::SceneLoad> _async;
};

}  // namespace VorletGame::Managers
