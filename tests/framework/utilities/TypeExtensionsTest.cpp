// Enumeration conversions from names and numbers, and the ascending list of values.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/utilities/TypeExtensions.h"

namespace TypeExtensionsTestEnums {
// The values are out of order, one is negative, and Wood and Oak share 1, so the tests below cover
// sorting, signs and duplicates.
BD_ENUM(Door, Wood = 1, Iron = 5, Stone = 3, Gold = -2, Oak = 1);
}  // namespace TypeExtensionsTestEnums

using TypeExtensionsTestEnums::Door;
using VorletGame::Utilities::Extensions::TypeExtensions;

namespace {

struct ToEnumCase {
    const char* text;
    int expected;
};
// GoogleTest finds this by argument-dependent lookup; the quotes keep the spaces of " +4 " visible
// in a failure message.
void PrintTo(const ToEnumCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class ToEnumText : public testing::TestWithParam<ToEnumCase> {};
TEST_P(ToEnumText, NamesAndNumbers) {
    // Compared as int because 42 and -7 match no enumerator.
    EXPECT_EQ(static_cast<int>(TypeExtensions::ToEnum<Door>(GetParam().text)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, ToEnumText,
                         testing::Values(ToEnumCase{"Iron", 5}, ToEnumCase{"Oak", 1}, ToEnumCase{"Gold", -2},
                                         ToEnumCase{"3", 3},
                                         ToEnumCase{"42", 42},  // a number names any value
                                         ToEnumCase{"-7", -7}, ToEnumCase{" +4 ", 4}));

TEST(TypeExtensions, OtherTextIsAnError) {
    // Each text breaks one rule: letter case, no text, a space after a name, a trailing letter, a
    // fraction, a double sign, a number too large for a 32-bit int.
    for (const char* bad : {"iron", "", "Iron ", "4x", "1.5", "+-3", "99999999999"})
        EXPECT_THROW(TypeExtensions::ToEnum<Door>(bad), std::invalid_argument) << bad;
}

TEST(TypeExtensions, FromAnIntAnyNumberGivesAValue) {
    EXPECT_EQ(TypeExtensions::ToEnum<Door>(3), Door::Stone);
    EXPECT_EQ(static_cast<int>(TypeExtensions::ToEnum<Door>(100)), 100);
}

TEST(TypeExtensions, ValuesAscend) {
    // Wood and Oak are equal as values, so this proves that 1 is listed twice, not which name
    // comes first.
    EXPECT_EQ(TypeExtensions::Values<Door>(),
              (std::vector<Door>{Door::Gold, Door::Wood, Door::Oak, Door::Stone, Door::Iron}));
}

}  // namespace
