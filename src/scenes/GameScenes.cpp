/*
 * Registers the four scene builders by name. Splash and Balloon go first, in the order that
 * kSplashScene (0) and kBalloonScene (1) count on.
 */
#include "scenes/GameScenes.h"

#include "platform/core/World.h"
#include "scenes/BalloonScene.h"
#include "scenes/IdleScene.h"
#include "scenes/RunnerScene.h"
#include "scenes/SplashScene.h"

namespace scenes {

void RegisterGameScenes(platform::World& world) {
    world.RegisterScene("Splash", BuildSplashScene);
    world.RegisterScene("Balloon", BuildBalloonScene);
    world.RegisterScene(kIdleSceneName, BuildIdleScene);
    world.RegisterScene(kRunnerSceneName, BuildRunnerScene);
}

}  // namespace scenes
