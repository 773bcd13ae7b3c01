// The state machine's registration, transition table and transitions, with its fixed log lines.
// Depends on platform core (Log).
#include "framework/fsm/FiniteStateMachine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/Log.h"

namespace VorletGame::FiniteStateMachineSystem {

using platform::Log;

// Keeps a table of states, each with its handlers and permitted targets, and moves between them
// one at a time. Handlers are published first; initialization looks them up by name, stores them
// in the states and enters the initial one, and only then are transitions accepted. A change runs
// the exit handler, then the enter handler, then switches the current state and repoints the three
// tick hooks that the frame, physics and late ticks call. Refused requests come back as false.
EnumValue FiniteStateMachine::CurrentState() const {
    return _currentState ? _currentState->name : EnumValue();
}

void FiniteStateMachine::Initialize(const std::vector<EnumValue>& values, EnumValue initialState,
                                    bool debug) {
    // A machine is initialized once; a second call leaves the running states untouched.
    if (_initialized) {
        Log::Error("The FiniteStateMachine component on " + ClassName() + " is already initialized.");
        return;
    }
    // Set before the loop because CreateNewState refuses to work on an uninitialized machine.
    _initialized = true;
    // Drops what an earlier failed attempt registered, so that initialization can be tried again.
    _states.clear();
    _currentState = nullptr;
    PointHooksAt(nullptr);
    // A failed registration leaves the machine uninitialized; the rest then fail the check.
    for (const EnumValue& v : values) _initialized = CreateNewState(v);

    auto it = _states.find(initialState);
    if (it == _states.end()) {
        // Nothing to enter: stay uninitialized rather than run with no current state.
        Log::Error("The FiniteStateMachine component on " + ClassName() + " cannot start in " +
                   initialState.Name() + ": it is not a registered state.");
        _initialized = false;
        return;
    }
    // The pointer stays valid because map entries do not move, and the table is refilled only by
    // initialization.
    _currentState = &it->second;
    // Left false while the enter handler runs, so unlike in ChangeCurrentState that handler may
    // request a transition itself.
    _inTransition = false;
    _debugMode = debug;
    EnterExitHook enter = _currentState->enterMethod;
    (*enter)(initialState);
    // The current state's, not the initial one's: its enter handler may have moved on.
    PointHooksAt(_currentState);
    if (_debugMode)
        Log::Info("FiniteStateMachine : " + ClassName() + " initialized with " + initialState.Name() +
                  " state.");
}

bool FiniteStateMachine::Initialized() {
    if (_initialized) return true;
    Log::Error(ClassName() +
               ": FiniteStateMachine is not initialized. You need to call InitializeFiniteStateMachine().");
    return false;
}

bool FiniteStateMachine::CreateNewState(EnumValue state) {
    if (!Initialized()) return false;
    // A value equal to a registered one is refused, and the false result stops Initialize from
    // registering the values after it.
    if (_states.contains(state)) {
        Log::Info("State " + state.Name() + " is already registered in " + ClassName() + ".");
        return false;
    }
    const std::string n = state.Name();
    // These do-nothing handlers fill the gaps, so each hook of a registered state can be called
    // without a null check.
    auto noTick = std::make_shared<const TickHandler>([this] { DoNothingUpdate(); });
    auto noEnterExit =
        std::make_shared<const EnterExitHandler>([this](EnumValue v) { DoNothingEnterExit(v); });
    State s;
    s.name = state;
    // The name is the prefix plus the state's name: Walk looks for EnterWalk, UpdateWalk,
    // FixedUpdateWalk, LateUpdateWalk and ExitWalk.
    s.enterMethod = GetMethodInfo("Enter" + n, noEnterExit);
    s.updateMethod = GetMethodInfo("Update" + n, noTick);
    s.fixedUpdateMethod = GetMethodInfo("FixedUpdate" + n, noTick);
    s.lateUpdateMethod = GetMethodInfo("LateUpdate" + n, noTick);
    s.exitMethod = GetMethodInfo("Exit" + n, noEnterExit);
    _states.emplace(state, std::move(s));
    return true;
}

// Looks the name up in the table that matches H and returns the fallback when it is not there. The
// result is shared with the table, so publishing the name again later does not alter a state that
// already holds it.
template <class H>
std::shared_ptr<const H> FiniteStateMachine::GetMethodInfo(const std::string& name,
                                                           const std::shared_ptr<const H>& fallback) {
    // The two tables have different types, so the choice is made at compile time, and returning a
    // reference avoids copying the map.
    const auto& table = [this]() -> const auto& {
        if constexpr (std::is_same_v<H, TickHandler>)
            return tickHandlers_;
        else
            return enterExitHandlers_;
    }
    ();
    if (auto it = table.find(name); it != table.end()) return it->second;
    // The name may exist with the wrong signature. An ExitWalk without arguments sits in the tick
    // table, so the lookup for an enter/exit handler misses it and logs that it must take one
    // state value.
    const bool otherShape =
        std::is_same_v<H, TickHandler> ? enterExitHandlers_.contains(name) : tickHandlers_.contains(name);
    if (otherShape)
        Log::Error(
            ClassName() + ": the handler " + name +
            (std::is_same_v<H, TickHandler> ? " must take no arguments" : " must take one state value") +
            "; it is ignored.");
    return fallback;
}

bool FiniteStateMachine::AddTransitionsToState(EnumValue sourceState,
                                               const std::vector<EnumValue>& transitions,
                                               bool forceTransition) {
    if (!Initialized()) return false;
    auto it = _states.find(sourceState);
    if (it == _states.end()) return false;
    State& source = it->second;
    // Overwritten on each call: adding more targets later with the default argument turns an
    // earlier true off again.
    source.forceTransition = forceTransition;
    for (const EnumValue& target : transitions) {
        // A repeated target is logged and skipped, but the others are still added and the call
        // returns true. Targets are not checked for registration here; IsLegalTransition does
        // that.
        if (std::find(source.transitions.begin(), source.transitions.end(), target) !=
            source.transitions.end()) {
            Log::Error("State: " + sourceState.Name() + " already contains a transition for " +
                       target.Name() + " in " + ClassName() + ".");
            continue;
        }
        source.transitions.push_back(target);
    }
    return true;
}

bool FiniteStateMachine::IsLegalTransition(EnumValue fromState, EnumValue toState) {
    if (!Initialized()) return false;
    auto from = _states.find(fromState);
    if (from == _states.end() || !_states.contains(toState)) return false;
    const State& s = from->second;
    // The state's own force flag opens it to any registered state, whether listed or not.
    return s.forceTransition ||
           std::find(s.transitions.begin(), s.transitions.end(), toState) != s.transitions.end();
}

bool FiniteStateMachine::ChangeCurrentState(EnumValue newState, bool forceTransition) {
    if (!Initialized()) return false;
    // A handler that requests a change during a transition is refused, since the outer change has
    // not yet set the current state. The refusal is logged only in debug mode.
    if (_inTransition) {
        if (_debugMode)
            Log::Warning(ClassName() + " requests transition to state " + newState.Name() +
                         " when still transitioning.");
        return false;
    }
    const EnumValue current = _currentState->name;
    // A forced request skips the table, so registration has to be checked separately below.
    if (!forceTransition && !IsLegalTransition(current, newState)) {
        Log::Error(ClassName() + " requests transition: " + current.Name() + " -> " + newState.Name() +
                   " is not a defined transition.");
        return false;
    }
    auto next = _states.find(newState);
    if (next == _states.end()) {
        // Only a forced request gets here: there is no state to enter.
        Log::Error(ClassName() + " requests transition to state " + newState.Name() +
                   ", which is not a registered state.");
        return false;
    }
    if (_debugMode)
        Log::Info(ClassName() + " transition: " + current.Name() + " -> " + newState.Name() + ".");
    _inTransition = true;
    // Both handlers run while _currentState is still the old state. For Walk to Attack, the exit
    // handler of Walk receives Attack, the enter handler of Attack receives Walk, and
    // CurrentState() answers Walk in both.
    EnterExitHook exit = _currentState->exitMethod;
    EnterExitHook enter = next->second.enterMethod;
    (*exit)(newState);
    (*enter)(current);
    _currentState = &next->second;
    _inTransition = false;
    // Done last, so ticks use the new state's handlers only once it has been entered.
    PointHooksAt(_currentState);
    return true;
}

void FiniteStateMachine::OnFrame() {
    // The hook is null until initialization has entered a state, and the tick then does nothing.
    // The local copy keeps the handler alive if it changes state and so repoints _onUpdate while
    // running.
    if (TickHook hook = _onUpdate) (*hook)();
}

void FiniteStateMachine::OnPhysicsTick() {
    if (TickHook hook = _onFixedUpdate) (*hook)();
}

void FiniteStateMachine::OnLateFrame() {
    if (TickHook hook = _onLateUpdate) (*hook)();
}

void FiniteStateMachine::PublishStateHandler(std::string name, TickHandler handler) {
    // Removes the name from the other table so that it has one signature at a time: the latest
    // publication wins. This has to come before name is moved from.
    enterExitHandlers_.erase(name);
    tickHandlers_.insert_or_assign(std::move(name), std::make_shared<const TickHandler>(std::move(handler)));
}

void FiniteStateMachine::PublishStateHandler(std::string name, EnterExitHandler handler) {
    tickHandlers_.erase(name);
    enterExitHandlers_.insert_or_assign(std::move(name),
                                        std::make_shared<const EnterExitHandler>(std::move(handler)));
}

void FiniteStateMachine::PointHooksAt(const State* state) {
    // A null state clears all three hooks, which silences the ticks while initialization rebuilds
    // the table.
    _onUpdate = state ? state->updateMethod : nullptr;
    _onFixedUpdate = state ? state->fixedUpdateMethod : nullptr;
    _onLateUpdate = state ? state->lateUpdateMethod : nullptr;
}

const std::string& FiniteStateMachine::ClassName() const {
    if (className_.empty()) {
        // typeid on the object gives the derived class, so log lines name the concrete machine
        // with its namespace.
        const char* mangled = typeid(*this).name();
        int status = 0;
        char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        // Falls back to the raw type name when demangling fails. The result is cached, so this
        // work is done once per object.
        className_ = status == 0 && demangled ? demangled : mangled;
        // __cxa_demangle allocates its result with malloc and leaves it to the caller to free;
        // freeing null after a failure is allowed.
        std::free(demangled);
    }
    return className_;
}

}  // namespace VorletGame::FiniteStateMachineSystem
