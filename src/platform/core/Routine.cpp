/*
 * Records in a suspended routine's promise what it waits for: a wake time, a frame number, a
 * predicate or a child routine. Nothing here resumes a routine; that is left to the scheduler.
 * Times are taken from the current world's clocks, or from a default state at zero when there is
 * no world.
 */
#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace platform {
namespace {
const TimeState& Clock() {
    static TimeState none;
    World* w = World::Current();
    return w ? w->time() : none;
}
}  // namespace

void Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    RoutinePromise& p = parent.promise();
    p.wait = WaitKind::Routine;
    // Ownership of the child's frame moves into the parent's promise, leaving the awaited Routine
    // empty.
    p.pendingChild = std::move(*this);
}

void WaitSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.wait = WaitKind::GameSeconds;
    p.wakeAt = Clock().time + seconds;
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.wakeAt = Clock().unscaledTime + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutinePromise& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.wakeFrame = Clock().frameCount + 1;
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutinePromise& p = h.promise();
    p.wait = WaitKind::Until;
    p.until = std::move(predicate);
}

}  // namespace platform
