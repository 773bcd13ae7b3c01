// The tutorial's hints: which line shows, which hand points where, and the tap count of the
// speed step. Hands on screen follow scene objects through the main camera.
#include "game/economy/TutorialManager.h"

#include "game/balloons/WorkerPlatformController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/StorageSystem.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts {

using platform::PlayerPrefs;

namespace {

void Show(const platform::Ref<platform::SceneObject>& o, bool shown) {
    if (platform::SceneObject* p = o.Get()) p->SetActive(shown);
}

// The screen position of a world object, as the overlay canvas places its elements.
platform::Vector3 ScreenOf(const platform::Ref<platform::SceneObject>& o) {
    platform::SceneObject* p = o.Get();
    platform::Camera* cam = platform::Camera::main();
    if (!p || !cam) return {};
    const platform::Vector3 screen =
        cam->ViewportToScreenPoint(cam->WorldToViewportPoint(p->transform().position()));
    return {screen.x, screen.y, 0};
}

}  // namespace

void TutorialManager::OnFirstFrame() {
    // Any nonzero value counts as done. isTutorial is then not set here, so Running() returns null
    // and the gates elsewhere see no tutorial.
    if (PlayerPrefs::GetInt(kTutorialKey, 0) != 0) {
        Show(tutorialTextObject, false);
        return;
    }
    Show(tutorialTextObject, true);
    TutorialTextChange(0);
    AddWorkerHandOpen();
    isAddWork = true;
    isTutorial = true;
    PlayerPrefs::SetInt(kTutorialKey, 1);
}

void TutorialManager::OnFrame() {
    if (speedControl && platform::Input::GetMouseButtonDown(0)) {
        if (--speedCounter <= 0) {
            TutorialTextChange(0);
            isAddWork = true;
            AddWorkerHandOpen();
            speedControl = false;
        }
    }
    // The screen position is worked out anew each frame, so this hand stays on its platform while
    // the camera moves. The tweened hands pick up new positions only when a pass begins.
    if (isUpgradeHand)
        if (platform::RectTransform* r = upgradePlatformHandRectTr.Get())
            r->transform().SetPosition(ScreenOf(openPlatformTr));
}

// A number outside tutorialStrings logs a warning and leaves the previous line in place.
void TutorialManager::TutorialTextChange(int textNumber) {
    platform::UiText* t = tutorialText.Get();
    if (!t) return;
    if (textNumber < 0 || textNumber >= static_cast<int>(tutorialStrings.size())) {
        platform::Log::Warning("Tutorial: no text line " + std::to_string(textNumber));
        return;
    }
    t->text = tutorialStrings[static_cast<size_t>(textNumber)];
}

std::string TutorialManager::shownLine() const {
    platform::SceneObject* frame = tutorialTextObject.Get();
    platform::UiText* t = tutorialText.Get();
    if (!t || (frame && !frame->activeSelf())) return {};
    return t->text;
}

void TutorialManager::AddWorkerHandOpen() { Show(addWorkerHand, true); }
void TutorialManager::AddWorkerHandClose() { Show(addWorkerHand, false); }

void TutorialManager::PlatformHandMovement() {
    Show(platformMoveAbleHand, true);
    TutorialTextChange(1);
    platform::RectTransform* hand = platformMoveAbleHandRectTr.Get();
    if (!hand) return;
    // Ends a pass already under way, so a second call does not leave two tweens moving the hand.
    platformHand.Kill();
    hand->transform().SetPosition(ScreenOf(mergeTransformStart));
    // The callback holds a reference and not a bare this, so a pass that ends after the manager is
    // gone finds null and the loop stops.
    platform::Ref<TutorialManager> self(this);
    platformHand = platform::Tweens::Move(hand->transform(), ScreenOf(firstPlatform), 1.f).OnComplete([self] {
        if (TutorialManager* t = self.Get()) t->PlatformHandMovement();
    });
}

void TutorialManager::PlatformStop() {
    Show(platformMoveAbleHand, false);
    if (platformHand.IsActive()) platformHand.Kill();
    speedControl = true;
    TutorialTextChange(2);
}

void TutorialManager::FirstMergeMovement() {
    // The hint starts only while ismerge is false. The loop repeats through MergeMovement, which
    // has no such guard and leaves the text alone.
    if (ismerge) return;
    TutorialTextChange(4);
    ismerge = true;
    Show(mergeMoveAbleHand, true);
    MergeHintMove();
}

void TutorialManager::MergeMovement() {
    Show(mergeMoveAbleHand, true);
    MergeHintMove();
}

void TutorialManager::MergeHintMove() {
    platform::RectTransform* hand = mergeMoveAbleHandRectTr.Get();
    if (!hand) return;
    hand->transform().SetPosition(ScreenOf(mergeTransformFinish));
    platform::Ref<TutorialManager> self(this);
    mergeTween =
        platform::Tweens::Move(hand->transform(), ScreenOf(mergeTransformStart), 1.f).OnComplete([self] {
            if (TutorialManager* t = self.Get()) t->MergeMovement();
        });
}

void TutorialManager::MergeStop() {
    Show(mergeMoveAbleHand, false);
    // A pass left running would end in MergeMovement, which shows the hand again.
    if (mergeTween.IsActive()) mergeTween.Kill();
}

void TutorialManager::SellHandOpen() {
    TutorialTextChange(5);
    Show(sellHand, true);
}

void TutorialManager::SellHandClose() { Show(sellHand, false); }

void TutorialManager::PickPlatformToOpen() {
    // The cheapest platform the balance covers, else one an advertisement opens; the scene's own
    // choice when neither is there.
    WorkerPlatformController* best = nullptr;
    for (WorkerPlatformController* overlay : world().FindObjectsOfType<WorkerPlatformController>()) {
        if (!overlay->CanOpenNow()) continue;
        // A priced platform beats an advertisement one whatever the price, and within a kind the
        // lower price wins; equal prices keep the one found first. Of an advertisement platform
        // and priced ones at 50 and 30, the one at 30 is taken.
        if (!best || (best->isAdd && !overlay->isAdd) ||
            (best->isAdd == overlay->isAdd && overlay->price < best->price))
            best = overlay;
    }
    if (best) openPlatformTr = &best->sceneObject();
}

void TutorialManager::UpgradePlatformHandOpen() {
    // The target is chosen once, as the hint opens; OnFrame then follows that platform and does
    // not choose again.
    PickPlatformToOpen();
    TutorialTextChange(6);
    Show(upgradePlatformGo, true);
    isUpgradeHand = true;
}

void TutorialManager::UpgradePlatformHandClose() {
    Show(upgradePlatformGo, false);
    isUpgradeHand = false;
}

void TutorialManager::UpgradeHandOpen() {
    TutorialTextChange(7);
    Show(upgradeHand, true);
}

void TutorialManager::UpgradeHandClose() {
    // Takes the text frame away together with the hand; isTutorial is left as it is.
    Show(tutorialTextObject, false);
    Show(upgradeHand, false);
}

void TutorialManager::ClickToSpeed() {
    speedControl = true;
    TutorialTextChange(2);
}

void TutorialManager::TutorialTextObjectCloser() { Show(tutorialTextObject, false); }

}  // namespace Game::Scripts
