// Null-safe triggering and component look-ups with callbacks.
#include <gtest/gtest.h>

#include "framework/utilities/SceneObjectExtensions.h"
#include "platform/core/World.h"

using platform::LogCapture;
using platform::LogLevel;
using VorletGame::Utilities::Extensions::SceneObjectExtensions;

namespace {

// Runs the helpers on a "Cart" object in a fresh World for each test, and judges them by return
// value, by which callbacks ran and by what was logged. Wheel is the component that gets attached,
// and its turns field counts or marks callback runs. LogCapture collects the log lines, so a test
// can check both that a good call stays silent and that a bad one reports exactly once.
struct Wheel : platform::Behaviour {
    int turns = 0;
};
// Never attached to a cart, so each look-up for it takes the missing path.
struct Horn : platform::Behaviour {};

TEST(SceneObjectExtensions, TriggerRunsTheListOrWarnsWhenThereIsNone) {
    platform::World world;
    platform::SceneObject* cart = world.CreateObject("Cart");
    platform::Event<> evt;
    platform::Event<float> withData;
    int runs = 0;
    float got = 0;
    evt.Subscribe(nullptr, 0, [&] { ++runs; });
    withData.Subscribe(nullptr, 0, [&](float v) { got = v; });

    // Set up before the valid triggers, so that the empty check below covers them.
    LogCapture log;
    SceneObjectExtensions::Trigger(*cart, &evt);
    SceneObjectExtensions::Trigger(*cart, &withData, 2.5f);
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(got, 2.5f);
    EXPECT_TRUE(log.Lines().empty());

    SceneObjectExtensions::Trigger(*cart, nullptr);
    // A bare nullptr carries no payload type to deduce, so int is spelled out; the warning then
    // names the object, the type and the value.
    SceneObjectExtensions::Trigger<int>(*cart, nullptr, 7);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Tried to invoke a null LumoEvent");
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[1].text,
              "Tried to invoke a null LumoEvent on Cart with type 'int' with the follwing payload: 7");
}

TEST(SceneObjectExtensions, GetComponentWithCallbacks) {
    platform::World world;
    platform::SceneObject* cart = world.CreateObject("Cart");
    Wheel* wheel = cart->AddComponent<Wheel>();
    int failures = 0;

    EXPECT_EQ(SceneObjectExtensions::GetComponent<Wheel>(*cart, [](Wheel& w) { ++w.turns; }), wheel);
    EXPECT_EQ(SceneObjectExtensions::GetComponent<Wheel>(
                  *cart, [](Wheel& w) { ++w.turns; }, [&] { ++failures; }),
              wheel);
    // One turn from each of the two successful look-ups, with or without a failure callback.
    EXPECT_EQ(wheel->turns, 2);
    // FAIL() in the callback makes the test fail if it is ever run for a component that is not
    // there.
    EXPECT_EQ(SceneObjectExtensions::GetComponent<Horn>(*cart, [](Horn&) { FAIL(); }), nullptr);
    EXPECT_EQ(SceneObjectExtensions::GetComponent<Horn>(
                  *cart, [](Horn&) { FAIL(); }, [&] { ++failures; }),
              nullptr);
    // Only the last look-up adds to this; the one that found the wheel must leave its failure
    // callback alone.
    EXPECT_EQ(failures, 1);
}

TEST(SceneObjectExtensions, GetComponentRequiredReportsAMissingOne) {
    platform::World world;
    platform::SceneObject* cart = world.CreateObject("Cart");
    Wheel* wheel = cart->AddComponent<Wheel>();
    LogCapture log;
    EXPECT_EQ(SceneObjectExtensions::GetComponentRequired<Wheel>(*cart, [](Wheel& w) { w.turns = 5; }),
              wheel);
    EXPECT_EQ(wheel->turns, 5);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(SceneObjectExtensions::GetComponentRequired<Horn>(*cart, [](Horn&) { FAIL(); }), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // The type is named with its namespace, here the unnamed one, followed by the object's name.
    EXPECT_EQ(log.Lines()[0].text, "Could not find (anonymous namespace)::Horn on Cart");
}

}  // namespace
