/*
 * Copies log lines into a ring of reusable slots and bumps a version so views know to redraw. The
 * constructor registers the log listener that feeds Add, and the destructor must remove it because
 * it captures this.
 */
#include "platform/services/DebugConsole.h"

#include <algorithm>

namespace platform {

// Room each slot keeps, enough for most lines.
constexpr size_t kLineRoom = 128;

DebugConsole::DebugConsole(World&) {
    listener_ = Log::AddListener([this](const LogLine& line) { Add(line); });
}

DebugConsole::~DebugConsole() { Log::RemoveListener(listener_); }

// Puts the oldest line at index 0: slots d, e, c with start_ 2 become c, d, e. Resizing without
// this would split the sequence.
void LogRing::Linearize() {
    std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(start_), slots_.end());
    start_ = 0;
}

void LogRing::Add(const LogLine& line, size_t capacity) {
    if (count_ == slots_.size() && slots_.size() < capacity) {
        // All the slots at once, each with room for a line: later lines need no new memory.
        Linearize();
        const size_t had = slots_.size();
        slots_.resize(capacity);
        for (size_t i = had; i < capacity; ++i) slots_[i].text.reserve(kLineRoom);
    }
    LogLine* slot = nullptr;
    if (count_ < slots_.size()) {
        // First free slot after the newest line, wrapping past the end.
        slot = &slots_[(start_ + count_) % slots_.size()];
        ++count_;
    } else {
        slot = &slots_[start_];  // the oldest line is written over
        start_ = (start_ + 1) % slots_.size();
    }
    slot->level = line.level;
    slot->text.assign(line.text);
}

void LogRing::Keep(size_t capacity) {
    Linearize();
    if (count_ > capacity) {
        // Shrinking five lines to three erases the first two, the oldest after Linearize.
        slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(count_ - capacity));
        count_ = capacity;
    }
    if (slots_.size() > capacity) slots_.resize(capacity);
}

void DebugConsole::Add(const LogLine& line) {
    // With no slots, the ring's modulo would divide by zero.
    if (capacity_ == 0) return;
    lines_.Add(line, capacity_);
    ++version_;
}

void DebugConsole::SetCapacity(size_t lines) {
    capacity_ = lines;
    lines_.Keep(capacity_);
    ++version_;
}

void DebugConsole::Clear() {
    lines_.Clear();
    ++version_;
}

int DebugConsole::Count(LogLevel level) const {
    int n = 0;
    for (size_t i = 0; i < lines_.size(); ++i) n += lines_[i].level == level;
    return n;
}

}  // namespace platform
