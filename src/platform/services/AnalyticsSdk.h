// The analytics SDK: one JSON line per event appended to analytics.jsonl in the data folder,
// buffered and written at the end of each frame that logged something and when it is flushed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/services/AdMediationTypes.h"

namespace platform {

class AdMediation;
class World;

// Each line is a JSON object with "time" (the world's real seconds), "event" and the event's
// parameters. Writing is best effort: a failed write logs one error line, drops that batch and
// the game goes on; the next failure after a success logs again.
class AnalyticsSdk : public WorldSystem {
public:
    enum class AdAction { Show, FailedShow, Clicked };
    enum class AdType { Interstitial, RewardedVideo };

    static constexpr const char* kFileName = "analytics.jsonl";

    explicit AnalyticsSdk(World& world) : world_(world) {}
    ~AnalyticsSdk() override { Flush(); }

    // The current world's SDK.
    static AnalyticsSdk& Current();

    // Opens <data folder>/analytics.jsonl and logs "session_start"; later calls change nothing.
    // Without a data folder the events are counted but not written.
    void Initialize();
    bool initialized() const { return initialized_; }
    // Writes to another file from now on (tests, tools).
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& file() const { return file_; }

    // "ad": action, adType, network, adUnitId.
    void AdEvent(AdAction action, AdType type, std::string_view networkName, std::string_view adUnitId);
    // "ad_impression": adFormat, network, adUnitId, revenue, currency.
    void AdImpression(const AdInfo& ad);
    // Logs an "ad_impression" for every impression the network pays; once per network.
    void SubscribeToAdRevenue(AdMediation& mediation);

    // Events logged since the world began (written or not).
    int eventCount() const { return eventCount_; }
    // Appends the buffered lines to the file now (also at quit).
    void Flush();
    void OnEndOfFrame(World&) override { Flush(); }

    static const char* ActionName(AdAction action);
    static const char* TypeName(AdType type);

private:
    void Append(std::string_view line);

    World& world_;
    bool initialized_ = false;
    bool warnedUninitialized_ = false;
    bool writeFailing_ = false;
    int eventCount_ = 0;
    std::filesystem::path file_;
    std::string pending_;  // whole lines, each ending in a newline; the buffer is kept
    std::string line_;     // the line being written
    std::vector<const AdMediation*> subscribed_;
};

}  // namespace platform
