/*
 * Writes a status line to stderr at most once per kEveryWallSeconds, however often Tick is called.
 * The constructor takes the wall-clock start that both the schedule and the speed figure rest on.
 */
#include "app/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace app {
namespace {

void Clock(char* out, size_t size, double seconds) {
    // Fractions are cut and minutes do not roll into hours: 3725.9 s prints as 62:05.
    const long s = static_cast<long>(seconds);
    std::snprintf(out, size, "%ld:%02ld", s / 60, s % 60);
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, std::optional<double> totalSeconds)
    : enabled_(enabled && isatty(STDERR_FILENO)), total_(totalSeconds) {
    start_ = std::chrono::steady_clock::now();
    next_ = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(kEveryWallSeconds));
}

void ProgressLine::Tick(platform::World& world) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    // Counted from now, not from the missed deadline, so a long stall yields one line instead of a
    // burst.
    next_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(kEveryWallSeconds));
    const double game = world.time().time;
    const double wall = std::chrono::duration<double>(now - start_).count();
    char at[24], of[32] = "";
    Clock(at, sizeof at, game);
    if (total_) {
        char total[24];
        Clock(total, sizeof total, *total_);
        std::snprintf(of, sizeof of, " of %s", total);
    }
    auto* storage = world.FindSystem<platform::StorageSystem>();
    const int doors = storage ? storage->prefs().GetInt("DoorLevel", 0) : 0;
    // 600 game seconds in 3 wall seconds print as 200x.
    std::fprintf(stderr, "progress: game %s%s, %.0fx real time, doors %d\n", at, of,
                 wall > 0 ? game / wall : 0.0, doors);
}

}  // namespace app
