// The one JSON line that --summary prints at exit: what a player or a test cares about.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class World;
}

namespace app {
std::string SummaryLine(platform::World& world, uint64_t seed);
}
