// A worker's hose: the air pulse that swells its segments one after another, pump to balloon.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Game::Scripts {

class HoseAnimatorController : public platform::Behaviour {
public:
    platform::PooledVector<platform::Ref<platform::SceneObject>> hoseBones;  // pump to balloon, in order
    int pulses = 0;                                                          // pulses started so far

    HoseAnimatorController();

    void ResetHose();
    // One air pulse; published for animation events.
    void StartAnim();
    // Seconds each segment takes to swell: the setting less the speed-up, never below 0.05.
    static float StepTime();

private:
    void AnimTimer();
};

}  // namespace Game::Scripts
