// BobScript's transition table, handlers and keys.
// Depends on FiniteStateMachine, platform Input, Time and Log.
#include "framework/fsm/BobScript.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace VorletGame::FiniteStateMachineSystem::Example {

using platform::Log;

// Drives an example character through its states from key presses and logs what it does. The
// constructor publishes the handlers by name, and OnCreate then initializes the machine, which
// looks them up, and fills in the allowed transitions. Each frame runs the current state's update
// handler first and the key checks after it. Attack and Pause share previousState, so entering one
// overwrites what the other stored.
BobScript::BobScript() {
    BD_PUBLISH_STATE_HANDLERS(BobScript, EnterStart, EnterWalk, UpdateWalk, FixedUpdateWalk, EnterRun,
                              UpdateRun, EnterAttack, UpdateAttack, EnterPause, UpdatePause, ExitPause,
                              EnterDie, UpdateDie)
}

void BobScript::OnCreate() {
    // Must come before the transitions, which are refused on an uninitialized machine. It also
    // enters Start at once, so EnterStart runs inside this call.
    InitializeFiniteStateMachine(BobStates::Start, false);
    AddTransitionsToState(BobStates::Start, {BobStates::Walk});
    AddTransitionsToState(BobStates::Walk,
                          {BobStates::Run, BobStates::Attack, BobStates::Pause, BobStates::Die});
    AddTransitionsToState(BobStates::Run,
                          {BobStates::Walk, BobStates::Attack, BobStates::Pause, BobStates::Die});
    AddTransitionsToState(BobStates::Attack,
                          {BobStates::Walk, BobStates::Run, BobStates::Pause, BobStates::Die});
    AddTransitionsToState(BobStates::Pause, {BobStates::Walk, BobStates::Attack, BobStates::Run});
    // Die leads only to Start, and neither Start nor Pause lists Die.
    AddTransitionsToState(BobStates::Die, {BobStates::Start});
}

void BobScript::OnFrame() {
    // Runs first, so the key checks below see the state that the update handler may have switched
    // to.
    FiniteStateMachine::OnFrame();
    if (KeyDown("P") && CurrentState() != BobStates::Pause) ChangeCurrentState(BobStates::Pause);
    // The checks are not exclusive: with W and A pressed in the same frame, Run goes to Walk and
    // then to Attack. A key whose target the current state does not list, such as A in Start,
    // changes nothing and logs an error.
    if (KeyDown("W")) ChangeCurrentState(BobStates::Walk);
    if (KeyDown("A")) ChangeCurrentState(BobStates::Attack);
    if (KeyDown("R")) ChangeCurrentState(BobStates::Run);
    if (KeyDown("D")) ChangeCurrentState(BobStates::Die);
}

bool BobScript::KeyDown(const std::string& key) { return platform::Input::GetKeyDown(key); }

void BobScript::EnterStart(BobStates previous) {
    // At initialization previous is Start itself, so only the second line is logged; a return from
    // Die logs both.
    if (previous == BobStates::Die) Log::Info("I am back from the dead");
    Log::Info("Starting Bob");
}

void BobScript::EnterWalk(BobStates) { Log::Info("Setting walk"); }
void BobScript::UpdateWalk() { Log::Info("I am walking"); }
void BobScript::FixedUpdateWalk() { Log::Info("Physics calculations also"); }
void BobScript::EnterRun(BobStates) { Log::Info("EnterRun"); }
void BobScript::UpdateRun() { Log::Info("I am running"); }

void BobScript::EnterAttack(BobStates previous) {
    previousState = previous;
    // Reset on each entry, or a second attack would start with the time of the first and end
    // early.
    timer = 0;
}

void BobScript::UpdateAttack() {
    Log::Info("I am attacking");
    timer += platform::Time::deltaTime();
    // With frames of 0.25 seconds the fourth one brings timer to 1 and returns to the stored
    // state, so Walk to Attack ends in Walk.
    if (timer >= 1.f) ChangeCurrentState(previousState);
}

void BobScript::EnterPause(BobStates previous) { previousState = previous; }

// Never resumes: this runs only while the state is Pause, and the frame tick's own P check skips
// Pause as well. So P does not leave Pause; W, A and R do.
void BobScript::UpdatePause() {
    if (KeyDown("P") && CurrentState() != BobStates::Pause) ChangeCurrentState(previousState);
}

void BobScript::ExitPause(BobStates) {}
void BobScript::EnterDie(BobStates) { Log::Info("I am so dead right now"); }

void BobScript::UpdateDie() {
    if (KeyDown("S")) ChangeCurrentState(BobStates::Start);
}

}  // namespace VorletGame::FiniteStateMachineSystem::Example
