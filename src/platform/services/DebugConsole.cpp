#include "platform/services/DebugConsole.h"

#include <algorithm>

namespace platform {

DebugConsole::DebugConsole(World&) {
    listener_ = Log::AddListener([this](const LogLine& line) { Add(line); });
}

DebugConsole::~DebugConsole() { Log::RemoveListener(listener_); }

void DebugConsole::Add(const LogLine& line) {
    if (capacity_ == 0) return;
    if (lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(line);
    ++version_;
}

void DebugConsole::SetCapacity(size_t lines) {
    capacity_ = lines;
    while (lines_.size() > capacity_) lines_.pop_front();
    ++version_;
}

void DebugConsole::Clear() {
    lines_.clear();
    ++version_;
}

int DebugConsole::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace platform
