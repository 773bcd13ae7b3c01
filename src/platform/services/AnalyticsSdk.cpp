#include "platform/services/AnalyticsSdk.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/storage/StorageSystem.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

double Milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

AnalyticsSdk& AnalyticsSdk::Current() {
    World* w = World::Current();
    assert(w && "no world");
    return w->System<AnalyticsSdk>();
}

const char* AnalyticsSdk::ActionName(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failed_show";
        case AdAction::Clicked:
            return "clicked";
    }
    return "unknown";
}

const char* AnalyticsSdk::TypeName(AdType type) {
    return type == AdType::RewardedVideo ? "rewarded_video" : "interstitial";
}

void AnalyticsSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (file_.empty()) {
        if (StorageSystem* storage = world_.FindSystem<StorageSystem>();
            storage && !storage->dataFolder().empty())
            file_ = storage->dataFolder() / kFileName;
        else
            Log::Info("Analytics: no data folder; events are counted, not written");
    }
    Append(Json{{"time", Milliseconds(world_.time().unscaledTime)}, {"event", "session_start"}}.dump());
}

void AnalyticsSdk::AdEvent(AdAction action, AdType type, std::string_view networkName,
                           std::string_view adUnitId) {
    Json j{{"time", Milliseconds(world_.time().unscaledTime)},
           {"event", "ad"},
           {"action", ActionName(action)},
           {"adType", TypeName(type)},
           {"network", networkName},
           {"adUnitId", adUnitId}};
    Append(j.dump());
}

void AnalyticsSdk::AdImpression(const AdInfo& ad) {
    Json j{{"time", Milliseconds(world_.time().unscaledTime)},
           {"event", "ad_impression"},
           {"adFormat", AdFormatName(ad.format)},
           {"network", ad.networkName},
           {"adUnitId", ad.adUnitId},
           {"revenue", ad.revenue},
           {"currency", "USD"}};
    Append(j.dump());
}

void AnalyticsSdk::SubscribeToAdRevenue(AdMediation& mediation) {
    if (std::find(subscribed_.begin(), subscribed_.end(), &mediation) != subscribed_.end()) return;
    subscribed_.push_back(&mediation);
    mediation.OnAdRevenuePaidEvent.Subscribe(this, 0, [this](const AdInfo& ad) { AdImpression(ad); });
}

void AnalyticsSdk::Append(std::string line) {
    if (!initialized_) {
        if (!warnedUninitialized_)
            Log::Warning("Analytics: an event came before the SDK was initialised; dropped");
        warnedUninitialized_ = true;
        return;
    }
    ++eventCount_;
    if (!file_.empty()) pending_.push_back(std::move(line));
}

void AnalyticsSdk::Flush() {
    if (pending_.empty() || file_.empty()) return;
    std::string batch;
    for (const std::string& line : pending_) batch += line + "\n";
    pending_.clear();
    // Appended without following a link: one planted at the name would send events elsewhere.
    bool ok = false;
    int error = 0;
    const int fd =
        ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            error = errno;
        } else if (!S_ISREG(st.st_mode)) {
            error = EINVAL;
        } else {
            ok = true;
            std::string_view rest = batch;
            while (ok && !rest.empty()) {
                ssize_t n = ::write(fd, rest.data(), rest.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ok = false;
                    error = errno;
                    break;
                }
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
    }
    if (ok) {
        writeFailing_ = false;
        return;
    }
    if (!writeFailing_)
        Log::Error("Analytics: cannot write " + file_.string() + " (" +
                   (error == ELOOP || error == EINVAL ? "it is a link or not a regular file, which is refused"
                    : error                           ? std::strerror(error)
                                                      : "write failed") +
                   "); events are dropped until it can be written");
    writeFailing_ = true;
}

}  // namespace platform
