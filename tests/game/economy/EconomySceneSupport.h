// The real balloon scene in a fresh headless world, with the simulated ad network answering at
// once with a short latency: for tests that play the economy through its widgets.
#pragma once

#include <string>

#include "game/balloons/PlatformManager.h"
#include "game/economy/ADManager.h"
#include "game/economy/AdOverlay.h"
#include "game/economy/ButtonsManager.h"
#include "game/economy/GamePanel.h"
#include "game/economy/TutorialManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/Button.h"
#include "scenes/BalloonScene.h"

namespace economy_test {

using namespace platform;

inline void ConfigureAds(World& w, float fill = 1, float latency = 0.5f) {
    DeploymentSettings d;
    d.adSdkKey = "test-key-0123456789";
    d.interstitialAdUnitId = "00000000000000a1";
    d.rewardedAdUnitId = "00000000000000b2";
    w.System<DeploymentSystem>().Set(d);
    AdMediationSettings s;
    s.fillRate = fill;
    s.latencySeconds = latency;
    w.System<AdMediation>().Configure(s);
}

inline void LoadBalloonScene(World& w) {
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.Step(2);
}

inline Button* FindButton(World& w, const std::string& name) {
    for (Button* b : w.FindObjectsOfType<Button>(true))
        if (b->sceneObject().name() == name) return b;
    return nullptr;
}

// Where a world point shows, in script coordinates (1080x1920, origin top-left).
inline Vector2 ScriptPoint(World& w, Vector3 world) {
    Camera* cam = Camera::main();
    if (!cam) return {};
    const Vector3 s = cam->WorldToScreenPoint(world);
    const Vector2 screen = w.System<InputSystem>().screenSize();
    return {s.x * 1080.f / screen.x, (screen.y - s.y) * 1920.f / screen.y};
}

inline Vector3 PlatformPlace(int index) {
    auto* grid = Game::Scripts::PlatformManager::Existing();
    SceneObject* tr = grid ? grid->gridTransforms[static_cast<size_t>(index)].platformTr.Get() : nullptr;
    return tr ? tr->transform().position() : Vector3{};
}

}  // namespace economy_test
