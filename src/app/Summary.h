// The one JSON line that --summary prints at exit: what a player or a test cares about.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class World;
}

namespace app {
class FrameTimes;
// With frame times: "frameMs" holds update (and render, in a window) p50, p99 and max.
std::string SummaryLine(platform::World& world, uint64_t seed, const FrameTimes* frameTimes = nullptr);
}  // namespace app
