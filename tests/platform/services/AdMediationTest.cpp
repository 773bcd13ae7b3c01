// The simulated ad network: reports after their latency with the network name and ad-unit id, a
// rewarded ad that pays only when watched to its end, no fill, and its settings from the
// deployment file with bad values brought back into range.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/storage/TempDir.h"

namespace {

using namespace platform;

// Drives rewarded ads through simulated time and checks which events come out and in what order.
// Net owns a World, configures and initialises its AdMediation system, and turns the rewarded
// events into short log lines. The load and show tests step that world by set amounts and compare
// the whole log, so a missing, extra or misplaced event fails. The remaining tests need no running
// network: they check the masked key and the settings read from a file.
struct Net {
    World w;
    // Bound to the system inside w, so w must stay declared above it: members are initialised in
    // the order of their declaration.
    AdMediation& ads = w.System<AdMediation>();
    std::vector<std::string> log;

    explicit Net(float fill = 1, float latency = 1) {
        AdMediationSettings s;
        s.fillRate = fill;
        s.latencySeconds = latency;
        ads.Configure(s);
        ads.SetSdkKey("k");
        ads.InitializeSdk();
        // The handlers hold this and the bare pointer what, so a Net must stay where it was built
        // and the labels must outlive it, as string literals do.
        auto note = [this](const char* what) {
            return [this, what](const AdInfo& ad) {
                // The network name is cut down to "net" or "?", so the tests check that one was
                // given without depending on which.
                log.push_back(std::string(what) + " " + ad.adUnitId + " " +
                              (ad.networkName.empty() ? "?" : "net"));
            };
        };
        ads.Rewarded.OnAdLoadedEvent.Subscribe(this, 0, note("loaded"));
        ads.Rewarded.OnAdRevenuePaidEvent.Subscribe(this, 0, note("revenue"));
        ads.Rewarded.OnAdHiddenEvent.Subscribe(this, 0, note("hidden"));
        ads.Rewarded.OnAdReceivedRewardEvent.Subscribe(
            this, 0, [this](const AdInfo& ad, const AdReward&) { log.push_back("reward " + ad.adUnitId); });
        ads.Rewarded.OnAdLoadFailedEvent.Subscribe(
            this, 0, [this](const std::string& unit, const AdError&) { log.push_back("failed " + unit); });
        w.Step(2);
    }
};

TEST(AdMediation, ALoadReportsAfterItsLatencyWithTheNetworkAndTheUnit) {
    Net n(1, 1);
    n.ads.LoadRewardedAd("u1");
    // 0.9 s is short of the 1 s latency; the further 0.2 s brings the total to 1.1 s and past it.
    n.w.StepSeconds(0.9);
    EXPECT_TRUE(n.log.empty());
    n.w.StepSeconds(0.2);
    EXPECT_EQ(n.log, (std::vector<std::string>{"loaded u1 net"}));
    EXPECT_TRUE(n.ads.IsRewardedAdReady("u1"));
    EXPECT_FALSE(n.ads.IsRewardedAdReady("u2"));
}

TEST(AdMediation, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
    struct Case {
        double watched;
        bool paid;
    };
    // Net leaves the rewarded length at its default, which the last two cases enclose: 14.8 s is
    // too short to pay, 15.1 s is enough.
    for (Case c : {Case{3, false}, Case{14.8, false}, Case{15.1, true}}) {
        Net n(1, 0);
        n.ads.LoadRewardedAd("u");
        n.w.Step(2);
        // Drops the "loaded" line, so the comparison below covers the showing alone.
        n.log.clear();
        n.ads.ShowRewardedAd("u");
        n.w.StepSeconds(c.watched);
        n.ads.CloseShowingAd();
        n.w.Step(2);
        // Revenue is reported even when the ad is closed early; the reward, if earned, comes
        // between it and the hidden event.
        std::vector<std::string> expected = {"revenue u net"};
        if (c.paid) expected.push_back("reward u");
        expected.push_back("hidden u net");
        EXPECT_EQ(n.log, expected) << c.watched;
        EXPECT_FALSE(n.ads.IsRewardedAdReady("u")) << "a shown ad is used up";
    }
}

TEST(AdMediation, NoFillReportsALoadFailure) {
    Net n(0, 0.5f);
    n.ads.LoadRewardedAd("u");
    n.w.StepSeconds(0.6);
    EXPECT_EQ(n.log, (std::vector<std::string>{"failed u"}));
}

TEST(AdMediation, NoPartOfTheKeyIsEverShown) {
    const std::string key =
        "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_AbCdEfGh";
    const std::string shown = AdMediation::MaskedKey(key);
    // Slides a three-character window over the key. Writing the bound as i + 3 <= size avoids an
    // unsigned subtraction that would wrap for a short key.
    for (size_t i = 0; i + 3 <= key.size(); ++i) EXPECT_EQ(shown.find(key.substr(i, 3)), std::string::npos);
    EXPECT_NE(shown.find(std::to_string(key.size())), std::string::npos);
}

TEST(AdMediationSettings, TheDeploymentFileSetsTheNetworkAndBadValuesComeBackIntoRange) {
    platform::storage_test::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(dir / "d.json") << R"({"adFillRate": 3, "adLatencySeconds": 0.25, "adFailureRate": 0.5,
                                         "adRewardedSeconds": -4, "adInterstitialSeconds": 2})";
    const AdMediationSettings s = AdMediationSettings::Load(dir / "d.json");
    // The file's 3 is lowered to 1 here, and its -4 for the rewarded length is raised to 0 below.
    EXPECT_EQ(s.fillRate, 1.f);
    EXPECT_EQ(s.latencySeconds, 0.25f);
    EXPECT_EQ(s.failureRate, 0.5f);
    EXPECT_EQ(s.rewardedSeconds, 0.f);
    EXPECT_EQ(s.interstitialSeconds, 2.f);
    // An override that is not given keeps the loaded value, so the latency stays 0.25.
    const AdMediationSettings o = s.WithOverrides(0.3f, std::nullopt);
    EXPECT_EQ(o.fillRate, 0.3f);
    EXPECT_EQ(o.latencySeconds, 0.25f);
    const AdMediationSettings missing = AdMediationSettings::Load(dir / "none.json");
    EXPECT_EQ(missing.fillRate, 1.f);
    EXPECT_EQ(missing.latencySeconds, 1.f);
}

}  // namespace
