// The analytics file: one JSON line per event in its fixed key order, names outside ASCII kept as
// they are, and lines buffered until the end of the frame.
#include "platform/services/AnalyticsSdk.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/storage/TempDir.h"

namespace {

using namespace platform;

TEST(AnalyticsSdk, WritesOneLinePerEventAtTheEndOfTheFrame) {
    storage_test::TempDir dir;
    World w;
    AnalyticsSdk& sdk = w.System<AnalyticsSdk>();
    sdk.SetFile(dir / "analytics.jsonl");
    sdk.Initialize();
    AdInfo ad;
    ad.adUnitId = "unit-\"7\"";
    ad.format = AdFormat::Rewarded;
    ad.networkName = "Bidmesh";
    ad.revenue = 0.020339;
    sdk.AdEvent(AnalyticsSdk::AdAction::Show, AnalyticsSdk::AdType::RewardedVideo, ad.networkName,
                ad.adUnitId);
    sdk.AdImpression(ad);
    ad.networkName = "Caf\xc3\xa9";
    ad.revenue = 1e-7;
    sdk.AdImpression(ad);
    sdk.AdEvent(AnalyticsSdk::AdAction::Clicked, AnalyticsSdk::AdType::Interstitial, "Tab\tNet", "u");
    // A broken byte in a name (the names come from the deployment file) is mended, not thrown on.
    sdk.AdEvent(AnalyticsSdk::AdAction::Clicked, AnalyticsSdk::AdType::Interstitial, "Bad\xff", "u");
    EXPECT_EQ(storage_test::ReadText(dir / "analytics.jsonl"), "");  // not before the frame ends
    w.Step(1);
    EXPECT_EQ(storage_test::ReadText(dir / "analytics.jsonl"),
              R"({"time":0.0,"event":"session_start"})"
              "\n"
              R"({"time":0.0,"event":"ad","action":"show","adType":"rewarded_video","network":"Bidmesh",)"
              R"("adUnitId":"unit-\"7\""})"
              "\n"
              R"({"time":0.0,"event":"ad_impression","adFormat":"REWARDED","network":"Bidmesh",)"
              R"("adUnitId":"unit-\"7\"","revenue":0.020339,"currency":"USD"})"
              "\n"
              R"({"time":0.0,"event":"ad_impression","adFormat":"REWARDED","network":"Caf)"
              "\xc3\xa9"
              R"(","adUnitId":"unit-\"7\"","revenue":1e-07,"currency":"USD"})"
              "\n"
              R"({"time":0.0,"event":"ad","action":"clicked","adType":"interstitial","network":"Tab\tNet",)"
              R"("adUnitId":"u"})"
              "\n"
              R"({"time":0.0,"event":"ad","action":"clicked","adType":"interstitial","network":"Bad)"
              "\xef\xbf\xbd"
              R"(","adUnitId":"u"})"
              "\n");
    EXPECT_EQ(sdk.eventCount(), 6);
}

}  // namespace
