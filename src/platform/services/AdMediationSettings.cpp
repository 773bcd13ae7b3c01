/*
 * Builds the simulated ad network's numbers from a JSON file and optional overrides. Load lays the
 * fields it finds over the struct's defaults, and WithOverrides replaces single values in a copy.
 * Both then pass through Validated, so a value from either source is brought into range before
 * use. The early returns in Load give the untouched defaults, which already lie in range.
 */
#include "platform/services/AdMediationSettings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {

// A missing field or one of another type leaves the caller's value as it was. Integers pass too,
// so 1 and 1.0 are both accepted.
void ReadNumber(const nlohmann::json& j, const char* name, float& field, const std::filesystem::path& file) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_number())
        field = it->get<float>();
    else
        Log::Error("Deployment settings " + file.string() + ": field '" + name +
                   "' must be a number; keeping its default");
}

float Clamped(const char* name, float value, float lo, float hi, float fallback) {
    // NaN and infinity have no nearest bound, so they take the fallback: an infinite latency
    // becomes 1, while 2000000 is clamped to 1000000.
    float v = std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
    // NaN compares unequal to everything, so replacing it is also reported here.
    if (v != value)
        Log::Warning(std::string("Ad mediation: ") + name + " " + std::to_string(value) +
                     " is out of range; using " + std::to_string(v));
    return v;
}

}  // namespace

AdMediationSettings AdMediationSettings::Load(const std::filesystem::path& deploymentFile) {
    AdMediationSettings s;
    std::optional<std::string> text = AtomicFile::Read(deploymentFile);
    if (!text) return s;
    // With exceptions off, malformed text yields a discarded value, which fails the object test
    // below.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return s;
    ReadNumber(j, "adFillRate", s.fillRate, deploymentFile);
    ReadNumber(j, "adLatencySeconds", s.latencySeconds, deploymentFile);
    ReadNumber(j, "adFailureRate", s.failureRate, deploymentFile);
    ReadNumber(j, "adInterstitialSeconds", s.interstitialSeconds, deploymentFile);
    ReadNumber(j, "adRewardedSeconds", s.rewardedSeconds, deploymentFile);
    return s.Validated();
}

AdMediationSettings AdMediationSettings::WithOverrides(std::optional<float> fill,
                                                       std::optional<float> latency) const {
    AdMediationSettings s = *this;
    if (fill) s.fillRate = *fill;
    if (latency) s.latencySeconds = *latency;
    return s.Validated();
}

AdMediationSettings AdMediationSettings::Validated() const {
    AdMediationSettings s = *this;
    constexpr float kMax = 1e6f;
    s.fillRate = Clamped("fill rate", fillRate, 0, 1, 1);
    s.failureRate = Clamped("failure rate", failureRate, 0, 1, 0);
    s.latencySeconds = Clamped("latency", latencySeconds, 0, kMax, 1);
    s.interstitialSeconds = Clamped("interstitial length", interstitialSeconds, 0, kMax, 5);
    s.rewardedSeconds = Clamped("rewarded length", rewardedSeconds, 0, kMax, 15);
    return s;
}

}  // namespace platform
