// The simulated advertisement-mediation SDK: initialisation with an SDK key, interstitial and
// rewarded ad units that load with a latency and fail or go unfilled at configured rates, and
// the ad on screen with its countdown, reward, clicks and close. A world system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/WorldSystem.h"
#include "platform/services/AdMediationSettings.h"
#include "platform/services/AdMediationTypes.h"
#include "platform/services/AdPresenter.h"

namespace platform {

// The reports of one ad format.
struct AdFormatEvents {
    Event<const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdError&> OnAdLoadFailedEvent;  // ad-unit id, why
    Event<const AdInfo&> OnAdDisplayedEvent;
    Event<const AdInfo&, const AdError&> OnAdDisplayFailedEvent;
    Event<const AdInfo&> OnAdClickedEvent;
    Event<const AdInfo&> OnAdHiddenEvent;
    Event<const AdInfo&> OnAdRevenuePaidEvent;
    Event<const AdInfo&, const AdReward&> OnAdReceivedRewardEvent;  // rewarded ads only
};

// Every report reaches its listeners on the main thread, in the tweens phase of a frame after the
// one in which it happened, never inside the call that caused it, and in the order things
// happened: a rewarded ad's reward always comes before its close. Load latencies and play times
// run on real (unscaled) time, so the network keeps working while the game is paused; the draws
// for failures, fill, network and revenue come from platform::Random.
// A load while the unit is loading is ignored; a load while it holds a ready ad reports that ad
// as loaded again. A shown ad is used up: the unit must load again. One ad is on screen at most.
class AdMediation : public WorldSystem {
public:
    explicit AdMediation(World& world);
    ~AdMediation() override;

    // The current world's network.
    static AdMediation& Current();

    void Configure(const AdMediationSettings& settings) { settings_ = settings.Validated(); }
    const AdMediationSettings& settings() const { return settings_; }
    // The ad fields of the deployment file with the command line's overrides.
    void ConfigureFromDeployment(const std::filesystem::path& deploymentFile, std::optional<float> fillRate,
                                 std::optional<float> latencySeconds);

    void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
    // Reports OnSdkInitializedEvent in a later frame, again on every call; without a key it logs
    // an error and never initialises.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    // How a key may appear in logs: its length only.
    static std::string MaskedKey(std::string_view key);

    Event<> OnSdkInitializedEvent;
    // Every impression of any format, after the format's own revenue report.
    Event<const AdInfo&> OnAdRevenuePaidEvent;
    AdFormatEvents Interstitial;
    AdFormatEvents Rewarded;

    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

    // The ad on screen. Closing a rewarded ad before its time is up pays nothing.
    bool IsShowing() const { return showing_.on; }
    const AdInfo* showingAd() const { return showing_.on ? &showing_.ad : nullptr; }
    float showingSecondsLeft() const;
    bool showingRewardEarned() const { return showing_.on && showing_.rewardEarned; }
    void CloseShowingAd();
    void ClickShowingAd();

    // The view of the ad on screen; none keeps ads invisible (closed by code).
    void SetPresenter(std::unique_ptr<AdPresenter> presenter) { presenter_ = std::move(presenter); }
    AdPresenter* presenter() const { return presenter_.get(); }

    // Load requests the unit has had, for diagnostics.
    int LoadRequests(AdFormat format, const std::string& adUnitId) const;

    void OnAfterRoutines(World&) override;

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        AdInfo ad;  // while Ready
        int loadRequests = 0;
    };
    // Kept between shows, so that the next ad's strings go into the room of the last.
    struct Showing {
        bool on = false;
        AdInfo ad;
        double startedAt = 0;  // unscaled
        float seconds = 0;
        bool rewardEarned = false;
    };
    enum class ReportKind {
        Initialized,
        LoadFailed,
        Loaded,
        DisplayFailed,
        Displayed,
        RevenuePaid,
        Reward,
        Hidden,
        Clicked
    };
    struct Report {
        double at = 0;      // unscaled time it is due
        int64_t frame = 0;  // frame it happened in; delivered in a later one
        uint64_t order = 0;
        ReportKind kind = ReportKind::Initialized;
        AdFormat format = AdFormat::Interstitial;
        bool settlesUnit = false;  // a load's answer: the unit turns ready or idle first
        AdInfo ad;                 // of a failed load, only the ad-unit id
        AdError error;
    };
    using UnitKey = std::pair<AdFormat, std::string>;
    using UnitName = std::pair<AdFormat, std::string_view>;
    // Looks units up by a borrowed name, so that asking about a unit copies no string.
    struct UnitLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.first != b.first ? a.first < b.first
                                      : std::string_view(a.second) < std::string_view(b.second);
        }
    };

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    // The new report, for the caller to fill in.
    Report& Queue(double delay, ReportKind kind, AdFormat format);
    void Deliver(Report& r);
    void QueueDisplayFailed(AdFormat format, const AdInfo& ad, AdErrorCode code, std::string message);
    void GrantRewardIfDue();
    AdFormatEvents& EventsOf(AdFormat format) {
        return format == AdFormat::Rewarded ? Rewarded : Interstitial;
    }
    double Now() const;

    World& world_;
    AdMediationSettings settings_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::map<UnitKey, Unit, UnitLess> units_;
    Showing showing_;
    std::vector<Report> reports_;
    std::vector<Report> due_;    // this frame's reports; the buffer is kept
    std::vector<Report> spare_;  // delivered reports, whose strings the next ones reuse
    uint64_t nextOrder_ = 1;
    uint64_t nextImpression_ = 1;
    std::unique_ptr<AdPresenter> presenter_;
};

}  // namespace platform
