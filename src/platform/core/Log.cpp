/*
 * Delivers log lines to stderr and to the registered listeners, on the main thread only. A line
 * written there goes out at once, after the lines that were waiting; a line from another thread is
 * queued under a mutex until the main thread next writes or calls DeliverDeferred. The listener
 * registry has no lock, so adding and removing listeners belongs to the main thread too.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

struct Registry {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    LogLevel echoLevel = LogLevel::Info;
    // Kept between lines so that a line costs no allocation once warm; a line logged by a
    // listener (depth > 0) uses its own.
    std::vector<std::pair<int, Log::Listener>> snapshot;
    LogLine line;
    int depth = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// The thread that runs static initialisation is the main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

struct Deferred {
    std::mutex mutex;
    std::vector<LogLine> lines;
    std::atomic<bool> any{false};
};

Deferred& Later() {
    static Deferred d;
    return d;
}

void Deliver(LogLevel level, std::string_view text) {
    Registry& r = Reg();
    if (level >= r.echoLevel)
        std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()),
                     text.data());
    if (r.listeners.empty()) return;
    // Snapshot: a listener may add or remove listeners.
    if (r.depth > 0) {
        // A listener has logged while the outer loop is still walking r.snapshot and passing out
        // r.line, so this line needs its own copies; reusing the shared ones would change both
        // under that loop.
        LogLine line{level, std::string(text)};
        auto snapshot = r.listeners;
        for (auto& [id, fn] : snapshot) fn(line);
        return;
    }
    ++r.depth;
    r.line.level = level;
    r.line.text.assign(text);
    r.snapshot.assign(r.listeners.begin(), r.listeners.end());
    for (auto& [id, fn] : r.snapshot) fn(r.line);
    r.snapshot.clear();
    --r.depth;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (std::this_thread::get_id() != g_mainThread) {
        Deferred& d = Later();
        std::lock_guard lock(d.mutex);
        d.lines.push_back({level, std::string(text)});
        d.any = true;
        return;
    }
    // Lines queued earlier by other threads go first, which keeps the output close to the order of
    // writing.
    DeliverDeferred();
    Deliver(level, text);
}

void Log::DeliverDeferred() {
    Deferred& d = Later();
    // Lets the usual case, nothing waiting, skip the mutex on every main-thread line.
    if (!d.any.load(std::memory_order_acquire)) return;
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(d.mutex);
        // Only the swap happens under the lock. A listener that logs comes back through Write to
        // this function, and would deadlock on the mutex if it were still held during delivery.
        lines.swap(d.lines);
        d.any = false;
    }
    for (const LogLine& l : lines) Deliver(l.level, l.text);
}

int Log::AddListener(Listener listener) {
    Registry& r = Reg();
    // Ids count up from 1 and are not handed out again on removal, so removing an old id can't hit
    // a newer listener.
    int id = r.nextId++;
    r.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& v = Reg().listeners;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

void Log::SetEchoLevel(LogLevel level) { Reg().echoLevel = level; }

LogCapture::LogCapture() {
    // The listener holds this object's address, so the destructor has to unregister it.
    id_ = Log::AddListener([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
