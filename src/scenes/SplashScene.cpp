#include "scenes/SplashScene.h"

#include "framework/managers/LoadAsyncManager.h"
#include "platform/core/World.h"
#include "scenes/GameScenes.h"
#include "scenes/MenuContent.h"

namespace scenes {

void BuildSplashScene(platform::World& world) {
    // The loader outlives the splash: it finishes the load after this scene is gone.
    world.CreateObject("LoadAsyncManager")->AddComponent<VorletGame::Managers::LoadAsyncManager>();
    // The game scene builds in a few frames; half a second lets the player see the bar fill.
    world.sceneLoadFrames = 30;
    BuildSplashContent(world, kBalloonScene);
}

}  // namespace scenes
