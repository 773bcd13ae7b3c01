// The power-up offers: one at a time after the countdown, the buttons already offered at start,
// the countdown held by the upgrade panel, and an offer closed without an ad.
#include <gtest/gtest.h>

#include "PowerUpRig.h"

namespace economy_test {
namespace {

// Drives the offer pop-up by stepping game time and reading which offer and which power-up buttons
// are visible. The saved openedADD count links the cases: it decides which buttons are unlocked at
// start and which offer comes next, and both accepting and closing an offer raise it. Tests that
// depend on a saved count write it before Start. The countdown is bracketed from both sides, at
// 9.9 s and 10.1 s, so an early offer fails as surely as a late one.
TEST(PopUpOffers, FirstStartShowsNoButtonAndOffersTheMoneyAfterTenSeconds) {
    PowerUpRig rig;
    rig.Start();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.Active(i));
    rig.w.StepSeconds(9.9);
    EXPECT_FALSE(rig.OfferShown());
    rig.w.StepSeconds(0.2);
    ASSERT_TRUE(rig.OfferShown());
    EXPECT_EQ(rig.popUp->textPopUpDec->text, "GAIN 25 MONEY");  // 5 x (0 + 5) x 1
    EXPECT_EQ(rig.popUp->textPopUpName->text, "MONEY");
    EXPECT_TRUE(rig.popUp->textPopUpName->sceneObject().activeSelf());
    EXPECT_EQ(rig.popUp->mainImage->icon, "money");
    EXPECT_TRUE(rig.shop->isPanelsOpen);
    rig.w.StepSeconds(0.5);
    for (auto& o : rig.popUp->popUpObjects) EXPECT_TRUE(o->activeSelf());
}

// Button i must be active exactly when i is below the saved count: with 2, buttons 0 and 1 show
// and 2 stays locked. The 60 s wait is far beyond one countdown, so silence at 3 means that no
// offer is left.
TEST(PopUpOffers, TheOffersAlreadyMadeAreUnlockedAtStart) {
    struct Case {
        int opened;
        bool offerComes;
        const char* description;
    };
    for (Case c : {Case{1, true, "FOR 45 SEC"}, Case{2, true, "FOR 45 SEC"}, Case{3, false, ""}}) {
        PowerUpRig rig;
        PlayerPrefs::SetInt("openedADD", c.opened);
        rig.Start();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Active(i), i < c.opened) << c.opened << " " << i;
        rig.w.StepSeconds(60);
        EXPECT_EQ(rig.OfferShown(), c.offerComes) << c.opened;
        EXPECT_EQ(rig.popUp->textPopUpDec->text, c.description) << c.opened;
    }
}

TEST(PopUpOffers, TheUpgradePanelHoldsTheCountdown) {
    PowerUpRig rig;
    rig.Start();
    rig.w.StepSeconds(4);
    rig.shop->UpgradePanel();
    rig.w.StepSeconds(20);
    EXPECT_FALSE(rig.OfferShown());
    rig.shop->CloseUpgradePanel();
    // The 4 s before the panel opened still count: 4 + 5.9 = 9.9 s is just short of the offer, and
    // the next 0.2 s passes 10 s.
    rig.w.StepSeconds(5.9);
    EXPECT_FALSE(rig.OfferShown());
    rig.w.StepSeconds(0.2);
    EXPECT_TRUE(rig.OfferShown());
}

TEST(PopUpOffers, ClosingAnOfferUnlocksItsButtonWithoutAnAdAndStartsTheNextCountdown) {
    PowerUpRig rig;
    rig.Start();
    rig.w.StepSeconds(10.5);
    ASSERT_TRUE(rig.OfferShown());
    rig.popUp->CloseThePopUp();
    rig.popUp->CloseThePopUp();  // a second press while it closes makes no second offer
    EXPECT_EQ(PlayerPrefs::GetInt("openedADD"), 1);
    EXPECT_TRUE(rig.Active(0));
    // Closing unlocks the button but pays nothing, so the balance stays at the rig's 250.
    EXPECT_EQ(rig.powers[0]->timesGranted, 0);
    EXPECT_EQ(rig.panel->moneyIndex, 250);
    EXPECT_FALSE(rig.shop->isPanelsOpen);
    rig.w.StepSeconds(0.5);
    EXPECT_FALSE(rig.popUp->backGroundObject->activeSelf());
    for (auto& o : rig.popUp->popUpObjects) EXPECT_FALSE(o->activeSelf());
    rig.w.StepSeconds(10);
    ASSERT_TRUE(rig.OfferShown());
    EXPECT_EQ(rig.popUp->textPopUpName->text, "SPEED");
}

TEST(PopUpOffers, AcceptingStartsTheOfferedPowerUp) {
    PowerUpRig rig;
    rig.Start();
    rig.w.StepSeconds(10.5);
    rig.popUp->AcceptPopUp();
    EXPECT_EQ(PlayerPrefs::GetInt("openedADD"), 1);
    EXPECT_EQ(rig.powers[0]->timesGranted, 1);
    // 250 plus the offered 5 x (0 + 5) x 1 = 25, paid with no step in between because the rig
    // grants a rewarded request at once.
    EXPECT_EQ(rig.panel->moneyIndex, 275);
    EXPECT_FALSE(rig.popUp->textPopUpName->sceneObject().activeSelf());
}

}  // namespace
}  // namespace economy_test
