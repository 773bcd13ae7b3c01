#include "platform/services/AdMediation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace platform {
namespace {

constexpr double kEpsilon = 1e-6;  // fixed frames add up with drift
const char* const kNetworks[] = {"Bidmesh", "Loopreel", "Adlark"};

struct RevenueRange {
    float min, max;
};
RevenueRange RevenueOf(AdFormat format) {
    return format == AdFormat::Rewarded ? RevenueRange{0.008f, 0.03f} : RevenueRange{0.002f, 0.012f};
}

}  // namespace

const char* AdFormatName(AdFormat format) { return format == AdFormat::Rewarded ? "REWARDED" : "INTER"; }

AdMediation::AdMediation(World& world) : world_(world) {}
AdMediation::~AdMediation() = default;

AdMediation& AdMediation::Current() {
    World* w = World::Current();
    assert(w && "no world");
    return w->System<AdMediation>();
}

void AdMediation::ConfigureFromDeployment(const std::filesystem::path& deploymentFile,
                                          std::optional<float> fillRate,
                                          std::optional<float> latencySeconds) {
    Configure(AdMediationSettings::Load(deploymentFile).WithOverrides(fillRate, latencySeconds));
    Log::Info("Ad mediation: fill rate " + std::to_string(settings_.fillRate) + ", latency " +
              std::to_string(settings_.latencySeconds) + " s, failure rate " +
              std::to_string(settings_.failureRate));
}

std::string AdMediation::MaskedKey(std::string_view key) {
    // Not even a part of the key: a log may travel further than the deployment file.
    if (key.empty()) return "(none)";
    return "(" + std::to_string(key.size()) + " characters)";
}

double AdMediation::Now() const { return world_.time().unscaledTime; }

void AdMediation::InitializeSdk() {
    if (sdkKey_.empty()) {
        Log::Error(
            "Ad mediation: no SDK key is set (adSdkKey in the deployment settings); advertisements stay off");
        return;
    }
    Log::Info("Ad mediation: initialising with SDK key " + MaskedKey(sdkKey_));
    Queue(0, [this] {
        initialized_ = true;
        OnSdkInitializedEvent.Raise();
    });
}

void AdMediation::Queue(double delay, std::function<void()> deliver) {
    reports_.push_back(Report{Now() + delay, world_.time().frameCount, nextOrder_++, std::move(deliver)});
}

void AdMediation::Load(AdFormat format, const std::string& adUnitId) {
    AdFormatEvents& events = EventsOf(format);
    auto fail = [this, &events, adUnitId](AdErrorCode code, std::string message, double delay) {
        Queue(delay, [&events, adUnitId, code, message] {
            events.OnAdLoadFailedEvent.Raise(adUnitId, {code, message});
        });
    };
    if (!initialized_) return fail(AdErrorCode::NotInitialized, "The SDK is not initialised", 0);
    if (adUnitId.empty()) return fail(AdErrorCode::InvalidAdUnitId, "The ad-unit id is empty", 0);

    auto found = units_.find(UnitName{format, adUnitId});
    if (found == units_.end()) found = units_.emplace(UnitKey{format, adUnitId}, Unit{}).first;
    Unit& unit = found->second;
    ++unit.loadRequests;
    if (unit.state == UnitState::Loading) return;
    if (unit.state == UnitState::Ready) {
        AdInfo ad = unit.ad;
        Queue(0, [&events, ad] { events.OnAdLoadedEvent.Raise(ad); });
        return;
    }
    unit.state = UnitState::Loading;
    // Drawn at the request, so that a seed replays the same answers whatever happens meanwhile.
    const bool failed = settings_.failureRate > 0 && Random::Value() < settings_.failureRate;
    const bool filled = !failed && (settings_.fillRate >= 1 || Random::Value() < settings_.fillRate);
    const UnitKey key{format, adUnitId};
    if (!filled) {
        AdError error = failed ? AdError{AdErrorCode::NetworkError, "Network error"}
                               : AdError{AdErrorCode::NoFill, "No fill"};
        Queue(settings_.latencySeconds, [this, &events, key, error] {
            units_[key].state = UnitState::Idle;
            events.OnAdLoadFailedEvent.Raise(key.second, error);
        });
        return;
    }
    AdInfo ad;
    ad.adUnitId = adUnitId;
    ad.format = format;
    ad.networkName = kNetworks[Random::Range(0, static_cast<int>(std::size(kNetworks)))];
    RevenueRange range = RevenueOf(format);
    ad.revenue = std::round(static_cast<double>(Random::Range(range.min, range.max)) * 1e6) / 1e6;
    ad.impressionId = nextImpression_++;
    Queue(settings_.latencySeconds, [this, &events, key, ad] {
        Unit& u = units_[key];
        u.state = UnitState::Ready;
        u.ad = ad;
        events.OnAdLoadedEvent.Raise(ad);
    });
}

bool AdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(UnitName{format, adUnitId});
    return it != units_.end() && it->second.state == UnitState::Ready;
}

void AdMediation::QueueDisplayFailed(AdFormat format, const AdInfo& ad, AdErrorCode code,
                                     std::string message) {
    AdFormatEvents& events = EventsOf(format);
    Queue(0, [&events, ad, code, message] { events.OnAdDisplayFailedEvent.Raise(ad, {code, message}); });
}

void AdMediation::Show(AdFormat format, const std::string& adUnitId) {
    auto it = units_.find(UnitName{format, adUnitId});
    const bool ready = it != units_.end() && it->second.state == UnitState::Ready;
    AdInfo ad = ready ? it->second.ad : AdInfo{adUnitId, format, "", 0, 0};
    if (showing_)
        return QueueDisplayFailed(format, ad, AdErrorCode::AlreadyShowing, "Another ad is on screen");
    if (!ready)
        return QueueDisplayFailed(format, ad, AdErrorCode::AdNotReady, "No ad is ready for this unit");

    it->second.state = UnitState::Idle;  // used up
    const float seconds =
        format == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    showing_ = Showing{ad, Now(), seconds, false};
    if (presenter_) presenter_->Open(ad, seconds);
    AdFormatEvents& events = EventsOf(format);
    Queue(0, [&events, ad] { events.OnAdDisplayedEvent.Raise(ad); });
    // The impression is paid as soon as the ad is on screen.
    Queue(0, [this, &events, ad] {
        events.OnAdRevenuePaidEvent.Raise(ad);
        OnAdRevenuePaidEvent.Raise(ad);
    });
}

float AdMediation::showingSecondsLeft() const {
    if (!showing_) return 0;
    return std::max(0.f, showing_->seconds - static_cast<float>(Now() - showing_->startedAt));
}

void AdMediation::GrantRewardIfDue() {
    if (!showing_ || showing_->rewardEarned || showing_->ad.format != AdFormat::Rewarded) return;
    if (Now() - showing_->startedAt + kEpsilon < showing_->seconds) return;
    showing_->rewardEarned = true;
    AdInfo ad = showing_->ad;
    Queue(0, [this, ad] { Rewarded.OnAdReceivedRewardEvent.Raise(ad, AdReward{}); });
}

void AdMediation::CloseShowingAd() {
    if (!showing_) return;
    GrantRewardIfDue();  // watched to the end, even if this frame's check has not run yet
    AdInfo ad = showing_->ad;
    showing_.reset();
    if (presenter_) presenter_->Close();
    AdFormatEvents& events = EventsOf(ad.format);
    Queue(0, [&events, ad] { events.OnAdHiddenEvent.Raise(ad); });
}

void AdMediation::ClickShowingAd() {
    if (!showing_) return;
    AdFormatEvents& events = EventsOf(showing_->ad.format);
    AdInfo ad = showing_->ad;
    Queue(0, [&events, ad] { events.OnAdClickedEvent.Raise(ad); });
}

int AdMediation::LoadRequests(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(UnitName{format, adUnitId});
    return it == units_.end() ? 0 : it->second.loadRequests;
}

void AdMediation::OnAfterRoutines(World&) {
    const double now = Now();
    const int64_t frame = world_.time().frameCount;
    std::vector<Report> due = std::move(due_);  // its buffer; given back below
    due.clear();
    for (auto it = reports_.begin(); it != reports_.end();) {
        if (it->frame < frame && it->at <= now + kEpsilon) {
            due.push_back(std::move(*it));
            it = reports_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Report& a, const Report& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // Listeners may load, show or close; what they cause waits for a later frame.
    for (Report& r : due) r.deliver();
    due.clear();
    due_ = std::move(due);

    GrantRewardIfDue();
    if (showing_ && presenter_) presenter_->Tick(showingSecondsLeft(), showing_->rewardEarned);
}

}  // namespace platform
