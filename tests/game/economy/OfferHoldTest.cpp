// The offer pop-up's and the interstitial's countdowns wait for the player: not before the
// tutorial is over, standing still while a door's gold is paid, while a worker is dragged and
// while an ad is on screen, and the next offer waits its whole countdown after any ad.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EconomySceneSupport.h"
#include "PowerUpRig.h"
#include "game/economy/OfferCountdown.h"
#include "game/economy/OfferHold.h"
#include "platform/input/DragLayer.h"

namespace economy_test {
namespace {

using Game::Scripts::ADManager;
using Game::Scripts::OfferHold;
using Game::Scripts::Play::OfferCountdown;

struct HoldRig : PowerUpRig {
    ADManager* ads = nullptr;
    OfferCountdown* countdown = nullptr;
    TutorialManager* tutorial = nullptr;
    DragLayer* drag = nullptr;
    OfferHold* hold = nullptr;
    SceneObject* worker = w.CreateObject("Worker");

    explicit HoldRig(bool firstRun = false) {
        ConfigureAds(w, 1, 0.5f);
        if (!firstRun) PlayerPrefs::SetInt(TutorialManager::kTutorialKey, 1);
        tutorial = w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        ads = w.CreateObject("Ads")->AddComponent<ADManager>();
        countdown = w.CreateObject("Countdown")->AddComponent<OfferCountdown>();
        countdown->interDurations = {60};
        drag = w.CreateObject("Drag")->AddComponent<DragLayer>();
        drag->pick = [this](const Ray&) { return worker; };
        drag->screenToRay = [](Vector2) { return Ray{{0, 10, 0}, {0, -1, 0}}; };
        hold = w.CreateObject("Hold")->AddComponent<OfferHold>();
    }
    AdMediation& net() { return w.System<AdMediation>(); }
    // A finger on the world from now for `seconds`, through the drag layer.
    void HoldAWorker(float seconds) {
        w.System<InputSystem>().Play(ScriptedInput().Down(0, {270, 480}).Up(seconds, {270, 480}));
    }
    void BreakTheDoor() {
        hub->OnLevelFinishBefore();
        w.Destroy(hub->go.Get());  // a broken door goes; the next one stands 3 s later
    }
    // Seconds from now until the offer opens, at most `limit`; -1 if it does not.
    double UntilOffer(double limit) {
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            if (OfferShown()) return f / 60.0;
            w.Step(1);
        }
        return -1;
    }
};

TEST(OfferHolds, ThePopUpCountdownStandsStillWhileThePlayerIsBusy) {
    // 4 s into a 10 s countdown something holds it; when it lets go the countdown goes on, or
    // starts over after an ad.
    struct Case {
        const char* what;
        std::function<void(HoldRig&)> begin;
        double heldFor;  // seconds from the start of the hold until it ends
        std::function<void(HoldRig&)> end;
        double offerAfter;  // seconds after the end of the hold
        OfferHold::Reason reason;
    } cases[] = {
        {"drag", [](HoldRig& r) { r.HoldAWorker(20); }, 20.05, {}, 6, OfferHold::Reason::Drag},
        {"door", [](HoldRig& r) { r.BreakTheDoor(); }, 3, {}, 6, OfferHold::Reason::DoorGold},
        {"ad", [](HoldRig& r) { r.net().ShowInterstitial("00000000000000a1"); }, 20,
         [](HoldRig& r) { r.net().CloseShowingAd(); }, 10, OfferHold::Reason::Ad},
    };
    for (const Case& c : cases) {
        HoldRig rig;
        rig.Start();
        rig.w.StepSeconds(4);
        c.begin(rig);
        rig.w.Step(3);
        EXPECT_EQ(rig.hold->reason(), c.reason) << c.what;
        rig.w.StepSeconds(c.heldFor - 3.0 / 60);
        if (c.end) c.end(rig);
        EXPECT_FALSE(rig.OfferShown()) << c.what;
        const double after = rig.UntilOffer(15);
        EXPECT_NEAR(after, c.offerAfter, 0.15) << c.what;
        EXPECT_EQ(rig.hold->reason(), OfferHold::Reason::None) << c.what;
    }
}

TEST(OfferHolds, NoOfferAndNoInterstitialBeforeTheTutorialIsOver) {
    HoldRig rig(true);
    rig.Start();
    EXPECT_TRUE(rig.tutorial->isTutorial);
    rig.w.StepSeconds(100);
    EXPECT_FALSE(rig.OfferShown());
    EXPECT_EQ(rig.ads->adsShown, 0);
    EXPECT_TRUE(rig.countdown->waiting());
    EXPECT_EQ(rig.hold->reason(), OfferHold::Reason::Tutorial);

    rig.tutorial->isTutorial = false;  // the last step done
    EXPECT_NEAR(rig.UntilOffer(15), 10, 0.1);
    rig.popUp->CloseThePopUp();
    // The interstitial's 60 s began with the end of the tutorial, about 10 s ago.
    for (int f = 0; f < 60 * 60 && !rig.net().IsShowing(); ++f) rig.w.Step(1);
    EXPECT_NEAR(rig.w.time().time, 2.0 / 60 + 100 + 60, 0.2);
}

TEST(OfferHolds, AnInterstitialDueDuringADragWaitsForTheDrop) {
    HoldRig rig;
    PlayerPrefs::SetInt("openedADD", 3);  // no offers in the way
    rig.Start();
    rig.w.StepSeconds(50);
    rig.HoldAWorker(30);
    rig.w.StepSeconds(29.9);
    EXPECT_FALSE(rig.net().IsShowing());
    EXPECT_EQ(rig.hold->reason(), OfferHold::Reason::Drag);
    rig.w.StepSeconds(9.9);  // dropped at 80 s, 10 s of the wait left
    EXPECT_FALSE(rig.net().IsShowing());
    rig.w.StepSeconds(0.3);
    EXPECT_TRUE(rig.net().IsShowing());
}

TEST(OfferHolds, TheNextOfferWaitsItsWholeCountdownAfterTheAcceptedOffersAd) {
    HoldRig rig;
    rig.Start();
    ASSERT_GE(rig.UntilOffer(11), 0);
    rig.popUp->AcceptPopUp();  // the money power-up asks for its rewarded ad
    for (int f = 0; f < 120 && !rig.net().IsShowing(); ++f) rig.w.Step(1);
    ASSERT_TRUE(rig.net().IsShowing());
    rig.w.StepSeconds(rig.net().settings().rewardedSeconds + 1);  // longer than the countdown
    EXPECT_FALSE(rig.OfferShown());
    rig.net().CloseShowingAd();
    EXPECT_NEAR(rig.UntilOffer(15), 10, 0.15);
}

}  // namespace
}  // namespace economy_test
