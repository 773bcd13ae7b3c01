// Shared variables and the references that read either a constant or a variable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/events/BaseReference.h"
#include "framework/events/BaseVariable.h"
#include "framework/events/FloatReference.h"

using namespace VorletGame::Events;

namespace {

// The flag alone picks the source. Having a variable wired does not matter while useConstant is
// true, so the first read is 1.5 and not 3.
TEST(FloatReference, SwitchesBetweenTheConstantAndTheVariableAtEachRead) {
    auto variable = std::make_shared<FloatVariable>();
    variable->SetValue(3);
    FloatReference ref(1.5f);
    ref.variable = variable;
    EXPECT_TRUE(ref.useConstant);
    EXPECT_FLOAT_EQ(ref.Value(), 1.5f);

    ref.useConstant = false;
    // Passing the reference itself goes through its conversion to float, which has to agree with
    // Value().
    EXPECT_FLOAT_EQ(ref, 3.f);
    variable->ApplyChange(2);
    EXPECT_FLOAT_EQ(ref, 5.f);  // read afresh, nothing cached
    ref.useConstant = true;
    EXPECT_FLOAT_EQ(ref, 1.5f);
}

TEST(FloatReference, ANewOneIsTheConstantZeroAndAnUnwiredVariableReadsTheConstant) {
    FloatReference ref;
    EXPECT_TRUE(ref.useConstant);
    EXPECT_FLOAT_EQ(ref, 0.f);
    ref.constantValue = 4;
    // No variable is wired, so the read falls back to the constant, 4, even though the flag asks
    // for the variable.
    ref.useConstant = false;
    EXPECT_FLOAT_EQ(ref, 4.f);
}

TEST(FloatVariable, SetsAndAddsFromNumbersAndOtherVariables) {
    FloatVariable v, other;
    other.value = 2.5f;
    v.SetValue(other);
    EXPECT_FLOAT_EQ(v.value, 2.5f);
    // Adds the other variable's value: 2.5 + 2.5 = 5, and the -1 below brings it to 4.
    v.ApplyChange(other);
    v.ApplyChange(-1);
    EXPECT_FLOAT_EQ(v.value, 4.f);
}

// BaseVariable leaves ApplyChange without effect, so a type that should add has to override it.
struct Counter : BaseVariable<int> {
    void ApplyChange(const int& amount) override { value += amount; }
};

TEST(BaseReference, ReadsTheVariableThroughItsValueAndTheBaseAddsNothing) {
    auto text = std::make_shared<BaseVariable<std::string>>();
    text->SetValue("door");
    // Goes to the base version, so the text stays "door".
    text->ApplyChange(std::string("ignored"));
    BaseReference<std::string, BaseVariable<std::string>> ref(std::string("constant"));
    ref.variable = text;
    EXPECT_EQ(ref.Value(), "constant");
    ref.useConstant = false;
    EXPECT_EQ(static_cast<std::string>(ref), "door");

    auto counter = std::make_shared<Counter>();
    // The reference is typed on Counter, so it accepts a derived variable and reads its value: 3 +
    // 4 = 7.
    BaseReference<int, Counter> count;
    count.useConstant = false;
    count.variable = counter;
    counter->ApplyChange(3);
    counter->ApplyChange(4);
    EXPECT_EQ(count.Value(), 7);
}

}  // namespace
