// The show-if marker: what a settings view reads from it to decide how to draw a field.
#include <gtest/gtest.h>

#include <string>

#include "framework/utilities/ShowIfAttribute.h"

using VorletGame::Utilities::Attributes::ShowIf::ShowIfAttribute;

namespace {

TEST(ShowIfAttribute, KeepsItsValuesAndComparesAsTheComparedPropertysType) {
    const ShowIfAttribute runner("gameMode", std::string("Runner"),
                                 ShowIfAttribute::DisablingTypes::DontDraw);
    EXPECT_EQ(runner.ComparedPropertyName(), "gameMode");
    EXPECT_EQ(runner.DisablingType(), ShowIfAttribute::DisablingTypes::DontDraw);
    EXPECT_EQ(runner.ComparedValue(), platform::ToSaveValue(std::string("Runner")));
    EXPECT_EQ(
        ShowIfAttribute("gameMode", "Runner", ShowIfAttribute::DisablingTypes::ReadOnly).ComparedValue(),
        runner.ComparedValue());

    const ShowIfAttribute counted("count", 1, ShowIfAttribute::DisablingTypes::ReadOnly);
    EXPECT_EQ(counted.ComparedValue(), platform::ToSaveValue(1));
    EXPECT_NE(counted.ComparedValue(), platform::ToSaveValue(1.f));  // an int 1 is not a float 1
    EXPECT_EQ(static_cast<int>(ShowIfAttribute::DisablingTypes::ReadOnly), 2);
    EXPECT_EQ(static_cast<int>(ShowIfAttribute::DisablingTypes::DontDraw), 3);
}

}  // namespace
