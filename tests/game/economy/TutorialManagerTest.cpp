// The tutorial's own steps on a bare manager: the tap count of the speed step and the merge hint
// that starts once.
#include <gtest/gtest.h>

#include <vector>

#include "game/balloons/BalloonTestSupport.h"
#include "game/economy/TutorialManager.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiText.h"

namespace economy_test {
namespace {

using namespace platform;
using Game::Scripts::TutorialManager;

// Checks the tutorial step by step through the line on show, the hint hands and the manager's
// public flags. The first tests use a bare manager, call its step methods directly and feed it
// scripted taps. The later ones put it on a balloon rig with two locked platforms, jump to the
// step that asks for a platform, and check which one it points at for a given balance. Lines are
// named l0 to l7 after their index, so shownLine tells the index of the current line.
struct TutorialRig {
    World w;
    TutorialManager* t = w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
    TutorialRig() {
        t->tutorialStrings = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
        t->tutorialTextObject = w.CreateObject("Frame");
        t->tutorialText = w.CreateObject("Text", &t->tutorialTextObject->transform())->AddComponent<UiText>();
        t->addWorkerHand = w.CreateObject("AddHand");
        t->mergeMoveAbleHand = w.CreateObject("MergeHand");
        // Starts hidden, so that finding it active proves the merge step showed it.
        t->mergeMoveAbleHand->SetActive(false);
        w.Step(1);
    }
    // Plays a fresh one-tap script and steps three frames, so each tap is handled before the next
    // one is played.
    void Tap() {
        w.System<InputSystem>().Play(ScriptedInput().Tap(0, {270, 480}));
        w.Step(3);
    }
};

TEST(Tutorial, TheSpeedStepEndsOnTheThirdTapNotBefore) {
    TutorialRig rig;
    // Cleared first, so that its turning true on the third tap can be seen.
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
    // The fourth tap must leave the counter at zero, so the step cannot be completed a second
    // time.
    EXPECT_EQ(rig.t->speedCounter, 0);
}

TEST(Tutorial, ASecondFirstMergeMovementDoesNothing) {
    TutorialRig rig;
    rig.t->FirstMergeMovement();
    EXPECT_EQ(rig.t->shownLine(), "l4");
    EXPECT_TRUE(rig.t->mergeMoveAbleHand->activeSelf());
    rig.t->MergeStop();
    // Moves on to another line after the merge step has ended. A repeated call that restarted the
    // step would bring back l4 and the hand.
    rig.t->TutorialTextChange(5);
    rig.t->FirstMergeMovement();
    EXPECT_EQ(rig.t->shownLine(), "l5");
    EXPECT_FALSE(rig.t->mergeMoveAbleHand->activeSelf());
}

TEST(Tutorial, AMissingTextLineKeepsTheLineOnShow) {
    TutorialRig rig;
    // Leaves indices 0 to 2, so the request for 7 is past the end and must be ignored, keeping l0
    // from the start.
    rig.t->tutorialStrings.resize(3);
    rig.t->TutorialTextChange(7);
    EXPECT_EQ(rig.t->shownLine(), "l0");
}

}  // namespace
}  // namespace economy_test

namespace economy_test {
namespace {

using balloon_test::BalloonRig;
using balloon_test::PlatformDef;
using Game::Scripts::WorkerPlatformController;

// Platforms 2 and 3 locked, each with an overlay as the scene puts it on their places.
struct OpenStepRig {
    BalloonRig rig{std::vector<PlatformDef>{{{0, 1, -3}, true, 10, false},
                                            {{-2, 1, 0}, false, 100, false},
                                            {{2, 1, 0}, false, 100, true},
                                            {{0, 1, 3}, false, 200, true}}};
    // Declared after the balloon rig because it is created in that rig's world.
    TutorialManager* t = rig.w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
    WorkerPlatformController* overlays[2];

    OpenStepRig(int money, int price2, int price3, bool ad3) {
        PlayerPrefs::SetInt("Money", money);
        t->tutorialStrings = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7"};
        t->tutorialTextObject = rig.w.CreateObject("Frame");
        t->tutorialText =
            rig.w.CreateObject("Text", &t->tutorialTextObject->transform())->AddComponent<UiText>();
        t->upgradePlatformGo = rig.w.CreateObject("PlatformHand");
        // Place 3 is therefore what stays when the manager finds nothing better. A result of 2
        // proves that it chose for itself.
        t->openPlatformTr = rig.places[3];  // the scene's own choice
        const int prices[2] = {price2, price3};
        for (int i = 0; i < 2; ++i) {
            // Overlay i sits on place 2 + i, so overlays[0] belongs to place 2 and overlays[1] to
            // place 3.
            SceneObject& place = *rig.places[static_cast<size_t>(2 + i)];
            auto* o = place.AddComponent<WorkerPlatformController>();
            o->transformPlatform = &place;
            o->price = prices[i];
            // Place 3 alone can be opened by an advertisement, and only when the case asks for it.
            o->isAdd = i == 1 && ad3;
            overlays[i] = o;
        }
        rig.Start();
        // Up to the sale: the tutorial now asks for a platform.
        t->isSellBaloon = true;
        t->UpgradePlatformHandOpen();
    }
    // Turns the pointed-at object back into its place number on the grid, to compare with the
    // expected 2 or 3.
    int Pointed() const { return rig.grid->IndexOf(t->openPlatformTr.Get()); }
};

// One balance with the prices of places 2 and 3; ad3 makes place 3 open by an advertisement, and
// pointed is the place number expected.
struct PointCase {
    const char* name;
    int money, price2, price3;
    bool ad3;
    int pointed;
};

class OpenStep : public ::testing::TestWithParam<PointCase> {};

TEST_P(OpenStep, PointsAtAPlatformThePlayerCanOpen) {
    const PointCase c = GetParam();
    OpenStepRig r(c.money, c.price2, c.price3, c.ad3);
    EXPECT_EQ(r.Pointed(), c.pointed);
    EXPECT_TRUE(r.t->isUpgradeHand);
}

// The cases rank the choices. A balance of 167 covers 150 but not 600, so place 2; 1000 covers
// both, so the cheaper place 3. A covered price beats an advertisement, but at 100 the 150 is out
// of reach and the advertisement at 3 is taken. With neither, the pointer stays on the scene's
// place 3, even though it costs 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenStep,
    ::testing::Values(PointCase{"TheOneTheBalanceCovers", 167, 150, 600, false, 2},
                      PointCase{"TheCheapestOfTwo", 1000, 600, 150, false, 3},
                      PointCase{"MoneyBeforeAnAdvertisement", 167, 150, 0, true, 2},
                      PointCase{"AnAdvertisementWhenNoneIsCovered", 100, 150, 0, true, 3},
                      PointCase{"TheScenesChoiceWhenNothingOpens", 100, 150, 600, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tutorial, ATapOnAPlatformTooDearLeavesTheOpenStepOn) {
    OpenStepRig r(167, 150, 600, false);
    // 600 against a balance of 167: the refusal must leave the money, the line and isBuyPlace
    // untouched, or the tutorial would move on with no platform opened.
    r.overlays[1]->OpenThePlatform();
    EXPECT_FALSE(r.t->isBuyPlace);
    EXPECT_EQ(r.t->shownLine(), "l6");
    EXPECT_EQ(r.rig.panel->moneyIndex, 167);
    r.overlays[0]->OpenThePlatform();
    EXPECT_TRUE(r.t->isBuyPlace);
    EXPECT_EQ(r.t->shownLine(), "l7");
    // 167 - 150 = 17: the price is taken once, and by the overlay that was affordable.
    EXPECT_EQ(r.rig.panel->moneyIndex, 17);
    EXPECT_FALSE(r.rig.grid->gridTransforms[2].isLocked);
}

}  // namespace
}  // namespace economy_test
