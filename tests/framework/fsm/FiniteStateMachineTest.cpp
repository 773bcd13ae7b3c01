// The state machine's initialization, handler lookup, transition table, forced and refused transitions,
// and its log lines word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fsm/FiniteStateMachine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;
using VorletGame::FiniteStateMachineSystem::EnumValue;
using VorletGame::FiniteStateMachineSystem::FiniteStateMachine;

namespace fsm_test {

// The tests cast 7 and 9 to DoorStates to get values that are outside this list.
BD_ENUM(DoorStates, Closed = 0, Open = 1, Locked = 2, Broken = 3)
BD_ENUM(AliasStates, First = 0, Second = 1, Again = 1, Third = 2)

const std::string kClass = "fsm_test::DoorMachine";

// Broken offers no handlers at all.
class DoorMachine : public FiniteStateMachine {
public:
    // Handlers add their own name and the state they were given, as in "EnterClosed<Open" or
    // "ExitOpen>Closed", so one comparison checks order and arguments together.
    std::vector<std::string> calls;
    std::vector<EnumValue> seenDuringExit;  // CurrentState() as the exit handler saw it
    // Empty means no request. A test fills one to make that handler ask for a transition from
    // inside its own call.
    EnumValue requestFromExit, requestFromEnter, requestFromUpdate;
    // Both start as true, so false can only mean that a handler asked and was refused.
    bool exitRequestResult = true, enterRequestResult = true;

    // Handlers are offered by name in the constructor, before initialization looks them up. The
    // name is the hook followed by the state, so UpdateClosed ticks in Closed. Open and Locked
    // leave some hooks out, and the machine must treat those as doing nothing.
    DoorMachine() {
        BD_PUBLISH_STATE_HANDLERS(DoorMachine, EnterClosed, UpdateClosed, FixedUpdateClosed, LateUpdateClosed,
                                  ExitClosed, EnterOpen, UpdateOpen, ExitOpen, EnterLocked)
    }

    using FiniteStateMachine::AddTransitionsToState;
    using FiniteStateMachine::ChangeCurrentState;
    using FiniteStateMachine::InitializeFiniteStateMachine;
    using FiniteStateMachine::IsLegalTransition;
    using FiniteStateMachine::PublishStateHandler;

private:
    // State handlers may take the enumeration itself, as here, or an EnumValue, as ExitClosed
    // does. The class mixes both so that each form is exercised.
    void EnterClosed(DoorStates previous) {
        calls.push_back("EnterClosed<" + EnumValue(previous).Name());
        // Forced, so the transition table cannot be the reason for a refusal. What remains is the
        // guard against requests made during a transition.
        if (requestFromEnter.HasValue()) enterRequestResult = ChangeCurrentState(requestFromEnter, true);
    }
    void UpdateClosed() { calls.push_back("UpdateClosed"); }
    void FixedUpdateClosed() { calls.push_back("FixedUpdateClosed"); }
    void LateUpdateClosed() { calls.push_back("LateUpdateClosed"); }
    void ExitClosed(EnumValue next) { calls.push_back("ExitClosed>" + next.Name()); }
    void EnterOpen(EnumValue previous) { calls.push_back("EnterOpen<" + previous.Name()); }
    void UpdateOpen() {
        calls.push_back("UpdateOpen");
        // Takes the request and clears it before the change starts, so a later UpdateOpen does not
        // ask again.
        if (requestFromUpdate.HasValue()) ChangeCurrentState(std::exchange(requestFromUpdate, {}));
    }
    void ExitOpen(DoorStates next) {
        calls.push_back("ExitOpen>" + EnumValue(next).Name());
        // Records what the machine reports as current while the old state is still being left.
        seenDuringExit.push_back(CurrentState());
        if (requestFromExit.HasValue()) exitRequestResult = ChangeCurrentState(requestFromExit, true);
    }
    void EnterLocked(DoorStates previous) { calls.push_back("EnterLocked<" + EnumValue(previous).Name()); }
};

// Publishes no handlers. It serves to initialize a machine from an enumeration in which two names
// share a value.
class AliasMachine : public FiniteStateMachine {
public:
    using FiniteStateMachine::ChangeCurrentState;
    using FiniteStateMachine::InitializeFiniteStateMachine;
};

using Calls = std::vector<std::string>;

struct Fsm : ::testing::Test {
    World world;
    DoorMachine* door = world.CreateObject("door")->AddComponent<DoorMachine>();
    // Declared after the door, so the capture begins once the door exists and holds what the test
    // itself causes.
    LogCapture log;

    std::string NotInitialized() const {
        return kClass +
               ": FiniteStateMachine is not initialized. You need to call InitializeFiniteStateMachine().";
    }
    int Count(LogLevel level, const std::string& text) const {
        int n = 0;
        // Level and full text must both match, which is what pins the log lines word for word.
        for (const LogLine& l : log.Lines()) n += l.level == level && l.text == text;
        return n;
    }
    int Errors() const {
        int n = 0;
        // Counts errors alone. Warnings are left out, unlike in the helper of the same name for
        // Bob.
        for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Error;
        return n;
    }
};

// The four operations must fail in the same way on a fresh machine: return false and write the one
// check error. The forced change is among them, so forcing does not get round the check.
TEST_F(Fsm, EveryOperationBeforeInitializationIsRefusedWithTheCheckError) {
    using Op = bool (*)(DoorMachine&);
    // The lambdas capture nothing, so they convert to plain function pointers and can sit in one
    // table.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"declare",
         [](DoorMachine& m) { return m.AddTransitionsToState(DoorStates::Closed, {DoorStates::Open}); }},
        {"legal", [](DoorMachine& m) { return m.IsLegalTransition(DoorStates::Closed, DoorStates::Open); }},
        {"change", [](DoorMachine& m) { return m.ChangeCurrentState(DoorStates::Open); }},
        {"forced change", [](DoorMachine& m) { return m.ChangeCurrentState(DoorStates::Open, true); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        // Starts each row with an empty log. Otherwise the counts of one below would grow with
        // each operation.
        log.Clear();
        EXPECT_FALSE(op(*door));
        EXPECT_EQ(Count(LogLevel::Error, NotInitialized()), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    world.Step(3);  // ticks with empty hooks do nothing
    EXPECT_TRUE(door->calls.empty());
    // A machine that was never initialized has an empty state, not the first value of the
    // enumeration.
    EXPECT_FALSE(door->CurrentState().HasValue());
}

TEST_F(Fsm, InitialEnterGetsItsOwnStateAndASecondInitializationKeepsTheFirst) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, true);
    // There is no earlier state at this point, so the enter handler is given the initial state
    // itself as the previous one.
    EXPECT_EQ(door->calls, Calls{"EnterClosed<Closed"});
    EXPECT_EQ(Count(LogLevel::Info, "FiniteStateMachine : " + kClass + " initialized with Closed state."), 1);

    // Asks for another state and another debug setting, so the checks below can tell that neither
    // was taken over.
    door->InitializeFiniteStateMachine(DoorStates::Open, false);
    EXPECT_EQ(
        Count(LogLevel::Error, "The FiniteStateMachine component on " + kClass + " is already initialized."),
        1);
    EXPECT_EQ(door->CurrentState(), DoorStates::Closed);
    EXPECT_EQ(door->calls, Calls{"EnterClosed<Closed"});
    // Debug mode from the first call still holds.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Closed, {DoorStates::Open}));
    EXPECT_TRUE(door->ChangeCurrentState(DoorStates::Open));
    // This line is written in debug mode only. Finding it shows that the false passed to the
    // second call had no effect.
    EXPECT_EQ(Count(LogLevel::Info, kClass + " transition: Closed -> Open."), 1);
}

// Initialization, the declaration and a successful change must all stay silent when debug is off.
// The one line left is the error for Open to Locked, which was never declared.
TEST_F(Fsm, WithoutDebugOnlyErrorsAreLogged) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, false);
    door->AddTransitionsToState(DoorStates::Closed, {DoorStates::Open});
    door->ChangeCurrentState(DoorStates::Open);
    door->ChangeCurrentState(DoorStates::Locked);  // undefined: its error is not a debug line
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

TEST_F(Fsm, TicksCallTheCurrentStatesHandlersAndAStateWithoutHandlersDoesNothing) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, false);
    // Drops the entry of the initial EnterClosed, leaving just the ticks to compare.
    door->calls.clear();
    world.Step(2);  // the physics step falls due in the second frame
    // The first frame gives Update and LateUpdate, and the second puts FixedUpdate ahead of the
    // same two, which makes five entries.
    EXPECT_EQ(door->calls, (Calls{"UpdateClosed", "LateUpdateClosed", "FixedUpdateClosed", "UpdateClosed",
                                  "LateUpdateClosed"}));

    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Closed, {DoorStates::Broken}));
    // A transition from a state to itself needs a declaration like the others.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Broken, {DoorStates::Broken}));
    EXPECT_TRUE(door->ChangeCurrentState(DoorStates::Broken));
    EXPECT_TRUE(door->ChangeCurrentState(DoorStates::Broken));  // to itself: no-op exit and enter
    door->calls.clear();
    // Ten frames are enough for physics steps to fall due as well, so the missing fixed handler of
    // Broken is covered along with the missing update and late update ones.
    world.Step(10);
    EXPECT_TRUE(door->calls.empty());
    EXPECT_EQ(door->CurrentState(), DoorStates::Broken);
    EXPECT_EQ(Errors(), 0);
}

// Makes the same request twice, first plain and then forced. The plain one must leave state and
// handlers untouched, and the forced one must go through the full exit and enter sequence.
TEST_F(Fsm, UndefinedTransitionIsRefusedAndTheForcedOneRunsExitThenEnter) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, true);
    door->AddTransitionsToState(DoorStates::Closed, {DoorStates::Open});
    door->calls.clear();

    EXPECT_FALSE(door->IsLegalTransition(DoorStates::Closed, DoorStates::Locked));
    EXPECT_FALSE(door->ChangeCurrentState(DoorStates::Locked));
    EXPECT_EQ(Count(LogLevel::Error,
                    kClass + " requests transition: Closed -> Locked is not a defined transition."),
              1);
    EXPECT_EQ(door->CurrentState(), DoorStates::Closed);
    EXPECT_TRUE(door->calls.empty());

    // Forcing skips the table but not the handlers. The exit is told where the machine is going
    // and the enter where it came from, in that order.
    EXPECT_TRUE(door->ChangeCurrentState(DoorStates::Locked, true));
    EXPECT_EQ(door->calls, (Calls{"ExitClosed>Locked", "EnterLocked<Closed"}));
    EXPECT_EQ(door->CurrentState(), DoorStates::Locked);
    // A forced change is logged with the same line as a declared one.
    EXPECT_EQ(Count(LogLevel::Info, kClass + " transition: Closed -> Locked."), 1);
}

TEST_F(Fsm, AForceTransitionStateGoesToAnyRegisteredStateUntilItsFlagIsOverwritten) {
    door->InitializeFiniteStateMachine(DoorStates::Open, false);
    // No targets are listed. The flag alone opens the way to the registered states, Open itself
    // included.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Open, {}, true));
    EXPECT_TRUE(door->IsLegalTransition(DoorStates::Open, DoorStates::Locked));
    EXPECT_TRUE(door->IsLegalTransition(DoorStates::Open, DoorStates::Open));
    EXPECT_FALSE(door->IsLegalTransition(DoorStates::Open, static_cast<DoorStates>(9)));  // not registered
    EXPECT_FALSE(door->IsLegalTransition(DoorStates::Locked, DoorStates::Open));  // the flag is per state

    // Leaving the flag out passes false, and the call overwrites the stored value instead of
    // keeping the earlier true. From here on the list counts again, so Locked is closed and
    // Closed, just declared, is open.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Open, {DoorStates::Closed}));  // flag back to false
    EXPECT_FALSE(door->IsLegalTransition(DoorStates::Open, DoorStates::Locked));
    EXPECT_TRUE(door->IsLegalTransition(DoorStates::Open, DoorStates::Closed));
    EXPECT_TRUE(door->ChangeCurrentState(DoorStates::Closed));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Fsm, DeclaringATargetTwiceLogsOnceAndKeepsOneEntry) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, false);
    const std::string duplicate = "State: Closed already contains a transition for Open in " + kClass + ".";
    // The second Open is reported and skipped, but Locked behind it is still added and the call
    // returns true. A duplicate does not end the declaration.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Closed,
                                            {DoorStates::Open, DoorStates::Open, DoorStates::Locked}));
    EXPECT_EQ(Count(LogLevel::Error, duplicate), 1);
    EXPECT_EQ(Errors(), 1);
    // A later call appends to the same list: Open is still there once, Locked too.
    EXPECT_TRUE(door->AddTransitionsToState(DoorStates::Closed, {DoorStates::Locked, DoorStates::Broken}));
    EXPECT_EQ(
        Count(LogLevel::Error, "State: Closed already contains a transition for Locked in " + kClass + "."),
        1);
    // Still one, because the later call did not name Open again.
    EXPECT_EQ(Count(LogLevel::Error, duplicate), 1);
    for (DoorStates to : {DoorStates::Open, DoorStates::Locked, DoorStates::Broken})
        EXPECT_TRUE(door->IsLegalTransition(DoorStates::Closed, to));
}

TEST_F(Fsm, UnregisteredSourcesAreRefusedSilentlyAndUnregisteredTargetsAreKeptButNeverLegal) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, false);
    EXPECT_FALSE(door->AddTransitionsToState(static_cast<DoorStates>(9), {DoorStates::Open}));
    // AliasStates::First has the same number as DoorStates::Closed, 0. The refusal shows that the
    // enumeration is part of a state's identity and not just its number.
    EXPECT_FALSE(door->AddTransitionsToState(AliasStates::First, {DoorStates::Open}));  // another enumeration
    EXPECT_TRUE(log.Lines().empty());
    // Unregistered targets do not make the declaration fail and log nothing. They are caught
    // later, when the transition is checked.
    EXPECT_TRUE(
        door->AddTransitionsToState(DoorStates::Closed, {static_cast<DoorStates>(9), AliasStates::Third}));
    EXPECT_FALSE(door->IsLegalTransition(DoorStates::Closed, static_cast<DoorStates>(9)));
    // Third is 2, the same number as Locked, and was declared as a target above. The request still
    // fails, and the error names it Third and not Locked.
    EXPECT_FALSE(door->ChangeCurrentState(AliasStates::Third));
    EXPECT_EQ(
        Count(LogLevel::Error, kClass + " requests transition: Closed -> Third is not a defined transition."),
        1);
}

// Forcing gets past the transition table, but the target must still be a registered state.
// Otherwise the machine would end up in a state it has no record of.
TEST_F(Fsm, AForcedTransitionToAnUnregisteredValueIsRefusedWithAnError) {
    door->InitializeFiniteStateMachine(DoorStates::Closed, true);
    door->calls.clear();
    log.Clear();
    EXPECT_FALSE(door->ChangeCurrentState(static_cast<DoorStates>(9), true));
    // Second has the same number as Open, 1, but belongs to the other enumeration, so it must not
    // be taken for Open.
    EXPECT_FALSE(door->ChangeCurrentState(AliasStates::Second, true));
    // The value 9 has no name in DoorStates, so the message shows the number. Second below is
    // shown by name.
    EXPECT_EQ(
        Count(LogLevel::Error, kClass + " requests transition to state 9, which is not a registered state."),
        1);
    EXPECT_EQ(Count(LogLevel::Error,
                    kClass + " requests transition to state Second, which is not a registered state."),
              1);
    EXPECT_EQ(log.Lines().size(), 2u);  // no transition line either
    EXPECT_EQ(door->CurrentState(), DoorStates::Closed);
    EXPECT_TRUE(door->calls.empty());
    world.Step(1);
    // The refused requests left Closed fully in place: its tick handlers still run in the next
    // frame.
    EXPECT_EQ(door->calls, (Calls{"UpdateClosed", "LateUpdateClosed"}));
}

// While a transition is running, the exit and the enter handler each ask for another one. Both
// requests must be refused although they are forced, and the outer transition must still finish in
// the state first asked for.
TEST_F(Fsm, RequestsFromInsideExitOrEnterAreRefusedAndTheOldStateShowsDuringExit) {
    struct Row {
        // The refusal itself does not depend on debug mode. Only the warnings do, so the second
        // row expects the same results with none logged.
        bool debug;
        int warnings;
    };
    for (Row row : {Row{true, 2}, Row{false, 0}}) {
        SCOPED_TRACE(row.debug);
        // Each row gets its own world and machine, since a machine can be initialized successfully
        // once. The fixture's door is not used here.
        World w;
        auto* m = w.CreateObject("door")->AddComponent<DoorMachine>();
        m->InitializeFiniteStateMachine(DoorStates::Open, row.debug);
        m->AddTransitionsToState(DoorStates::Open, {DoorStates::Closed});
        m->requestFromExit = DoorStates::Locked;
        m->requestFromEnter = DoorStates::Broken;
        // Removes the lines of the initialization, so what is counted below comes from the
        // transition alone.
        log.Clear();
        EXPECT_TRUE(m->ChangeCurrentState(DoorStates::Closed));
        EXPECT_FALSE(m->exitRequestResult);
        EXPECT_FALSE(m->enterRequestResult);
        // CurrentState() still gives Open while ExitOpen runs. The change to Closed happens after
        // the exit handler returns.
        EXPECT_EQ(m->seenDuringExit, std::vector<EnumValue>{DoorStates::Open});
        EXPECT_EQ(m->CurrentState(), DoorStates::Closed);
        // The two warnings of the debug row are one for each handler, so each text is expected 2 /
        // 2 = 1 time, or 0 / 2 = 0 times without debug.
        EXPECT_EQ(Count(LogLevel::Warning,
                        kClass + " requests transition to state Locked when still transitioning."),
                  row.warnings / 2);
        EXPECT_EQ(Count(LogLevel::Warning,
                        kClass + " requests transition to state Broken when still transitioning."),
                  row.warnings / 2);
        EXPECT_EQ(Errors(), 0);
        // The guard is released: the next request goes through.
        m->requestFromEnter = {};
        // Forced because nothing was declared for Closed. A guard that stayed set after the
        // refusals would refuse this request as well.
        EXPECT_TRUE(m->ChangeCurrentState(DoorStates::Open, true));
    }
}

// The change is made at once, inside the update handler, and not put off to the end of the frame.
TEST_F(Fsm, ATransitionAskedFromATickTakesEffectForTheNextTick) {
    door->InitializeFiniteStateMachine(DoorStates::Open, false);
    door->AddTransitionsToState(DoorStates::Open, {DoorStates::Closed});
    door->requestFromUpdate = DoorStates::Closed;
    door->calls.clear();
    world.Step(1);
    // UpdateOpen asks, exit and enter run within that call, and the late update of the same frame
    // already belongs to Closed. UpdateClosed is absent because this frame's update has been used
    // up.
    EXPECT_EQ(door->calls, (Calls{"UpdateOpen", "ExitOpen>Closed", "EnterClosed<Open", "LateUpdateClosed"}));
}

TEST_F(Fsm, AnInitialEnterHandlerThatMovesOnLeavesTheTicksWithTheNewState) {
    // Has to be set before initialization, which is when EnterClosed runs and makes the request.
    door->requestFromEnter = DoorStates::Locked;
    // Entering the initial state is not a transition, so the guard that refuses requests from
    // enter handlers does not apply and the machine moves on to Locked before this call returns.
    door->InitializeFiniteStateMachine(DoorStates::Closed, false);
    EXPECT_TRUE(door->enterRequestResult);
    // The result flag starts out as true, so this check is what shows that the request was made
    // and carried out.
    EXPECT_EQ(door->CurrentState(), DoorStates::Locked);
    door->calls.clear();
    world.Step(2);
    EXPECT_TRUE(door->calls.empty());  // Locked has no tick handlers; Closed's must not run
}

TEST_F(Fsm, AHandlerOfTheWrongShapeIsReportedAndIgnored) {
    int ran = 0;
    // Published by name from outside the class, before initialization. The name fits the enter
    // hook of Broken, but an enter handler must take a state value and this one takes nothing.
    door->PublishStateHandler("EnterBroken", [&ran] { ++ran; });
    // The opposite mistake: an update handler must take no arguments, and this one expects a
    // state.
    door->PublishStateHandler("UpdateBroken", [&ran](EnumValue) { ++ran; });
    door->InitializeFiniteStateMachine(DoorStates::Broken, false);
    // Initialization has already entered Broken, and this frame would run its update. With ran
    // still zero below, neither handler was called.
    world.Step(1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Count(LogLevel::Error,
                    kClass + ": the handler EnterBroken must take one state value; it is ignored."),
              1);
    EXPECT_EQ(
        Count(LogLevel::Error, kClass + ": the handler UpdateBroken must take no arguments; it is ignored."),
        1);
}

// Registration stops counting as complete when a number comes up twice. The duplicate is reported
// as an info line, even without debug, and later operations find the machine not initialized.
TEST(FsmSetup, ADuplicateEnumerationValueLeavesTheMachineUninitialized) {
    World world;
    auto* m = world.CreateObject("alias")->AddComponent<AliasMachine>();
    LogCapture log;
    m->InitializeFiniteStateMachine(AliasStates::First, false);
    const std::string cls = "fsm_test::AliasMachine";
    const std::string notInitialized =
        cls + ": FiniteStateMachine is not initialized. You need to call InitializeFiniteStateMachine().";
    // Values in ascending order: First, Second, Again (= Second), Third.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text, "State Second is already registered in " + cls + ".");
    EXPECT_EQ(log.Lines()[1].text, notInitialized);  // Third fails the check
    // The state was set even though initialization did not complete, so a value in CurrentState()
    // does not prove that the machine is usable.
    EXPECT_EQ(m->CurrentState(), AliasStates::First);
    // Second is a registered state and the change is forced, so the refusal comes from the
    // initialization check.
    EXPECT_FALSE(m->ChangeCurrentState(AliasStates::Second, true));
}

// A bad initial value must leave the machine as if it had not been initialized: no state, no enter
// call, requests refused and no ticks.
TEST(FsmSetup, AnInitialValueThatIsNoStateIsRefused) {
    World world;
    auto* m = world.CreateObject("door")->AddComponent<DoorMachine>();
    LogCapture log;
    m->InitializeFiniteStateMachine(static_cast<DoorStates>(7), true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The FiniteStateMachine component on " + kClass +
                                                  " cannot start in 7: it is not a registered state."));
    EXPECT_TRUE(m->calls.empty());
    EXPECT_FALSE(m->CurrentState().HasValue());
    EXPECT_FALSE(m->ChangeCurrentState(DoorStates::Open, true));
    world.Step(2);
    EXPECT_TRUE(m->calls.empty());
    // The failed attempt does not count as the first initialization, so this call is accepted and
    // not answered with the "already initialized" error.
    m->InitializeFiniteStateMachine(DoorStates::Open, false);  // may still start properly
    EXPECT_EQ(m->CurrentState(), DoorStates::Open);
    EXPECT_EQ(m->calls, Calls{"EnterOpen<Open"});
}

}  // namespace fsm_test
