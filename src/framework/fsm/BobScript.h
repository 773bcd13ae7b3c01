// The example state machine: Bob starts, walks, runs, attacks for a second, pauses and dies, steered by
// the keys P, W, A, R, D (and S to come back from the dead). Depends on FiniteStateMachine and Input.
#pragma once

#include <string>

#include "framework/fsm/BobStates.h"
#include "framework/fsm/FiniteStateMachine.h"

namespace VorletGame::FiniteStateMachineSystem::Example {

class BobScript : public FiniteStateMachine {
public:
    float timer = 0;  // seconds spent in Attack
    EnumValue previousState;

    BobScript();
    void OnCreate() override;
    void OnFrame() override;

private:
    static bool KeyDown(const std::string& key);

    void EnterStart(BobStates previous);
    void EnterWalk(BobStates previous);
    void UpdateWalk();
    void FixedUpdateWalk();
    void EnterRun(BobStates previous);
    void UpdateRun();
    void EnterAttack(BobStates previous);
    void UpdateAttack();
    void EnterPause(BobStates previous);
    void UpdatePause();
    void ExitPause(BobStates next);
    void EnterDie(BobStates previous);
    void UpdateDie();
};

}  // namespace VorletGame::FiniteStateMachineSystem::Example
