// The game's only contact with the ad-mediation and analytics SDKs: keeps one interstitial and
// one rewarded ad loaded (retrying failed loads after 2, 4, 8 ... 64 s), shows them when asked
// and hands each reward to the request it was earned for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/services/AdMediationTypes.h"

namespace platform {
class AdMediation;
}

namespace Game::Scripts {

// Everything runs on the main thread: the network delivers its reports there, so the callback
// lists need no locking. A reward callback runs at most once, only for the ad shown for its
// request; every list of an ad is emptied when that ad closes or fails to show.
class ADManager : public platform::Behaviour {
public:
    using Action = std::function<void()>;

    platform::Event<> OnAdLoadedEvent_Interstitial;
    platform::Event<> OnAdLoadFailedEvent_Interstitial;
    platform::Event<> OnAdDisplayFailedEvent_Interstitial;
    platform::Event<> OnAdDismissEvent_Interstitial;
    platform::Event<> OnAdRevenuePaidEvent_Interstitial;
    platform::Event<> OnAdLoadedEvent_Rewarded;
    platform::Event<> OnAdLoadFailedEvent_Rewarded;
    platform::Event<> OnAdDisplayFailedEvent_Rewarded;
    platform::Event<> OnAdDisplayedEvent_Rewarded;
    platform::Event<> OnAdClickedEvent_Rewarded;
    platform::Event<> OnAdDismiss_Rewarded;
    platform::Event<> OnAdReceivedRewardEvent_Rewarded;
    platform::Event<> OnAdRevenuePaidEvent_Rewarded;
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    bool isAdLoaded = false;
    // For the run's summary: ads that reported their revenue, and rewards handed to a request.
    int adsShown = 0;
    int rewardsPaid = 0;
    static inline platform::Ref<ADManager> instance;

    // The wallet's not-ready notice (GamePanel.AdIsNotLoadedText), set by the scene.
    Action adIsNotLoadedText;
    // A short notice that a rewarded ad closed before its reward pays nothing, set by the scene.
    Action adClosedEarlyText;

    ADManager();

    void ShowRewardedAd(Action OnReceiveRewardEvent, Action OnRevenuePaid = {}, Action OnDismiss = {});
    void ShowInterstitial(Action OnRevenuePaid, Action OnDismiss = {});
    void LoadInterstitial();
    void LoadRewardedAd();
    static void ClearAction(platform::Event<>& action) { action.Clear(); }

    // Seconds before the next load after the n-th consecutive failure (n from 1): 2^min(6, n).
    static float RetryDelay(int32_t failures);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void Subscribe(const Action& action, platform::Event<>& list);

    void OnInterstitialLoadedEvent(const platform::AdInfo& ad);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const platform::AdError& error);
    void OnInterstitialDisplayFailedEvent(const platform::AdInfo& ad, const platform::AdError& error);
    void OnInterstitialHiddenEvent(const platform::AdInfo& ad);
    void OnInterstitialRevenuePaidEvent(const platform::AdInfo& ad);
    void OnRewardedAdLoadedEvent(const platform::AdInfo& ad);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const platform::AdError& error);
    void OnRewardedAdDisplayFailedEvent(const platform::AdInfo& ad, const platform::AdError& error);
    void OnRewardedAdDisplayedEvent(const platform::AdInfo& ad);
    void OnRewardedAdClickedEvent(const platform::AdInfo& ad);
    void OnRewardedAdHiddenEvent(const platform::AdInfo& ad);
    void OnRewardedAdReceivedRewardEvent(const platform::AdInfo& ad, const platform::AdReward& reward);
    void OnRewardedAdRevenuePaidEvent(const platform::AdInfo& ad);

    void OnSdkInitialized();
    platform::AdMediation& Mediation() const;

    // Deployment settings, read at first frame; the key is never logged.
    std::string AdSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    int requestTag_ = 0;
    bool rewardEarned_ = false;  // the rewarded ad on screen has paid its reward
};

}  // namespace Game::Scripts
