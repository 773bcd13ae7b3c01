// The tutorial's public flags, which the shop, the platforms and the spawner read to accept or
// ignore taps. They start as "not running", so every tap is accepted until the tutorial runs.
#pragma once

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"

namespace Game::Scripts {

class TutorialManager : public VorletGame::Utilities::Singleton<TutorialManager> {
public:
    platform::Ref<platform::SceneObject> mergeTransformStart;
    platform::Ref<platform::SceneObject> mergeTransformFinish;
    bool isAddWork = false;
    bool isTutorial = false;
    int tutorialIndex = 0;
    bool ismerge = false;
    bool isPlace = false;
    bool isSecondWorker = false;
    bool isMerge = false;
    bool isSellBaloon = false;
    bool isBuyPlace = false;

    // The running tutorial, or none: the gates of other parts ask this.
    static TutorialManager* Running() {
        TutorialManager* t = Existing();
        return t && t->isTutorial ? t : nullptr;
    }

    // The hints themselves (hands and text lines) belong to the tutorial's own screen.
    void AddWorkerHandClose() {}
    void PlatformHandMovement() {}
    void PlatformStop() {}
    void FirstMergeMovement() {
        if (ismerge) return;
        ismerge = true;
    }
    void MergeStop() {}
    void SellHandOpen() {}
    void UpgradePlatformHandClose() {}
    void UpgradeHandOpen() {}
};

}  // namespace Game::Scripts
