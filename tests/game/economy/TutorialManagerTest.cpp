// The tutorial's own steps on a bare manager: the tap count of the speed step and the merge hint
// that starts once.
#include <gtest/gtest.h>

#include <vector>

#include "game/economy/TutorialManager.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiText.h"

namespace economy_test {
namespace {

using namespace platform;
using Game::Scripts::TutorialManager;

struct TutorialRig {
    World w;
    TutorialManager* t = w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
    TutorialRig() {
        t->tutorialStrings = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
        t->tutorialTextObject = w.CreateObject("Frame");
        t->tutorialText = w.CreateObject("Text", &t->tutorialTextObject->transform())->AddComponent<UiText>();
        t->addWorkerHand = w.CreateObject("AddHand");
        t->mergeMoveAbleHand = w.CreateObject("MergeHand");
        t->mergeMoveAbleHand->SetActive(false);
        w.Step(1);
    }
    void Tap() {
        w.System<InputSystem>().Play(ScriptedInput().Tap(0, {270, 480}));
        w.Step(3);
    }
};

TEST(Tutorial, TheSpeedStepEndsOnTheThirdTapNotBefore) {
    TutorialRig rig;
    rig.t->isAddWork = false;
    rig.t->PlatformStop();
    EXPECT_EQ(rig.t->shownLine(), "l2");
    rig.Tap();
    rig.Tap();
    EXPECT_EQ(rig.t->shownLine(), "l2");
    EXPECT_FALSE(rig.t->isAddWork);
    rig.Tap();
    EXPECT_EQ(rig.t->shownLine(), "l0");
    EXPECT_TRUE(rig.t->isAddWork);
    EXPECT_TRUE(rig.t->addWorkerHand->activeSelf());
    EXPECT_FALSE(rig.t->speedControl);
    rig.Tap();  // counting is over
    EXPECT_EQ(rig.t->speedCounter, 0);
}

TEST(Tutorial, ASecondFirstMergeMovementDoesNothing) {
    TutorialRig rig;
    rig.t->FirstMergeMovement();
    EXPECT_EQ(rig.t->shownLine(), "l4");
    EXPECT_TRUE(rig.t->mergeMoveAbleHand->activeSelf());
    rig.t->MergeStop();
    rig.t->TutorialTextChange(5);
    rig.t->FirstMergeMovement();
    EXPECT_EQ(rig.t->shownLine(), "l5");
    EXPECT_FALSE(rig.t->mergeMoveAbleHand->activeSelf());
}

TEST(Tutorial, AMissingTextLineKeepsTheLineOnShow) {
    TutorialRig rig;
    rig.t->tutorialStrings.resize(3);
    rig.t->TutorialTextChange(7);
    EXPECT_EQ(rig.t->shownLine(), "l0");
}

}  // namespace
}  // namespace economy_test
