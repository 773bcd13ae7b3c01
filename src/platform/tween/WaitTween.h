// WaitTween: a routine wait that resumes once a tween has completed or been killed.
//   co_await WaitTween(Tweens::Move(transform(), {0, 2, 0}, 0.5f));
#pragma once

#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"

namespace platform {

struct WaitTween : WaitUntil {
    explicit WaitTween(Tween t) : WaitUntil([t] { return !t.IsActive() || t.IsComplete(); }) {}
};

}  // namespace platform
