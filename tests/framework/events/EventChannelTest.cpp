// Event channels and their listeners: registration, last-first raise order, changes during a raise,
// and registration following the listener's activity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/FloatEventListener.h"
#include "framework/events/GameEventListener.h"
#include "framework/events/IntEventListener.h"
#include "platform/core/World.h"

using namespace VorletGame::Events;
using platform::SceneObject;
using platform::World;

namespace {

// A plain listener that records its calls in a shared log.
struct Recorder : IGameEventListener<int> {
    // Prefixes the entries this listener writes, so the shared log tells who was called and in
    // what order.
    std::string name;
    // Not owned: the log is declared before the recorders in each test, so it outlives them.
    std::vector<std::string>* log;
    // Empty unless a test sets it. It lets a listener change the channel from inside its own call,
    // in the middle of a raise.
    std::function<void()> onRaise;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnEventRaised(int item) override {
        // The entry joins name and payload, so listener "a" raised with 1 writes "a1".
        log->push_back(name + std::to_string(item));
        // Runs after the entry is written, so a listener that unregisters itself here still shows
        // up in the log for this raise.
        if (onRaise) onRaise();
    }
};

// A listener behaviour on its own object whose response appends the object's name.
GameEventListener* MakeListener(World& world, const std::string& name, std::shared_ptr<GameEvent> channel,
                                std::vector<std::string>& log) {
    // The world owns the object. The returned pointer is good until the object is destroyed or the
    // world ends.
    SceneObject* obj = world.CreateObject(name);
    obj->SetActive(false);  // wired before it comes alive, as the scene content does
    auto* l = obj->AddComponent<GameEventListener>();
    // The field is set directly, not through SetGameEvent. That is enough here because the object
    // is inactive and registration happens on activation.
    l->gameEvent = std::move(channel);
    // The name is captured by value because the parameter is a reference that may be gone when the
    // response runs. The log is captured by reference and has to stay alive as long as the channel
    // can be raised.
    l->lumoEventResponse.Subscribe(nullptr, 0, [&log, name](Void) { log.push_back(name); });
    // Activation is what registers the listener with the channel, so the order of MakeListener
    // calls is also the registration order.
    obj->SetActive(true);
    return l;
}

// Raising an empty channel has to return normally and leave the count at zero.
TEST(EventChannel, RaiseWithoutListenersDoesNothing) {
    IntEvent channel;
    channel.Raise(3);
    EXPECT_EQ(channel.ListenerCount(), 0u);
}

// A second entry for the same listener would give "a1" twice, and a removal that did not check for
// membership could take out "a" when asked for the stranger. The single "a1" rules out both.
TEST(EventChannel, RegisteringTwiceKeepsOneEntryAndUnregisteringAStrangerChangesNothing) {
    std::vector<std::string> log;
    IntEvent channel;
    Recorder a("a", &log), stranger("s", &log);
    channel.RegisterListener(&a);
    channel.RegisterListener(&a);
    channel.UnregisterListener(&stranger);
    channel.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
}

TEST(EventChannel, ListenersAreCalledFromTheLastRegisteredToTheFirst) {
    std::vector<std::string> log;
    IntEvent channel;
    Recorder a("A", &log), b("B", &log), c("C", &log);
    // Registration order is A, B, C, so the raise below has to run it backwards: C7, B7, A7.
    for (Recorder* r : {&a, &b, &c}) channel.RegisterListener(r);
    channel.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"C7", "B7", "A7"}));
}

// What a listener does to the list during a raise, and who is called in that raise.
struct DuringRaiseCase {
    // Shown by PrintTo when a case fails. The generated test name uses the index instead, since
    // these descriptions contain spaces and punctuation that test names do not allow.
    const char* what;
    // C registered last and is therefore called first, so when this runs A and B are still waiting
    // for their turn. D is not registered at the start and can play the newcomer.
    std::function<void(IntEvent&, Recorder& a, Recorder& b, Recorder& c, Recorder& d)> act;  // run by C
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DuringRaiseCase& c, std::ostream* os) { *os << c.what; }

class EventChannelDuringRaise : public testing::TestWithParam<DuringRaiseCase> {};

// Each case starts from the list A, B, C and one raise with payload 0. The action changes the list
// while the channel is walking it, and the log shows who was still called.
TEST_P(EventChannelDuringRaise, EveryRemainingListenerIsCalledOnce) {
    std::vector<std::string> log;
    IntEvent channel;
    Recorder a("A", &log), b("B", &log), c("C", &log), d("D", &log);
    for (Recorder* r : {&a, &b, &c}) channel.RegisterListener(r);
    // Capturing the locals by reference works because the hook runs inside Raise below, while they
    // are alive. The hook has to be set before that call.
    c.onRaise = [&] { GetParam().act(channel, a, b, c, d); };
    channel.Raise(0);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventChannelDuringRaise,
    testing::Values(DuringRaiseCase{"itself leaves",
                                    [](IntEvent& e, Recorder&, Recorder&, Recorder& c, Recorder&) {
                                        // C has already been called when it leaves. The list
                                        // shrinks from A, B, C to A, B, and both must still get
                                        // their turn.
                                        e.UnregisterListener(&c);
                                    },
                                    {"C0", "B0", "A0"}},
                    DuringRaiseCase{"an earlier one leaves: it is skipped, nobody runs twice",
                                    [](IntEvent& e, Recorder& a, Recorder&, Recorder&, Recorder&) {
                                        // A is first in the list and so last in turn. Removing it
                                        // shortens the list below the current position, which must
                                        // not make B run twice or be missed.
                                        e.UnregisterListener(&a);
                                    },
                                    {"C0", "B0"}},
                    DuringRaiseCase{"two leave at once",
                                    [](IntEvent& e, Recorder&, Recorder& b, Recorder& c, Recorder&) {
                                        // With C and B both gone the list is just A, while the
                                        // raise was at the third position. Stepping down by one
                                        // would point past the end, so the walk has to cope with a
                                        // list that shrank by more than one entry.
                                        e.UnregisterListener(&c);
                                        e.UnregisterListener(&b);
                                    },
                                    {"C0", "A0"}},
                    DuringRaiseCase{"a newcomer waits for the next raise",
                                    [](IntEvent& e, Recorder&, Recorder&, Recorder&, Recorder& d) {
                                        // D joins while the raise is under way, so "D0" must not
                                        // appear in the log of this raise.
                                        e.RegisterListener(&d);
                                    },
                                    {"C0", "B0", "A0"}},
                    DuringRaiseCase{"one leaves and comes back: not called again in this raise",
                                    [](IntEvent& e, Recorder& a, Recorder&, Recorder&, Recorder&) {
                                        // Coming back counts as a new registration. The list goes
                                        // from A, B, C to B, C and then B, C, A, and the new A is
                                        // treated like the newcomer above, although its old turn
                                        // had not come yet.
                                        e.UnregisterListener(&a);
                                        e.RegisterListener(&a);
                                    },
                                    {"C0", "B0"}}),
    [](const testing::TestParamInfo<DuringRaiseCase>& info) { return "Case" + std::to_string(info.index); });

// Follows one listener through deactivation, reactivation and a disable and enable pair.
// Registration has to keep step with each change, with no entry left behind and none doubled.
TEST(EventListener, RegistersOnlyWhileActiveAndGetsEachRaiseOnceAfterComingBack) {
    World world;
    std::vector<std::string> log;
    auto channel = std::make_shared<GameEvent>();
    GameEventListener* l = MakeListener(world, "L", channel, log);
    EXPECT_TRUE(channel->HasListener(l));

    // Deactivating the object takes the listener off the channel, so the raise that follows must
    // leave the log empty.
    l->sceneObject().SetActive(false);
    channel->Raise();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(channel->HasListener(l));

    l->sceneObject().SetActive(true);
    // Disabling the component alone, with its object still active, is a second way in and out of
    // registration. If leaving or coming back were handled twice, the two raises below would not
    // give exactly two entries.
    l->SetEnabled(false);
    l->SetEnabled(true);
    channel->Raise();
    channel->Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"L", "L"}));
}

// MakeListener activates each object before the next is created, so the channel holds A, B, C and
// answers C, B, A.
TEST(EventListener, ListenersInTheSceneAnswerLastActivatedFirst) {
    World world;
    std::vector<std::string> log;
    auto channel = std::make_shared<GameEvent>();
    MakeListener(world, "A", channel, log);
    MakeListener(world, "B", channel, log);
    MakeListener(world, "C", channel, log);
    channel->Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
}

TEST(EventListener, OneThatDeactivatesItselfInItsResponseLeavesTheOthersCalledOnceEach) {
    World world;
    std::vector<std::string> log;
    auto channel = std::make_shared<GameEvent>();
    MakeListener(world, "A", channel, log);
    GameEventListener* b = MakeListener(world, "B", channel, log);
    MakeListener(world, "C", channel, log);
    // A second subscriber on B's response, next to the one that logs the name. It takes B off the
    // channel while the raise is still going on, with A yet to be called.
    b->lumoEventResponse.Subscribe(nullptr, 1, [b](Void) { b->sceneObject().SetActive(false); });
    channel->Raise();
    channel->Raise();
    // The first raise gives C, B, A, as B is called before it leaves. The second gives C, A.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
}

TEST(EventListener, OneDestroyedByAnEarlierResponseIsNotCalled) {
    World world;
    std::vector<std::string> log;
    auto channel = std::make_shared<GameEvent>();
    GameEventListener* a = MakeListener(world, "A", channel, log);
    GameEventListener* b = MakeListener(world, "B", channel, log);
    // B registered after A and is called first, so A is destroyed before its turn. The pointer
    // captured here dangles afterwards and must not be used again, which is why the test raises
    // once.
    b->lumoEventResponse.Subscribe(nullptr, 1, [&world, a](Void) { world.DestroyNow(&a->sceneObject()); });
    channel->Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    // Destroying A also took it off the channel, leaving B as the one entry.
    EXPECT_EQ(channel->ListenerCount(), 1u);
}

TEST(EventListener, WithoutChannelOrResponseNothingHappens) {
    World world;
    SceneObject* obj = world.CreateObject("lonely");
    auto* l = obj->AddComponent<IntEventListener>();
    // The listener has no channel yet, so switching off and on has nothing to leave or join and
    // must pass quietly.
    obj->SetActive(false);
    obj->SetActive(true);
    auto channel = std::make_shared<IntEvent>();
    // The listener is already active, so setting the channel registers it at once, without another
    // activation.
    l->SetGameEvent(channel);
    channel->Raise(4);  // no response wired
    EXPECT_TRUE(channel->HasListener(l));
}

TEST(EventListener, ChangingTheChannelWhileActiveMovesTheRegistration) {
    World world;
    std::vector<float> got;
    auto first = std::make_shared<FloatEvent>();
    auto second = std::make_shared<FloatEvent>();
    SceneObject* obj = world.CreateObject("L");
    auto* l = obj->AddComponent<FloatEventListener>();
    l->lumoEventResponse.Subscribe(nullptr, 0, [&](float v) { got.push_back(v); });
    l->SetGameEvent(first);
    EXPECT_TRUE(first->HasListener(l));
    // On an active listener this leaves the first channel and joins the second. The raises below
    // use different values, so the result shows which channel got through: 1.5 must be absent and
    // 2.5 present once.
    l->SetGameEvent(second);
    first->Raise(1.5f);
    second->Raise(2.5f);
    EXPECT_EQ(got, (std::vector<float>{2.5f}));
    EXPECT_EQ(l->GameEvent(), second);

    // A field reassigned behind the listener's back is still left cleanly when it deactivates.
    l->gameEvent = first;
    // At this point the field names the first channel but the registration is still with the
    // second. Leaving by the field alone would keep the listener in the second one's list, so the
    // channel actually joined has to be remembered.
    obj->SetActive(false);
    EXPECT_FALSE(second->HasListener(l));
    EXPECT_FALSE(first->HasListener(l));
}

TEST(EventListener, AChannelOutlivingItsWorldHoldsNoListener) {
    auto channel = std::make_shared<IntEvent>();
    std::vector<std::string> log;
    {
        // The inner scope ends the world while the channel lives on outside it, so a registration
        // left behind would be a dangling pointer in the channel's list.
        World world;
        auto* l = world.CreateObject("L")->AddComponent<IntEventListener>();
        l->SetGameEvent(channel);
        l->lumoEventResponse.Subscribe(nullptr, 0, [&](int) { log.push_back("called"); });
    }
    EXPECT_EQ(channel->ListenerCount(), 0u);
    // Would call into a destroyed listener if one were still in the list.
    channel->Raise(1);
    EXPECT_TRUE(log.empty());
}

TEST(EventListener, PayloadReachesTheResponse) {
    World world;
    int got = 0;
    auto channel = std::make_shared<IntEvent>();
    auto* l = world.CreateObject("L")->AddComponent<IntEventListener>();
    l->SetGameEvent(channel);
    // Adding up the payloads shows both that the values arrive and that each raise arrives once:
    // 41 + 1 = 42.
    l->lumoEventResponse.Subscribe(nullptr, 0, [&](int v) { got += v; });
    channel->Raise(41);
    channel->Raise(1);
    EXPECT_EQ(got, 42);
}

}  // namespace
