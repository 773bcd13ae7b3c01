/*
 * Forwards clock reads to whichever world is current at the call, or to a static default state
 * when there is none. A time scale change goes through the world and is dropped without one.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace platform {
namespace {
// Returns a mutable reference because SetTargetFrameRate writes through it.
TimeState& T() {
    static TimeState none;
    World* w = World::Current();
    return w ? w->time() : none;
}
}  // namespace

double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
float Time::deltaTime() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
    if (World* w = World::Current()) w->SetTimeScale(scale);
}
int64_t Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace platform
