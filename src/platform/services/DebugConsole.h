// The in-game debug console: keeps the last lines of the engine log with their level for the
// developer panel's console view, which asks it to show its window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/WorldSystem.h"

namespace platform {

// The kept lines, oldest first: slots grow to the capacity once, then the oldest is written over.
class LogRing {
public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const LogLine& operator[](size_t i) const { return slots_[(start_ + i) % slots_.size()]; }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[count_ - 1]; }

private:
    friend class DebugConsole;
    void Add(const LogLine& line, size_t capacity);
    void Keep(size_t capacity);  // drops the oldest lines and the slots past `capacity`
    void Clear() { start_ = count_ = 0; }
    void Linearize();

    std::vector<LogLine> slots_;
    size_t start_ = 0, count_ = 0;
};

class DebugConsole : public WorldSystem {
public:
    explicit DebugConsole(World&);
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Oldest first; at most capacity() lines.
    const LogRing& Lines() const { return lines_; }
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

    LogRing lines_;
    size_t capacity_ = kDefaultCapacity;
    bool windowShown_ = false;
    uint64_t version_ = 0;
    int listener_ = 0;
};

}  // namespace platform
