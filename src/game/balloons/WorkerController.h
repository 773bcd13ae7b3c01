// One level model of a worker pumping: its animation speed, or its shaking pump and the routine
// that drives the hose pulses, and its hose shown only while it pumps.
#pragma once

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace Game::Scripts {

class HoseAnimatorController;

class WorkerController : public platform::Behaviour {
public:
    platform::PooledVector<platform::Ref<platform::Animator>> animators;
    platform::Ref<HoseAnimatorController> hoseAnimatorController;
    platform::Ref<platform::SceneObject> hoseObject;
    platform::Ref<platform::SceneObject> pumpTr;
    float currentAnimSpeed = 1;
    bool hasAnim = false;
    platform::Tween shakeTween;
    platform::RoutineHandle pumpCour;
    float animSpeed = 0;

    WorkerController();

    void HoseSetActive(bool hoseActive);
    // Once per pump stroke, from the pumping animation.
    void OnPumpPumped();
    // Seconds between hose pulses of a model without animation.
    static float PumpWait();

protected:
    void OnDeactivate() override;

private:
    void ApplyPumpingSpeed();
    platform::Routine PumpSpeed();
};

}  // namespace Game::Scripts
