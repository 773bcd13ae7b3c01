#include "scenes/SplashScene.h"

#include "framework/managers/LoadAsyncManager.h"
#include "scenes/GameScenes.h"

namespace scenes {
namespace {

// Loads the game scene at its first frame and keeps the loading progress for the bar.
class Splash : public platform::Behaviour {
public:
    int sceneToLoad = kBalloonScene;
    float shownProgress = 0;

protected:
    void OnFirstFrame() override {
        platform::Ref<Splash> self(this);
        VorletGame::Managers::LoadAsyncManager::Instance()->LoadSceneAsync(
            sceneToLoad, [self](float progress, bool, platform::Scene*) {
                if (Splash* s = self.Get()) s->shownProgress = progress;
            });
    }
};

}  // namespace

void BuildSplashScene(platform::World& world) {
    platform::SceneObject* splash = world.CreateObject("Splash");
    splash->AddComponent<Splash>();
}

}  // namespace scenes
