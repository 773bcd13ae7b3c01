// The in-game debug console: keeps the last lines of the engine log with their level for the
// developer panel's console view, which asks it to show its window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/core/Log.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class DebugConsole : public WorldSystem {
public:
    explicit DebugConsole(World&);
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Oldest first; at most capacity() lines.
    const std::deque<LogLine>& Lines() const { return lines_; }
    size_t capacity() const { return capacity_; }
    // Drops the oldest lines when shrinking.
    void SetCapacity(size_t lines);
    void Clear();
    int Count(LogLevel level) const;

    void ShowLogWindow() { windowShown_ = true; }
    void HideLogWindow() { windowShown_ = false; }
    bool IsLogWindowShown() const { return windowShown_; }

    // Bumped by every change, so views redraw only when something happened.
    uint64_t version() const { return version_; }

    static constexpr size_t kDefaultCapacity = 200;

private:
    void Add(const LogLine& line);

    std::deque<LogLine> lines_;
    size_t capacity_ = kDefaultCapacity;
    bool windowShown_ = false;
    uint64_t version_ = 0;
    int listener_ = 0;
};

}  // namespace platform
