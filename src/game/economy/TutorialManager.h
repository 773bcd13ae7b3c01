// The first-run tutorial: a text line and pointing hands that walk the player through buying,
// placing, tapping, merging, selling, opening a platform and opening the upgrade panel. The
// actions are detected where they happen (the shop, the worker code), which read the public
// flags to accept or ignore taps and call the hint operations here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

// Marked done in the preference store as soon as it begins, so it never runs twice.
class TutorialManager : public VorletGame::Utilities::Singleton<TutorialManager> {
public:
    static constexpr const char* kTutorialKey = "Tutorial";

    platform::Ref<platform::SceneObject> addWorkerHand;
    platform::Ref<platform::SceneObject> upgradeHand;
    platform::Ref<platform::SceneObject> sellHand;
    std::vector<std::string> tutorialStrings;  // by index; 3 is not used
    platform::Ref<platform::UiText> tutorialText;
    platform::Ref<platform::SceneObject> platformMoveAbleHand;
    platform::Ref<platform::RectTransform> platformMoveAbleHandRectTr;
    platform::Ref<platform::SceneObject> mergeMoveAbleHand;
    platform::Ref<platform::RectTransform> mergeMoveAbleHandRectTr;
    platform::Ref<platform::SceneObject> firstPlatform;
    platform::Ref<platform::SceneObject> mergeTransformStart;
    platform::Ref<platform::SceneObject> mergeTransformFinish;
    platform::Ref<platform::SceneObject> openPlatformTr;
    platform::Ref<platform::SceneObject> upgradePlatformGo;
    platform::Ref<platform::RectTransform> upgradePlatformHandRectTr;
    platform::Ref<platform::SceneObject> tutorialTextObject;
    bool isAddWork = false;
    bool isTutorial = false;
    int32_t tutorialIndex = 0;
    platform::Tween platformHand, mergeTween;
    bool ismerge = false;
    bool isPlace = false;
    bool isSecondWorker = false;
    bool isMerge = false;
    bool isSellBaloon = false;
    bool isBuyPlace = false;
    bool speedControl = false;
    int32_t speedCounter = 3;
    bool isUpgradeHand = false;

    // The running tutorial, or none: the gates of other parts ask this.
    static TutorialManager* Running() {
        TutorialManager* t = Existing();
        return t && t->isTutorial ? t : nullptr;
    }

    void TutorialTextChange(int textNumber);
    void AddWorkerHandOpen();
    void AddWorkerHandClose();
    void PlatformHandMovement();
    void PlatformStop();
    void FirstMergeMovement();
    void MergeMovement();
    void MergeStop();
    void SellHandOpen();
    void SellHandClose();
    // Points the hand at a locked platform that the player can open now (line 6).
    void UpgradePlatformHandOpen();
    void UpgradePlatformHandClose();
    void UpgradeHandOpen();
    void UpgradeHandClose();
    void ClickToSpeed();
    void TutorialTextObjectCloser();

    // The line on show, "" when the text frame is hidden.
    std::string shownLine() const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void MergeHintMove();
    void PickPlatformToOpen();
};

}  // namespace Game::Scripts
