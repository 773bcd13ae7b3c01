/*
 * Reads the system clock in seconds and adds the world's offset, so that a pinned moment is
 * shifted by the offset as well.
 */
#include "platform/core/WallClock.h"

#include <chrono>

#include "platform/core/World.h"

namespace platform {

double WallClock::SystemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double WallClock::Now() const { return (pinned_ ? *pinned_ : SystemNow()) + offset_; }

double WallClock::CurrentNow() {
    World* w = World::Current();
    return w ? w->System<WallClock>().Now() : SystemNow();
}

}  // namespace platform
