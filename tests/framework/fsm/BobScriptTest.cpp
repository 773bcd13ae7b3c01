// The example machine driven by keys through the input system: its table, timed attack and log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/fsm/BobScript.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

using namespace platform;
using VorletGame::FiniteStateMachineSystem::Example::BobScript;
using VorletGame::FiniteStateMachineSystem::Example::BobStates;

namespace {

// The machine puts its full class name in front of its error lines, so the expected text is built
// from this.
const std::string kBob = "VorletGame::FiniteStateMachineSystem::Example::BobScript";

struct Bob : ::testing::Test {
    World world;
    // Declared before bob because members are initialized in order: the capture must already be
    // running to catch the "Starting Bob" line written while the component is added.
    LogCapture log;
    BobScript* bob = world.CreateObject("bob")->AddComponent<BobScript>();

    // Down in one frame, up in the next.
    void Press(const std::string& key) {
        // Each press takes two frames, so a state entered in the first one also gets to tick. The
        // release matters too: the next press of the same key has to count as a new one.
        InputEvent e;
        e.kind = InputEvent::Kind::KeyDown;
        e.key = key;
        world.System<InputSystem>().Feed(e);
        world.Step(1);
        e.kind = InputEvent::Kind::KeyUp;
        world.System<InputSystem>().Feed(e);
        world.Step(1);
    }
    // The info lines other than the per-tick ones, in order.
    std::vector<std::string> Said() const {
        // These lines repeat with the number of frames, so leaving them out lets the tests compare
        // the rest exactly.
        const std::vector<std::string> ticks = {"I am walking", "I am running", "I am attacking",
                                                "Physics calculations also"};
        std::vector<std::string> out;
        for (const LogLine& l : log.Lines())
            if (l.level == LogLevel::Info && std::find(ticks.begin(), ticks.end(), l.text) == ticks.end())
                out.push_back(l.text);
        return out;
    }
    int Errors() const {
        int n = 0;
        // Counts whatever is not an info line, so warnings are included along with errors.
        for (const LogLine& l : log.Lines()) n += l.level != LogLevel::Info;
        return n;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Bob, StartsWithoutComingBackFromTheDead) {
    EXPECT_EQ(bob->CurrentState(), BobStates::Start);
    EXPECT_EQ(Said(), Lines{"Starting Bob"});
    world.Step(5);
    EXPECT_EQ(log.Lines().size(), 1u);  // Start has no tick handlers
}

TEST_F(Bob, AttackFromWalkReturnsToWalkAfterOneSecond) {
    Press("W");
    ASSERT_EQ(bob->CurrentState(), BobStates::Walk);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "I am walking"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Physics calculations also"));
    Press("A");
    ASSERT_EQ(bob->CurrentState(), BobStates::Attack);
    // The attack has to remember where it came from, since that is the state it returns to when
    // the time is up.
    EXPECT_EQ(bob->previousState, BobStates::Walk);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "I am attacking"));

    // With the scale at zero, three seconds of stepping add nothing to the attack time. A timer on
    // real time would have ended the attack here.
    world.SetTimeScale(0);  // the timer counts game time
    world.StepSeconds(3);
    EXPECT_EQ(bob->CurrentState(), BobStates::Attack);
    world.SetTimeScale(1);
    world.StepSeconds(0.85);  // about 0.87 s attacked by now
    EXPECT_EQ(bob->CurrentState(), BobStates::Attack);
    // Takes the attack to about 1.07 s, past the one second limit, and the machine goes back to
    // Walk without a key.
    world.StepSeconds(0.2);
    EXPECT_EQ(bob->CurrentState(), BobStates::Walk);
    // "Setting walk" appears twice: once for the W key and once for the return from the attack.
    EXPECT_EQ(Said(), (Lines{"Starting Bob", "Setting walk", "Setting walk"}));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Bob, DeathThenStartComesBackFromTheDeadAndDeathFromStartIsRefused) {
    Press("D");
    EXPECT_EQ(bob->CurrentState(), BobStates::Start);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             kBob + " requests transition: Start -> Die is not a defined transition."));
    // Drops the expected error of the refused D, so that the Errors() check at the end covers just
    // the second half.
    log.Clear();

    Press("W");
    Press("D");
    ASSERT_EQ(bob->CurrentState(), BobStates::Die);
    Press("S");
    EXPECT_EQ(bob->CurrentState(), BobStates::Start);
    EXPECT_EQ(Said(),
              (Lines{"Setting walk", "I am so dead right now", "I am back from the dead", "Starting Bob"}));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Bob, PDoesNotLeavePauseButWalkDoes) {
    // The refused request leaves Bob in Start, which is why W has to come before the next R.
    Press("R");  // Start -> Run is not declared
    EXPECT_EQ(bob->CurrentState(), BobStates::Start);
    Press("W");
    Press("R");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "I am running"));
    Press("P");
    ASSERT_EQ(bob->CurrentState(), BobStates::Pause);
    EXPECT_EQ(bob->previousState, BobStates::Run);
    log.Clear();
    // The empty log shows that P in Pause does not even ask for a transition, as a refused one
    // would log an error. It also shows that Pause has no tick lines.
    Press("P");
    EXPECT_EQ(bob->CurrentState(), BobStates::Pause);
    EXPECT_TRUE(log.Lines().empty());
    Press("W");
    EXPECT_EQ(bob->CurrentState(), BobStates::Walk);
    EXPECT_EQ(Said(), Lines{"Setting walk"});
}

}  // namespace
