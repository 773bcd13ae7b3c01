/*
 * Connects the ad mediation to the game: at the first frame it reads the deployment settings and
 * starts the SDK, whose ready report registers the handlers and asks for the first ad of each
 * format. A show request puts its callbacks into per-format event lists, and the mediation's later
 * reports raise or empty those lists. A new load follows a close or a failed show at once, and a
 * failed load after a growing delay. The ad unit ids must be set before the SDK starts, because
 * the ready report loads with them.
 */
#include "game/economy/ADManager.h"

#include <algorithm>
#include <memory>

#include "game/economy/AdOverlay.h"
#include "game/economy/OfferCountdown.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/DeploymentSystem.h"

namespace Game::Scripts {

using platform::AdError;
using platform::AdInfo;
using platform::AdMediation;
using platform::AnalyticsSdk;
using platform::Log;

namespace {

// Empties a callback list before running it, so that callbacks added while it runs wait for the
// next report instead of being dropped with the old ones.
void RaiseOnce(platform::Event<>& list) {
    platform::Event<> taken = std::move(list);
    // A moved-from list need not be empty, so it is cleared before a running callback can add to
    // it.
    list.Clear();
    taken.Raise();
}

void Analytics(platform::World& world, AnalyticsSdk::AdAction action, AnalyticsSdk::AdType type,
               const AdInfo& ad) {
    world.System<AnalyticsSdk>().AdEvent(action, type, ad.networkName, ad.adUnitId);
}

template <class... Args>
void Drop(platform::Event<Args...>& e, const void* subscriber) {
    e.UnsubscribeAll(subscriber);
}

// Covers all eight events although the interstitial side registers for five, so one helper serves
// both formats and a handler added later is dropped too.
void DropAll(platform::AdFormatEvents& e, const void* subscriber) {
    Drop(e.OnAdLoadedEvent, subscriber);
    Drop(e.OnAdLoadFailedEvent, subscriber);
    Drop(e.OnAdDisplayedEvent, subscriber);
    Drop(e.OnAdDisplayFailedEvent, subscriber);
    Drop(e.OnAdClickedEvent, subscriber);
    Drop(e.OnAdHiddenEvent, subscriber);
    Drop(e.OnAdRevenuePaidEvent, subscriber);
    Drop(e.OnAdReceivedRewardEvent, subscriber);
}

}  // namespace

ADManager::ADManager() {
    // Invoke uses these names when a failed load schedules its retry: a name changed here must
    // change in the load-failed handlers as well.
    PublishMethod("LoadInterstitial", [this] { LoadInterstitial(); });
    PublishMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });
}

// The clamp bounds the shift: 1 failure gives 2 s, 3 give 8 s, and 6 or 9 both give 64 s. Without
// it a long run of failures would shift past the width of an int.
float ADManager::RetryDelay(int32_t failures) { return static_cast<float>(1 << std::clamp(failures, 0, 6)); }

AdMediation& ADManager::Mediation() const { return world().System<AdMediation>(); }

// The first manager to get here becomes the shared instance. A later one destroys its own scene
// object and leaves the instance alone; OnFirstFrame tests it again, so a duplicate does not set
// up the SDK.
void ADManager::OnCreate() {
    if (instance && instance.Get() != this) {
        world().DestroyNow(&sceneObject());
        return;
    }
    instance = this;
}

void ADManager::OnFirstFrame() {
    if (instance.Get() != this) return;
    const platform::DeploymentSettings& deployment = world().System<platform::DeploymentSystem>().settings();
    AdSdkKey = deployment.adSdkKey;
    InterstitialAdUnitId = deployment.interstitialAdUnitId;
    RewardedAdUnitId = deployment.rewardedAdUnitId;

    AdMediation& mediation = Mediation();
    // A presenter that is already set is kept; a new overlay is handed over to the mediation,
    // which owns it from then on.
    if (!mediation.presenter()) mediation.SetPresenter(std::make_unique<AdOverlay>(world()));
    // Subscribed before InitializeSdk, so a ready report raised inside that call is still heard.
    // The removal in front keeps this object registered once.
    mediation.OnSdkInitializedEvent.UnsubscribeAll(this);
    mediation.OnSdkInitializedEvent.Subscribe(this, &ADManager::OnSdkInitialized);
    mediation.SetSdkKey(AdSdkKey);
    mediation.InitializeSdk();

    AnalyticsSdk& analytics = world().System<AnalyticsSdk>();
    analytics.Initialize();
    analytics.SubscribeToAdRevenue(mediation);
}

void ADManager::OnDestroyed() {
    // The lookup may give null if the mediation is already gone. Otherwise the handlers, which
    // point at this object, must leave the lists before it dies.
    if (AdMediation* mediation = world().FindSystem<AdMediation>()) {
        mediation->OnSdkInitializedEvent.UnsubscribeAll(this);
        DropAll(mediation->Interstitial, this);
        DropAll(mediation->Rewarded, this);
    }
}

void ADManager::OnSdkInitialized() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void ADManager::InitializeInterstitialAds() {
    platform::AdFormatEvents& e = Mediation().Interstitial;
    DropAll(e, this);  // a repeated initialisation report must not register the handlers twice
    e.OnAdLoadedEvent.Subscribe(this, &ADManager::OnInterstitialLoadedEvent);
    e.OnAdLoadFailedEvent.Subscribe(this, &ADManager::OnInterstitialLoadFailedEvent);
    e.OnAdDisplayFailedEvent.Subscribe(this, &ADManager::OnInterstitialDisplayFailedEvent);
    e.OnAdHiddenEvent.Subscribe(this, &ADManager::OnInterstitialHiddenEvent);
    e.OnAdRevenuePaidEvent.Subscribe(this, &ADManager::OnInterstitialRevenuePaidEvent);
    // The load comes last, with the handlers already in place, so even a report delivered during
    // the call reaches them.
    LoadInterstitial();
}

void ADManager::InitializeRewardedAds() {
    platform::AdFormatEvents& e = Mediation().Rewarded;
    DropAll(e, this);
    e.OnAdLoadedEvent.Subscribe(this, &ADManager::OnRewardedAdLoadedEvent);
    e.OnAdLoadFailedEvent.Subscribe(this, &ADManager::OnRewardedAdLoadFailedEvent);
    e.OnAdDisplayFailedEvent.Subscribe(this, &ADManager::OnRewardedAdDisplayFailedEvent);
    e.OnAdDisplayedEvent.Subscribe(this, &ADManager::OnRewardedAdDisplayedEvent);
    e.OnAdClickedEvent.Subscribe(this, &ADManager::OnRewardedAdClickedEvent);
    e.OnAdHiddenEvent.Subscribe(this, &ADManager::OnRewardedAdHiddenEvent);
    e.OnAdReceivedRewardEvent.Subscribe(this, &ADManager::OnRewardedAdReceivedRewardEvent);
    e.OnAdRevenuePaidEvent.Subscribe(this, &ADManager::OnRewardedAdRevenuePaidEvent);
    LoadRewardedAd();
}

void ADManager::LoadInterstitial() { Mediation().LoadInterstitial(InterstitialAdUnitId); }
void ADManager::LoadRewardedAd() { Mediation().LoadRewardedAd(RewardedAdUnitId); }

// An omitted callback stays out of the list. An empty std::function would throw when called, and
// it would make Empty() claim that a request is waiting for its reward.
void ADManager::Subscribe(const Action& action, platform::Event<>& list) {
    if (action) list.Subscribe(this, requestTag_, action);
}

void ADManager::ShowRewardedAd(Action OnReceiveRewardEvent, Action OnRevenuePaid, Action OnDismiss) {
    if (!isAdLoaded) {
        if (adIsNotLoadedText) adIsNotLoadedText();
        return;
    }
    if (auto* countdown = Play::OfferCountdown::Instance()) countdown->CancelInterInvokeAndRecall();
    AdMediation& mediation = Mediation();
    if (!mediation.IsRewardedAdReady(RewardedAdUnitId)) return;
    // Past this point the ad will be asked for, so the request gets its own tag. A request turned
    // down above leaves no callbacks that a later ad could run.
    ++requestTag_;
    Subscribe(OnReceiveRewardEvent, OnAdReceivedRewardEvent_Rewarded);
    Subscribe(OnRevenuePaid, OnAdRevenuePaidEvent_Rewarded);
    Subscribe(OnDismiss, OnAdDismiss_Rewarded);
    // The flag and the lists are ready before the show call, so that reports raised inside it
    // already belong to this request.
    rewardEarned_ = false;
    mediation.ShowRewardedAd(RewardedAdUnitId);
}

void ADManager::ShowInterstitial(Action OnRevenuePaid, Action OnDismiss) {
    AdMediation& mediation = Mediation();
    // Tested before anything is queued, for the same reason as in ShowRewardedAd.
    if (!mediation.IsInterstitialReady(InterstitialAdUnitId)) return;
    ++requestTag_;
    Subscribe(OnDismiss, OnAdDismissEvent_Interstitial);
    Subscribe(OnRevenuePaid, OnAdRevenuePaidEvent_Interstitial);
    mediation.ShowInterstitial(InterstitialAdUnitId);
}

// ---- interstitial reports -------------------------------------------------------------------

void ADManager::OnInterstitialLoadedEvent(const AdInfo&) {
    // A success ends the run of failures: the next failed load waits 2 s again.
    interstitialRetryAttempt = 0;
    OnAdLoadedEvent_Interstitial.Raise();
}

void ADManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
    // Counted first, so that the first failure asks for RetryDelay(1) and not RetryDelay(0).
    ++interstitialRetryAttempt;
    Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
    OnAdLoadFailedEvent_Interstitial.Raise();
}

void ADManager::OnInterstitialDisplayFailedEvent(const AdInfo& ad, const AdError&) {
    Analytics(world(), AnalyticsSdk::AdAction::FailedShow, AnalyticsSdk::AdType::Interstitial, ad);
    // The request that failed will never close or pay: its callbacks must not wait for the next ad.
    ClearAction(OnAdDismissEvent_Interstitial);
    ClearAction(OnAdRevenuePaidEvent_Interstitial);
    OnAdDisplayFailedEvent_Interstitial.Raise();
    LoadInterstitial();
}

void ADManager::OnInterstitialHiddenEvent(const AdInfo&) {
    // The next load is requested before the dismiss callbacks run, so it does not depend on what
    // they do.
    LoadInterstitial();
    RaiseOnce(OnAdDismissEvent_Interstitial);
}

void ADManager::OnInterstitialRevenuePaidEvent(const AdInfo& ad) {
    // The Show event is sent with the revenue report, not when the ad appears, and adsShown counts
    // at the same moment.
    Analytics(world(), AnalyticsSdk::AdAction::Show, AnalyticsSdk::AdType::Interstitial, ad);
    ++adsShown;
    RaiseOnce(OnAdRevenuePaidEvent_Interstitial);
}

// ---- rewarded reports -----------------------------------------------------------------------

void ADManager::OnRewardedAdLoadedEvent(const AdInfo&) {
    Log::Info("Rewarded Ad Loaded");
    rewardedRetryAttempt = 0;
    // Opens the first gate in ShowRewardedAd; whether an ad is ready at that moment is asked of
    // the mediation there.
    isAdLoaded = true;
    OnAdLoadedEvent_Rewarded.Raise();
}

void ADManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
    Log::Info("Rewarded Ad Load Failed");
    ++rewardedRetryAttempt;
    Invoke("LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
    OnAdLoadFailedEvent_Rewarded.Raise();
}

void ADManager::OnRewardedAdDisplayFailedEvent(const AdInfo& ad, const AdError&) {
    Log::Info("Rewarded Ad Display Failed");
    LoadRewardedAd();
    Analytics(world(), AnalyticsSdk::AdAction::FailedShow, AnalyticsSdk::AdType::RewardedVideo, ad);
    // An ad that never showed pays no one: its reward must not go to the next request's ad.
    ClearAction(OnAdReceivedRewardEvent_Rewarded);
    ClearAction(OnAdRevenuePaidEvent_Rewarded);
    ClearAction(OnAdDismiss_Rewarded);
    OnAdDisplayFailedEvent_Rewarded.Raise();
}

void ADManager::OnRewardedAdDisplayedEvent(const AdInfo&) {
    Log::Info("Rewarded Ad Displayed");
    OnAdDisplayedEvent_Rewarded.Raise();
}

void ADManager::OnRewardedAdClickedEvent(const AdInfo&) {
    Log::Info("Rewarded Ad Clicked");
    OnAdClickedEvent_Rewarded.Raise();
}

// A reward reported before the close has already emptied its list through RaiseOnce, so the clear
// below matters when the ad is closed early. The dismiss callbacks run in both cases.
void ADManager::OnRewardedAdHiddenEvent(const AdInfo&) {
    Log::Info("Rewarded Ad Dismissed");
    LoadRewardedAd();
    // A close without a reward ends the request: its reward callback must not survive the ad.
    ClearAction(OnAdReceivedRewardEvent_Rewarded);
    RaiseOnce(OnAdDismiss_Rewarded);
    // Without a word the player cannot tell an early close from a lost reward.
    if (!rewardEarned_ && adClosedEarlyText) adClosedEarlyText();
    rewardEarned_ = false;
}

void ADManager::OnRewardedAdReceivedRewardEvent(const AdInfo&, const platform::AdReward&) {
    Log::Info("Rewarded Ad Received Reward");
    // Set even when no callback is waiting, because OnRewardedAdHiddenEvent uses it to decide on
    // the closed-early notice.
    rewardEarned_ = true;
    // Must be tested before RaiseOnce, which empties the list. A second report for the same ad
    // finds it empty and neither counts nor pays.
    if (!OnAdReceivedRewardEvent_Rewarded.Empty()) ++rewardsPaid;
    RaiseOnce(OnAdReceivedRewardEvent_Rewarded);
}

void ADManager::OnRewardedAdRevenuePaidEvent(const AdInfo& ad) {
    Log::Info("Rewarded Ad Revenue Paid");
    Analytics(world(), AnalyticsSdk::AdAction::Show, AnalyticsSdk::AdType::RewardedVideo, ad);
    ++adsShown;
    RaiseOnce(OnAdRevenuePaidEvent_Rewarded);
}

}  // namespace Game::Scripts
