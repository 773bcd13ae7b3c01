// The wall clock: seconds since the Unix epoch with sub-second precision, plus an offset that a
// test or `--clock-offset` sets ("three hours have passed"). Offline time is measured on it.
// One per world (a world system), so no offset outlives the world that set it.
#pragma once

#include <optional>

#include "platform/core/WorldSystem.h"

namespace platform {

class WallClock : public WorldSystem {
public:
    explicit WallClock(World&) {}

    // The system clock's seconds since the epoch plus the offset, or the pinned moment.
    double Now() const;
    double offset() const { return offset_; }
    void SetOffset(double seconds) { offset_ = seconds; }
    void AddOffset(double seconds) { offset_ += seconds; }
    // Holds Now() at one moment (plus the offset) until unpinned; tests use it for exact spans.
    void Pin(std::optional<double> seconds) { pinned_ = seconds; }

    // The system clock alone.
    static double SystemNow();
    // The current world's clock; without a world, the system clock.
    static double CurrentNow();

private:
    double offset_ = 0;
    std::optional<double> pinned_;
};

}  // namespace platform
