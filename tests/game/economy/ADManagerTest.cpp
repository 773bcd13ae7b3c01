// The ad wrapper on the simulated network: retry delays and their reset, rewards that run once
// and only for their own request, and the interstitial countdown's chain and its restart.
#include <gtest/gtest.h>

#include <vector>

#include "EconomySceneSupport.h"
#include "game/economy/AdOverlay.h"
#include "game/economy/OfferCountdown.h"
#include "game/economy/RewardedAd.h"

namespace economy_test {
namespace {

using Game::Scripts::ADManager;
using Game::Scripts::Play::OfferCountdown;

// Drives the ad wrapper and the interstitial countdown in a fresh world against the simulated
// network, where loads take 0.5 s and time passes only when a test steps the world. The wrapper
// asks the network for ads and passes a reward to the callback of the request that showed the ad,
// while the countdown decides when an interstitial is due. A test requests an ad, steps until it
// is on screen, lets it run and closes it, then steps a few frames before checking what came back.
// Tests that need a loaded ad step two seconds first.
struct AdRig {
    World w;
    ADManager* ads = nullptr;
    OfferCountdown* countdown = nullptr;

    explicit AdRig(std::vector<int32_t> durations = {60, 90, 120}, float failureRate = 0) {
        ConfigureAds(w, 1, 0.5f);
        // Starts from the settings ConfigureAds has just stored, so that only the failure rate
        // changes. This comes before the wrapper is added, so its very first load already meets
        // the chosen rate.
        AdMediationSettings s = w.System<AdMediation>().settings();
        s.failureRate = failureRate;
        w.System<AdMediation>().Configure(s);
        ads = w.CreateObject("Ads")->AddComponent<ADManager>();
        countdown = w.CreateObject("Countdown")->AddComponent<OfferCountdown>();
        countdown->interDurations = std::move(durations);
    }
    AdMediation& net() { return w.System<AdMediation>(); }
    const std::string rewardedUnit = "00000000000000b2";
    // Steps until an ad is on screen, at most `seconds`; false if none came.
    bool StepUntilShowing(double seconds) {
        // One step is a sixtieth of a second, so 1 s gives at most 60 steps. With an ad already on
        // screen the loop takes no step at all.
        for (int f = 0; f < static_cast<int>(seconds * 60) && !net().IsShowing(); ++f) w.Step(1);
        return net().IsShowing();
    }
    void WatchToTheEnd() {
        // The extra 0.1 s carries the ad past the moment of its reward. The three frames after the
        // close give the callbacks time to arrive before a test checks them.
        w.StepSeconds(net().settings().rewardedSeconds + 0.1);
        net().CloseShowingAd();
        w.Step(3);
    }
};

TEST(ADManager, RetryDelayDoublesFromTwoSecondsAndStopsAtSixtyFour) {
    // The delay is 2 to the power of the failure count, with the count held at 6: five failures
    // give 32 s, six give 64 s, and 30 failures still give 64 s.
    const std::vector<std::pair<int, float>> cases = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                      {5, 32}, {6, 64}, {7, 64}, {30, 64}};
    for (auto [failures, delay] : cases) EXPECT_EQ(ADManager::RetryDelay(failures), delay) << failures;
}

TEST(ADManager, FailedRewardedLoadsAreRetriedAfterTheDoublingDelaysAndASuccessResetsThem) {
    AdRig rig({60}, 1.f);  // every load fails
    std::vector<double> loadsAt;
    int seen = 0;
    // The seven waits add up to 190 s, and with seven latencies of 0.5 s to 193.5 s, so 200 s are
    // enough to see eight loads. The bound ends the loop if the retries stop.
    for (int f = 0; f < 60 * 200 && loadsAt.size() < 8; ++f) {
        rig.w.Step(1);
        const int n = rig.net().LoadRequests(platform::AdFormat::Rewarded, rig.rewardedUnit);
        // LoadRequests is a running count, so a rise marks a new request. The comma keeps both the
        // time stamp and the update of seen under the if.
        if (n > seen) loadsAt.push_back(rig.w.time().time), seen = n;
    }
    ASSERT_EQ(loadsAt.size(), 8u);
    // Each wait is the latency of the failing load (0.5 s) plus the retry delay.
    const std::vector<double> delays = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < delays.size(); ++i)
        EXPECT_NEAR(loadsAt[i + 1] - loadsAt[i], 0.5 + delays[i], 0.1) << "after failure " << i + 1;
    // The eighth load has just been sent and its 0.5 s are not over, so only seven failures are
    // counted here.
    EXPECT_EQ(rig.ads->rewardedRetryAttempt, 7);

    AdMediationSettings s = rig.net().settings();
    s.failureRate = 0;
    rig.net().Configure(s);
    // 65 s is 0.5 + 64 + 0.5: time for the load under way, one wait at the cap and one more load.
    rig.w.StepSeconds(65);
    EXPECT_EQ(rig.ads->rewardedRetryAttempt, 0);
    EXPECT_TRUE(rig.ads->isAdLoaded);
}

TEST(ADManager, RewardedRequestBeforeAnyLoadShowsTheNoticeAndKeepsNothing) {
    AdRig rig;
    int notices = 0, rewards = 0;
    rig.ads->adIsNotLoadedText = [&notices] { ++notices; };
    // A single frame is far less than the 0.5 s latency, so the first load cannot have arrived
    // yet.
    rig.w.Step(1);
    ASSERT_FALSE(rig.ads->isAdLoaded);
    rig.ads->ShowRewardedAd([&rewards] { ++rewards; });
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(rig.ads->OnAdReceivedRewardEvent_Rewarded.Empty());
    rig.w.StepSeconds(2);
    ASSERT_TRUE(rig.ads->isAdLoaded);
    // This request brings no callback of its own. If the refused one had been kept, the reward of
    // this ad would run it and rewards would not stay 0.
    rig.ads->ShowRewardedAd({});
    ASSERT_TRUE(rig.StepUntilShowing(1));
    rig.WatchToTheEnd();
    EXPECT_EQ(rewards, 0);
}

TEST(ADManager, ARewardClosedEarlyIsNeverPaidAndLaterRewardsPayOnlyTheirOwnRequest) {
    AdRig rig;
    rig.w.StepSeconds(2);
    std::vector<char> paid;
    rig.ads->ShowRewardedAd([&paid] { paid.push_back('a'); });
    ASSERT_TRUE(rig.StepUntilShowing(1));
    // Five seconds is well short of the 15 s after which the reward is earned.
    rig.w.StepSeconds(5);
    rig.net().CloseShowingAd();  // before its end
    rig.w.StepSeconds(2);        // closed, loaded again
    EXPECT_TRUE(paid.empty());

    rig.ads->ShowRewardedAd([&paid] { paid.push_back('b'); });
    ASSERT_TRUE(rig.StepUntilShowing(1));
    rig.WatchToTheEnd();
    rig.w.StepSeconds(2);
    rig.ads->ShowRewardedAd([&paid] { paid.push_back('c'); });
    ASSERT_TRUE(rig.StepUntilShowing(1));
    rig.WatchToTheEnd();
    // The first request left nothing behind: had its callback been kept, an 'a' would show up next
    // to the later payments.
    EXPECT_EQ(paid, (std::vector<char>{'b', 'c'}));
    EXPECT_EQ(rig.ads->rewardsPaid, 2);
    EXPECT_TRUE(rig.ads->OnAdReceivedRewardEvent_Rewarded.Empty());
}

TEST(ADManager, OnlyARewardedAdClosedBeforeItsRewardSaysSo) {
    struct Case {
        double watched;  // seconds on screen before the close
        // The limit is at 15 s: 14.5 s still brings the notice and 15.2 s does not. An ad left
        // open for 40 s has earned its reward long before the close.
        int notices;
    } cases[] = {{2, 1}, {14.5, 1}, {15.2, 0}, {40, 0}};
    for (const Case& c : cases) {
        AdRig rig;
        int notices = 0;
        rig.ads->adClosedEarlyText = [&notices] { ++notices; };
        rig.w.StepSeconds(2);
        rig.ads->ShowRewardedAd([] {});
        ASSERT_TRUE(rig.StepUntilShowing(1));
        rig.w.StepSeconds(c.watched);
        rig.net().CloseShowingAd();
        rig.w.Step(3);
        EXPECT_EQ(notices, c.notices) << c.watched;
    }
}

TEST(ADManager, TheOverlayCountsDownToTheRewardAndItsCloseButtonEndsTheAd) {
    AdRig rig;
    rig.w.StepSeconds(2);
    int paid = 0;
    rig.ads->ShowRewardedAd([&paid] { ++paid; });
    ASSERT_TRUE(rig.StepUntilShowing(1));
    auto* overlay = dynamic_cast<Game::Scripts::AdOverlay*>(rig.net().presenter());
    ASSERT_NE(overlay, nullptr);
    rig.w.Step(1);
    EXPECT_TRUE(overlay->isOpen());
    EXPECT_EQ(overlay->countdownText(), "Reward in 15 s");
    rig.w.StepSeconds(10);
    EXPECT_EQ(overlay->countdownText(), "Reward in 5 s");
    // 10 + 5.1 s takes the ad past its 15 s, so the text changes from the count to the earned
    // message while the ad is still open.
    rig.w.StepSeconds(5.1);
    EXPECT_EQ(overlay->countdownText(), "Reward earned");
    Button* close = FindButton(rig.w, Game::Scripts::AdOverlay::kCloseButton);
    ASSERT_NE(close, nullptr);
    // The ad is closed through the widget here and not by a call to the network, so the click has
    // to travel from the overlay to the network and on to the wrapper's payment.
    close->onClick.Raise();
    rig.w.Step(3);
    EXPECT_FALSE(overlay->isOpen());
    EXPECT_EQ(paid, 1);
}

TEST(ADManager, ARequestWhileNoneIsReadyKeepsNoCallback) {
    AdRig rig;
    rig.w.StepSeconds(2);
    int paid = 0;
    rig.ads->ShowRewardedAd([&paid] { ++paid; });
    ASSERT_TRUE(rig.StepUntilShowing(1));
    // The 100 makes the result tell which callback ran: 1 for the first alone, 100 for the second
    // alone, 101 for both.
    rig.ads->ShowRewardedAd([&paid] { paid += 100; });  // the unit is used up while its ad plays
    rig.WatchToTheEnd();
    EXPECT_EQ(paid, 1);
}

TEST(ADManager, RewardedFeaturesAskTheWrapper) {
    AdRig rig;
    rig.w.StepSeconds(2);
    int paid = 0;
    // Only the callback is passed in, so the static call has to find the scene's wrapper by
    // itself.
    Game::Scripts::RewardedAd::Show([&paid] { ++paid; });
    EXPECT_EQ(paid, 0);  // not before the ad
    ASSERT_TRUE(rig.StepUntilShowing(1));
    rig.WatchToTheEnd();
    EXPECT_EQ(paid, 1);
}

TEST(ADManager, ASecondWrapperRemovesItselfAndTheFirstStays) {
    AdRig rig;
    SceneObject* second = rig.w.CreateObject("Ads2");
    second->AddComponent<ADManager>();
    rig.w.Step(1);
    EXPECT_EQ(ADManager::instance.Get(), rig.ads);
    EXPECT_TRUE(rig.w.FindObjectsOfType<ADManager>().size() == 1u);
}

// When each interstitial starts (game seconds), closing each one a second after it shows.
std::vector<double> InterstitialStarts(AdRig& rig, double seconds, std::function<void(double)> at = {}) {
    std::vector<double> starts;
    // A negative closeAt means that no interstitial is waiting for its close. It also keeps an ad
    // that stays up for 60 frames from being recorded more than once.
    double closeAt = -1;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        rig.w.Step(1);
        const double t = rig.w.time().time;
        // The hook runs after the step and before the look at the screen, so a test can request or
        // close an ad within the same frame.
        if (at) at(t);
        const platform::AdInfo* ad = rig.net().showingAd();
        if (ad && ad->format == platform::AdFormat::Interstitial && closeAt < 0) {
            starts.push_back(t);
            closeAt = t + 1;
        }
        if (closeAt >= 0 && t >= closeAt) {
            rig.net().CloseShowingAd();
            closeAt = -1;
        }
    }
    return starts;
}

TEST(OfferCountdown, InterstitialsFollowTheListInTurnAndStartOverAtItsEnd) {
    AdRig rig({60, 90, 120});
    // The starts are running sums of the list: 60, 60 + 90 = 150, 150 + 120 = 270, and 270 + 60 =
    // 330 after the wrap. The next would come at 420, beyond the 340 s.
    const std::vector<double> starts = InterstitialStarts(rig, 340);
    ASSERT_EQ(starts.size(), 4u);
    // Each wait starts when the interstitial before it reports its revenue, a frame after it shows.
    const std::vector<double> expected = {60, 150, 270, 330};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(starts[i], expected[i], 0.1) << i;
    EXPECT_EQ(rig.ads->adsShown, 4);
}

TEST(OfferCountdown, ARewardedRequestRestartsTheWaitWithTheNextEntry) {
    AdRig rig({60, 90, 120});
    bool asked = false;
    const std::vector<double> starts = InterstitialStarts(rig, 250, [&](double t) {
        // The time test stays true on later frames, so the flag is what limits this to one
        // request.
        if (!asked && t >= 30) {
            asked = true;
            rig.ads->ShowRewardedAd([] {});
        }
        if (asked && rig.net().IsShowing() && rig.net().showingAd()->format == platform::AdFormat::Rewarded)
            rig.net().CloseShowingAd();
    });
    ASSERT_EQ(starts.size(), 2u);
    // The request at 30 s drops the running 60 s wait and takes the next entry, 90, so the first
    // start is at 120 and not at 60. The entry after it, 120, leads to 240.
    EXPECT_NEAR(starts[0], 30 + 90, 0.1);
    EXPECT_NEAR(starts[1], 30 + 90 + 120, 0.1);
}

TEST(OfferCountdown, AnInterstitialNotReadyRestsTheChainUntilTheNextRewardedRequest) {
    AdRig rig({60});
    rig.w.StepSeconds(2);
    rig.net().ShowInterstitial("00000000000000a1");  // uses up the loaded one behind the wrapper's back
    rig.w.Step(2);
    rig.net().CloseShowingAd();
    AdMediationSettings s = rig.net().settings();
    s.fillRate = 0;  // and no other comes
    rig.net().Configure(s);
    rig.w.StepSeconds(1);
    // The count is taken after the direct show above, so the check holds whether or not the
    // wrapper counted that ad.
    const int shownBefore = rig.ads->adsShown;
    rig.w.StepSeconds(70);  // the wait ends with nothing to show
    EXPECT_FALSE(rig.countdown->IsInvoking("TriggerInter"));
    EXPECT_EQ(rig.ads->adsShown, shownBefore);
    // The request itself starts the wait again; no step is needed before the check.
    rig.ads->ShowRewardedAd([] {});
    EXPECT_TRUE(rig.countdown->IsInvoking("TriggerInter"));
}

}  // namespace
}  // namespace economy_test
