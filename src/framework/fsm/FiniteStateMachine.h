// A behaviour whose states are the values of one enumeration, with handlers found by name ("Enter" +
// state, "Update...", "FixedUpdate...", "LateUpdate...", "Exit...") and declared transitions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/utilities/Enum.h"
#include "platform/core/Behaviour.h"

namespace VorletGame::FiniteStateMachineSystem {

using Utilities::EnumValue;

class FiniteStateMachine : public platform::Behaviour {
public:
    using TickHandler = std::function<void()>;
    // Enter handlers get the state being left, exit handlers the state being entered.
    using EnterExitHandler = std::function<void(EnumValue)>;

    // None before initialization.
    EnumValue CurrentState() const;

    // Call the current state's tick handlers; a subclass that overrides one calls it itself.
    void OnFrame() override;
    void OnPhysicsTick() override;
    void OnLateFrame() override;

protected:
    // Registers every value of T in ascending order, then enters initialState (its enter handler
    // receives initialState itself). Handlers must be published before this.
    template <Utilities::ReflectedEnum T>
    void InitializeFiniteStateMachine(T initialState, bool debug) {
        std::vector<EnumValue> values;
        for (T v : Utilities::Enum<T>::Values()) values.emplace_back(v);
        Initialize(values, initialState, debug);
    }
    bool AddTransitionsToState(EnumValue sourceState, const std::vector<EnumValue>& transitions,
                               bool forceTransition = false);
    bool IsLegalTransition(EnumValue fromState, EnumValue toState);
    bool ChangeCurrentState(EnumValue newState, bool forceTransition = false);

    // The handler table, read once at initialization; publishing a name again replaces it.
    void PublishStateHandler(std::string name, TickHandler handler);
    void PublishStateHandler(std::string name, EnterExitHandler handler);
    template <class C>
    void PublishStateHandler(std::string name, void (C::*handler)()) {
        C* self = static_cast<C*>(this);
        PublishStateHandler(std::move(name), TickHandler([self, handler] { (self->*handler)(); }));
    }
    // Enter/exit handlers may take EnumValue or the machine's own enumeration.
    template <class C, class A>
    void PublishStateHandler(std::string name, void (C::*handler)(A)) {
        C* self = static_cast<C*>(this);
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Arg, EnumValue>) {
            PublishStateHandler(std::move(name),
                                EnterExitHandler([self, handler](EnumValue v) { (self->*handler)(v); }));
        } else {
            static_assert(Utilities::ReflectedEnum<Arg>, "an enter/exit handler takes one state value");
            PublishStateHandler(std::move(name), EnterExitHandler([self, handler](EnumValue v) {
                                    (self->*handler)(v.As<Arg>());
                                }));
        }
    }

private:
    using TickHook = std::shared_ptr<const TickHandler>;
    using EnterExitHook = std::shared_ptr<const EnterExitHandler>;

    struct State {
        EnumValue name;
        TickHook updateMethod;
        TickHook fixedUpdateMethod;
        TickHook lateUpdateMethod;
        EnterExitHook enterMethod;
        EnterExitHook exitMethod;
        bool forceTransition = false;
        std::vector<EnumValue> transitions;
    };

    void Initialize(const std::vector<EnumValue>& values, EnumValue initialState, bool debug);
    bool Initialized();
    bool CreateNewState(EnumValue state);
    template <class H>
    std::shared_ptr<const H> GetMethodInfo(const std::string& name, const std::shared_ptr<const H>& fallback);
    void DoNothingUpdate() {}
    void DoNothingEnterExit(EnumValue) {}
    void PointHooksAt(const State* state);
    const std::string& ClassName() const;

    std::map<EnumValue, State> _states;
    State* _currentState = nullptr;
    bool _inTransition = false;
    bool _initialized = false;
    bool _debugMode = false;
    // Shared so that a hook replaced while it runs (a transition from a tick) outlives its call.
    TickHook _onUpdate;
    TickHook _onFixedUpdate;
    TickHook _onLateUpdate;

    std::map<std::string, std::shared_ptr<const TickHandler>, std::less<>> tickHandlers_;
    std::map<std::string, std::shared_ptr<const EnterExitHandler>, std::less<>> enterExitHandlers_;
    mutable std::string className_;
};

}  // namespace VorletGame::FiniteStateMachineSystem

// Publishes member handlers under their own names:
//     BD_PUBLISH_STATE_HANDLERS(BobScript, EnterWalk, UpdateWalk, ExitPause);
#define BD_PUBLISH_STATE_HANDLER_ONE(Class, handler) PublishStateHandler(#handler, &Class::handler);
#define BD_PUBLISH_STATE_HANDLERS(Class, ...) BD_FOR_EACH(BD_PUBLISH_STATE_HANDLER_ONE, Class, __VA_ARGS__)
