// What the simulated ad-mediation network reports: the ad formats, a loaded or shown ad (with its
// network name and ad-unit id), load and display errors, and the reward of a rewarded ad.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class AdFormat { Interstitial, Rewarded };

const char* AdFormatName(AdFormat format);  // "INTER", "REWARDED"

struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;    // the network that filled this ad
    double revenue = 0;         // US dollars this impression earned
    uint64_t impressionId = 0;  // one per filled ad, never reused within a world
};

enum class AdErrorCode {
    NoFill = 204,
    NetworkError = -1009,
    NotInitialized = -5001,
    InvalidAdUnitId = -5002,
    AdNotReady = -5201,
    AlreadyShowing = -5202,
};

struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

}  // namespace platform
