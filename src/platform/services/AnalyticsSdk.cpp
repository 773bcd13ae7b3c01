/*
 * Turns session and ad events into JSON lines and appends them to a file in batches. Each event
 * method builds its text in the shared line_ and passes it to Append, which counts it and queues
 * it in pending_. Flush writes that queue at the end of a frame and on destruction. Initialize
 * must come first, since Append drops events until then.
 */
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

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/storage/JsonTextWriter.h"
#include "platform/storage/StorageSystem.h"

namespace platform {
namespace {

// Rounds to three decimals but stays in seconds: 1.23456 becomes 1235 thousandths, returned as
// 1.235.
double Milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

// A world must be current when this is called.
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
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new action has no name.
    return "unknown";
}

const char* AnalyticsSdk::TypeName(AdType type) {
    return type == AdType::RewardedVideo ? "rewarded_video" : "interstitial";
}

void AnalyticsSdk::Initialize() {
    if (initialized_) return;
    // Set before session_start is logged, because Append would otherwise drop that event.
    initialized_ = true;
    // A path given earlier through SetFile wins over the data folder.
    if (file_.empty()) {
        if (StorageSystem* storage = world_.FindSystem<StorageSystem>();
            storage && !storage->dataFolder().empty())
            file_ = storage->dataFolder() / kFileName;
        else
            Log::Info("Analytics: no data folder; events are counted, not written");
    }
    JsonTextWriter w(line_);
    w.BeginObject();
    w.Key("time");
    w.Double(Milliseconds(world_.time().unscaledTime));
    w.Key("event");
    w.String("session_start");
    w.EndObject();
    Append(line_);
}

void AnalyticsSdk::AdEvent(AdAction action, AdType type, std::string_view networkName,
                           std::string_view adUnitId) {
    JsonTextWriter w(line_);
    w.BeginObject();
    w.Key("time");
    w.Double(Milliseconds(world_.time().unscaledTime));
    w.Key("event");
    w.String("ad");
    w.Key("action");
    w.String(ActionName(action));
    w.Key("adType");
    w.String(TypeName(type));
    w.Key("network");
    w.String(networkName);
    w.Key("adUnitId");
    w.String(adUnitId);
    w.EndObject();
    Append(line_);
}

void AnalyticsSdk::AdImpression(const AdInfo& ad) {
    JsonTextWriter w(line_);
    w.BeginObject();
    w.Key("time");
    w.Double(Milliseconds(world_.time().unscaledTime));
    w.Key("event");
    w.String("ad_impression");
    w.Key("adFormat");
    w.String(AdFormatName(ad.format));
    w.Key("network");
    w.String(ad.networkName);
    w.Key("adUnitId");
    w.String(ad.adUnitId);
    w.Key("revenue");
    w.Double(ad.revenue);
    w.Key("currency");
    w.String("USD");
    w.EndObject();
    Append(line_);
}

void AnalyticsSdk::SubscribeToAdRevenue(AdMediation& mediation) {
    // A second subscription to the same network would log each paid impression twice.
    if (std::find(subscribed_.begin(), subscribed_.end(), &mediation) != subscribed_.end()) return;
    subscribed_.push_back(&mediation);
    mediation.OnAdRevenuePaidEvent.Subscribe(this, 0, [this](const AdInfo& ad) { AdImpression(ad); });
}

void AnalyticsSdk::Append(std::string_view line) {
    if (!initialized_) {
        if (!warnedUninitialized_)
            Log::Warning("Analytics: an event came before the SDK was initialised; dropped");
        warnedUninitialized_ = true;
        return;
    }
    // Counted before the file check, so events without a file still show in eventCount.
    ++eventCount_;
    if (file_.empty()) return;
    pending_.append(line);
    pending_.push_back('\n');
}

void AnalyticsSdk::Flush() {
    if (pending_.empty() || file_.empty()) return;
    // Taken whole: a failed write drops the batch rather than growing it without end.
    std::string& batch = pending_;
    // The destructor empties pending_ on each way out of the function, after the write loop, whose
    // view points into the same buffer.
    struct ClearAtEnd {
        std::string& s;
        ~ClearAtEnd() { s.clear(); }
    } clear{batch};
    // Appended without following a link: one planted at the name would send events elsewhere.
    bool ok = false;
    int error = 0;
    // O_NOFOLLOW makes the open fail with ELOOP when the last path component is a symbolic link.
    // O_NONBLOCK keeps a FIFO without a reader from stalling the frame, and O_APPEND places each
    // write at the file's current end.
    const int fd =
        ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat st;
        // Checks the descriptor already open, so the answer concerns the very file that will be
        // written, even if the name changes meanwhile.
        if (::fstat(fd, &st) != 0) {
            error = errno;
        } else if (!S_ISREG(st.st_mode)) {
            // Not a system failure here: EINVAL picks the "not a regular file" message below.
            error = EINVAL;
        } else {
            ok = true;
            std::string_view rest = batch;
            // write may take only part of the data: if 60 of 100 bytes go out, the next round
            // sends the other 40.
            while (ok && !rest.empty()) {
                ssize_t n = ::write(fd, rest.data(), rest.size());
                // A signal interrupted the call before anything was written, so the same bytes are
                // tried again.
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ok = false;
                    error = errno;
                    break;
                }
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        // close comes first in the condition so that it runs after failures too. It can report a
        // delayed write error, which counts only if no earlier error is held.
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
    }
    if (ok) {
        writeFailing_ = false;
        return;
    }
    // Only the first failure in a row is logged; a success clears the flag and arms the message
    // again.
    if (!writeFailing_)
        Log::Error("Analytics: cannot write " + file_.string() + " (" +
                   (error == ELOOP || error == EINVAL ? "it is a link or not a regular file, which is refused"
                    : error                           ? std::strerror(error)
                                                      : "write failed") +
                   "); events are dropped until it can be written");
    writeFailing_ = true;
}

}  // namespace platform
