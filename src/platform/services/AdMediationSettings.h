// How the simulated ad network behaves: fill rate, load latency, failure injection and how long
// ads play. Read from the deployment settings file, then the command line's overrides.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

struct AdMediationSettings {
    float fillRate = 1;             // adFillRate: share of answered loads that bring an ad
    float latencySeconds = 1;       // adLatencySeconds: real seconds from a load request to its report
    float failureRate = 0;          // adFailureRate: share of loads that fail with a network error
    float interstitialSeconds = 5;  // adInterstitialSeconds: real seconds an interstitial plays
    float rewardedSeconds = 15;     // adRewardedSeconds: real seconds a rewarded ad plays before it pays

    // The ad fields of a deployment file; a missing file or field keeps the default (the
    // deployment loader reports a missing or malformed file), a bad value logs one error line.
    static AdMediationSettings Load(const std::filesystem::path& deploymentFile);
    // --ad-fill and --ad-latency, when given.
    AdMediationSettings WithOverrides(std::optional<float> fill, std::optional<float> latency) const;
    // Rates clamped to 0..1 and times to 0 or more, with a warning for each value changed.
    AdMediationSettings Validated() const;
};

}  // namespace platform
