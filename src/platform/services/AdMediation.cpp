/*
 * Plays the part of an ad network without any real one. Requests change the state of a unit or of
 * the ad on screen at once, but their outcome goes into a queue as a Report with a due time, a
 * frame and a running number. OnAfterRoutines takes out the due reports once a frame, and Deliver
 * settles the unit and raises the events. Loading works only after the report of InitializeSdk has
 * been delivered. A unit goes from idle through loading to ready, and showing its ad makes it idle
 * again.
 */
#include "platform/services/AdMediation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Sixty steps of 1/60 may sum to slightly less than 1. Without this margin a report or reward due
// at 1 s would come a frame late.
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

// The overrides are applied before Configure validates, so they pass the same checks as the file's
// values. The log shows the settings as they ended up after validation.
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

// The SDK does not count as initialised when this returns, only once the report is delivered. A
// Load in the same frame is still refused.
void AdMediation::InitializeSdk() {
    if (sdkKey_.empty()) {
        Log::Error(
            "Ad mediation: no SDK key is set (adSdkKey in the deployment settings); advertisements stay off");
        return;
    }
    Log::Info("Ad mediation: initialising with SDK key " + MaskedKey(sdkKey_));
    // The format has no effect here: Deliver raises the SDK's own event for this kind.
    Queue(0, ReportKind::Initialized, AdFormat::Interstitial);
}

// The returned reference holds only until the next Queue call, which may move the vector's
// elements. A reused report keeps its old ad and error, so the caller must set each field its
// listeners read.
AdMediation::Report& AdMediation::Queue(double delay, ReportKind kind, AdFormat format) {
    // A delivered report's strings are reused, so that the network's chatter allocates nothing once warm.
    Report r;
    if (!spare_.empty()) {
        r = std::move(spare_.back());
        spare_.pop_back();
    }
    r.at = Now() + delay;
    // OnAfterRoutines wants an older frame than the current one, so even a delay of 0 waits for a
    // later frame.
    r.frame = world_.time().frameCount;
    r.order = nextOrder_++;
    r.kind = kind;
    r.format = format;
    // Cleared because a reused report may still carry true from an earlier load.
    r.settlesUnit = false;
    reports_.push_back(std::move(r));
    return reports_.back();
}

// The unit is settled before any event is raised, so a listener to the loaded event finds the ad
// ready and may show it at once. The report lies outside the queue by now, so listeners that queue
// more cannot move it.
void AdMediation::Deliver(Report& r) {
    AdFormatEvents& events = EventsOf(r.format);
    if (r.settlesUnit) {
        // Searches with a borrowed name first; the id is copied into a key only when the unit is
        // new.
        auto it = units_.find(UnitName{r.format, r.ad.adUnitId});
        if (it == units_.end()) it = units_.emplace(UnitKey{r.format, r.ad.adUnitId}, Unit{}).first;
        if (r.kind == ReportKind::Loaded) {
            it->second.state = UnitState::Ready;
            it->second.ad = r.ad;
        } else {
            // Idle again, so that the next Load makes a fresh attempt.
            it->second.state = UnitState::Idle;
        }
    }
    switch (r.kind) {
        case ReportKind::Initialized:
            initialized_ = true;
            OnSdkInitializedEvent.Raise();
            break;
        case ReportKind::LoadFailed:
            events.OnAdLoadFailedEvent.Raise(r.ad.adUnitId, r.error);
            break;
        case ReportKind::Loaded:
            events.OnAdLoadedEvent.Raise(r.ad);
            break;
        case ReportKind::DisplayFailed:
            events.OnAdDisplayFailedEvent.Raise(r.ad, r.error);
            break;
        case ReportKind::Displayed:
            events.OnAdDisplayedEvent.Raise(r.ad);
            break;
        case ReportKind::RevenuePaid:
            events.OnAdRevenuePaidEvent.Raise(r.ad);
            OnAdRevenuePaidEvent.Raise(r.ad);
            break;
        case ReportKind::Reward:
            Rewarded.OnAdReceivedRewardEvent.Raise(r.ad, AdReward{});
            break;
        case ReportKind::Hidden:
            events.OnAdHiddenEvent.Raise(r.ad);
            break;
        case ReportKind::Clicked:
            events.OnAdClickedEvent.Raise(r.ad);
            break;
    }
}

void AdMediation::Load(AdFormat format, const std::string& adUnitId) {
    // These refusals leave settlesUnit false, so their delivery does not touch the state of any
    // unit.
    auto fail = [&](AdErrorCode code, const char* message, double delay) {
        Report& r = Queue(delay, ReportKind::LoadFailed, format);
        r.ad.adUnitId = adUnitId;
        r.error.code = code;
        r.error.message = message;
    };
    if (!initialized_) return fail(AdErrorCode::NotInitialized, "The SDK is not initialised", 0);
    if (adUnitId.empty()) return fail(AdErrorCode::InvalidAdUnitId, "The ad-unit id is empty", 0);

    auto found = units_.find(UnitName{format, adUnitId});
    if (found == units_.end()) found = units_.emplace(UnitKey{format, adUnitId}, Unit{}).first;
    Unit& unit = found->second;
    // Counts requests ignored while loading and those answered by a ready ad, but not the two
    // refusals above.
    ++unit.loadRequests;
    if (unit.state == UnitState::Loading) return;
    if (unit.state == UnitState::Ready) {
        // The ad held is reported with its old revenue and impression id; nothing is drawn again.
        Queue(0, ReportKind::Loaded, format).ad = unit.ad;
        return;
    }
    unit.state = UnitState::Loading;
    // Drawn at the request, so that a seed replays the same answers whatever happens meanwhile.
    const bool failed = settings_.failureRate > 0 && Random::Value() < settings_.failureRate;
    // With a failure rate of 0.1 and a fill rate of 0.8, evenly spread draws give 0.1 network
    // errors, 0.9 * 0.2 = 0.18 without fill and 0.72 loaded. A failed request skips the second
    // draw, as does a fill rate of 1.
    const bool filled = !failed && (settings_.fillRate >= 1 || Random::Value() < settings_.fillRate);
    if (!filled) {
        Report& r = Queue(settings_.latencySeconds, ReportKind::LoadFailed, format);
        r.settlesUnit = true;
        r.ad.adUnitId = adUnitId;
        r.error.code = failed ? AdErrorCode::NetworkError : AdErrorCode::NoFill;
        r.error.message = failed ? "Network error" : "No fill";
        return;
    }
    Report& r = Queue(settings_.latencySeconds, ReportKind::Loaded, format);
    // The unit stays in Loading until delivery, when this flag makes Deliver store the ad and turn
    // it ready.
    r.settlesUnit = true;
    AdInfo& ad = r.ad;
    ad.adUnitId = adUnitId;
    ad.format = format;
    ad.networkName = kNetworks[Random::Range(0, static_cast<int>(std::size(kNetworks)))];
    RevenueRange range = RevenueOf(format);
    // Rounded to six decimals: 0.01234567 becomes 0.012346.
    ad.revenue = std::round(static_cast<double>(Random::Range(range.min, range.max)) * 1e6) / 1e6;
    ad.impressionId = nextImpression_++;
}

bool AdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(UnitName{format, adUnitId});
    return it != units_.end() && it->second.state == UnitState::Ready;
}

void AdMediation::QueueDisplayFailed(AdFormat format, const AdInfo& ad, AdErrorCode code,
                                     std::string message) {
    Report& r = Queue(0, ReportKind::DisplayFailed, format);
    r.ad = ad;
    r.error.code = code;
    r.error.message = message;
}

// Refusals come back as display-failed reports, with an ad already on screen taking precedence
// over a missing one. A ready ad refused for that reason stays ready for a later Show.
void AdMediation::Show(AdFormat format, const std::string& adUnitId) {
    auto it = units_.find(UnitName{format, adUnitId});
    const bool ready = it != units_.end() && it->second.state == UnitState::Ready;
    if (showing_.on || !ready) {
        const AdInfo ad = ready ? it->second.ad : AdInfo{adUnitId, format, "", 0, 0};
        if (showing_.on)
            return QueueDisplayFailed(format, ad, AdErrorCode::AlreadyShowing, "Another ad is on screen");
        return QueueDisplayFailed(format, ad, AdErrorCode::AdNotReady, "No ad is ready for this unit");
    }

    it->second.state = UnitState::Idle;  // used up
    const float seconds =
        format == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    showing_.on = true;
    // A copy, so the unit can load its next ad while this one is still on screen.
    showing_.ad = it->second.ad;
    showing_.startedAt = Now();
    showing_.seconds = seconds;
    showing_.rewardEarned = false;
    if (presenter_) presenter_->Open(showing_.ad, seconds);
    Queue(0, ReportKind::Displayed, format).ad = showing_.ad;
    // The impression is paid as soon as the ad is on screen.
    Queue(0, ReportKind::RevenuePaid, format).ad = showing_.ad;
}

// Stops at 0 when the time is up, but the ad stays on screen until CloseShowingAd is called.
float AdMediation::showingSecondsLeft() const {
    if (!showing_.on) return 0;
    return std::max(0.f, showing_.seconds - static_cast<float>(Now() - showing_.startedAt));
}

// Called each frame and again on closing; rewardEarned makes sure one show pays once.
void AdMediation::GrantRewardIfDue() {
    if (!showing_.on || showing_.rewardEarned || showing_.ad.format != AdFormat::Rewarded) return;
    // A 30 s ad started at 10 s earns its reward from 40 s on, less the tiny margin.
    if (Now() - showing_.startedAt + kEpsilon < showing_.seconds) return;
    showing_.rewardEarned = true;
    Queue(0, ReportKind::Reward, AdFormat::Rewarded).ad = showing_.ad;
}

// The reward check needs the ad still marked as on, so it comes first; its report then has a lower
// number than Hidden. The mark is cleared before the presenter closes, so a Show made from there
// is not refused.
void AdMediation::CloseShowingAd() {
    if (!showing_.on) return;
    GrantRewardIfDue();  // watched to the end, even if this frame's check has not run yet
    showing_.on = false;
    // Reported before the presenter closes, as closing may already show the next ad.
    Queue(0, ReportKind::Hidden, showing_.ad.format).ad = showing_.ad;
    if (presenter_) presenter_->Close();
}

void AdMediation::ClickShowingAd() {
    if (!showing_.on) return;
    Queue(0, ReportKind::Clicked, showing_.ad.format).ad = showing_.ad;
}

int AdMediation::LoadRequests(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(UnitName{format, adUnitId});
    return it == units_.end() ? 0 : it->second.loadRequests;
}

// Collects the due reports, delivers them in order and only then updates the ad on screen.
void AdMediation::OnAfterRoutines(World&) {
    const double now = Now();
    const int64_t frame = world_.time().frameCount;
    std::vector<Report> due = std::move(due_);  // its buffer; given back below
    due.clear();
    for (auto it = reports_.begin(); it != reports_.end();) {
        // Both tests must hold: the report stems from an earlier frame and its time has come. The
        // rest stay queued.
        if (it->frame < frame && it->at <= now + kEpsilon) {
            due.push_back(std::move(*it));
            it = reports_.erase(it);
        } else {
            ++it;
        }
    }
    // Reports queued in one frame with the same delay share a due time; the running number then
    // keeps them in the order they were made, such as Displayed before RevenuePaid.
    std::sort(due.begin(), due.end(), [](const Report& a, const Report& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // Listeners may load, show or close; what they cause waits for a later frame.
    for (Report& r : due) Deliver(r);
    for (Report& r : due) spare_.push_back(std::move(r));
    due.clear();
    due_ = std::move(due);

    // A reward falling due now is queued for a later frame, yet the presenter already sees it as
    // earned in the Tick below.
    GrantRewardIfDue();
    if (showing_.on && presenter_) presenter_->Tick(showingSecondsLeft(), showing_.rewardEarned);
}

}  // namespace platform
