// Text forms of values and number formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/utilities/TextConversion.h"

using VorletGame::Utilities::Extensions::TextConversion;

namespace {

// Checks how values become text, both under a number format and in plain form. The table runs each
// row through NumberFormat, which formats the value as a double or, when the integer flag is set,
// as an int, because the two accept different formats. The later tests cover what a table of
// finite numbers cannot hold: NaN and the infinities, and values that are not numbers at all.
struct FormatCase {
    double value;
    bool integer;  // format the value as an int
    const char* format;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value << " with " << c.format; }

class NumberFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, FollowsTheFormat) {
    const FormatCase& c = GetParam();
    const std::locale& invariant = std::locale::classic();
    // The cast selects the argument type, and with it the integer behaviour: D pads with zeros,
    // and X on -1 gives the eight digits of a 32-bit int. The classic locale keeps the result
    // independent of the machine's settings.
    std::string text = c.integer ? TextConversion::Format(static_cast<int>(c.value), c.format, invariant)
                                 : TextConversion::Format(c.value, c.format, invariant);
    EXPECT_EQ(text, c.expected) << c.value << " with \"" << c.format << "\"";
}

// Halfway values round to even, so 1234.5 with F0 is 1234. E writes at least three exponent
// digits, but G only two. In patterns, 0 forces a digit and # drops it when not needed, so 0 with
// "#" is empty; % multiplies by 100; and -0.001 with "0.00" loses its sign because it rounds to
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    testing::Values(FormatCase{1234.5678, false, "F2", "1234.57"},
                    FormatCase{1234.5678, false, "F", "1234.57"}, FormatCase{1234.5, false, "F0", "1234"},
                    FormatCase{1234.5678, false, "N1", "1,234.6"},
                    FormatCase{-1234567, false, "N0", "-1,234,567"}, FormatCase{123, false, "N0", "123"},
                    FormatCase{0.256, false, "P1", "25.6 %"}, FormatCase{1234.5678, false, "E2", "1.23E+003"},
                    FormatCase{1234.5678, false, "e3", "1.235e+003"}, FormatCase{0.1, false, "", "0.1"},
                    FormatCase{0.1, false, "G", "0.1"}, FormatCase{123456, false, "G3", "1.23E+05"},
                    FormatCase{1.5, false, "R", "1.5"}, FormatCase{1.5, false, "Q", "1.5"},  // not understood
                    FormatCase{42, true, "D5", "00042"}, FormatCase{-42, true, "D5", "-00042"},
                    FormatCase{255, true, "X", "FF"}, FormatCase{255, true, "x4", "00ff"},
                    FormatCase{-1, true, "X", "FFFFFFFF"},  // the int's own width
                    FormatCase{1234, true, "N", "1,234.00"}, FormatCase{7, true, "", "7"},
                    FormatCase{3.14159, false, "0.00", "3.14"}, FormatCase{3.1, false, "0.00", "3.10"},
                    FormatCase{3.1, false, "0.##", "3.1"}, FormatCase{0.5, false, "#.##", ".5"},
                    FormatCase{1234567.8, false, "#,##0", "1,234,568"}, FormatCase{5, false, "000", "005"},
                    FormatCase{0.25, false, "0%", "25%"}, FormatCase{9.5, false, "$0.0", "$9.5"},
                    FormatCase{-0.001, false, "0.00", "0.00"}, FormatCase{-2.5, false, "0.0 'kg'", "-2.5 kg"},
                    FormatCase{0, false, "#", ""}, FormatCase{12, false, "Level", "Level"}));

TEST(NumberFormat, NonFiniteNumbersHaveWords) {
    const std::locale& c = std::locale::classic();
    // The word replaces the number whatever the format asks for, so F2 adds no decimals here and
    // N0 no grouping below.
    EXPECT_EQ(TextConversion::Format(std::nan(""), "F2", c), "NaN");
    EXPECT_EQ(TextConversion::Format(std::numeric_limits<float>::infinity(), "", c), "Infinity");
    EXPECT_EQ(TextConversion::Format(-std::numeric_limits<double>::infinity(), "N0", c), "-Infinity");
}

struct Named {
    std::string ToString() const { return "named"; }
};
// Has no ToString, so its text falls back to the type's name.
struct Opaque {};
enum class Shade { Light = 2 };

TEST(TextConversion, PlainTextOfEachKind) {
    // Widened to double first, this would print as 0.10000000149011612.
    EXPECT_EQ(TextConversion::Of(0.1f), "0.1");  // the float's own shortest form
    EXPECT_EQ(TextConversion::Of(true), "True");
    EXPECT_EQ(TextConversion::Of(std::string("door")), "door");
    EXPECT_EQ(TextConversion::Of("door"), "door");
    EXPECT_EQ(TextConversion::Of(int64_t{-9}), "-9");
    // An enum prints its underlying number, not the name of the enumerator.
    EXPECT_EQ(TextConversion::Of(Shade::Light), "2");
    EXPECT_EQ(TextConversion::Of(Named{}), "named");
    EXPECT_EQ(TextConversion::Of(Opaque{}), "(anonymous namespace)::Opaque");
    // Default template arguments are written out, and the space between the closing brackets is
    // part of the expected text. Such names come from the toolchain, so another standard library
    // may spell them differently.
    EXPECT_EQ(TextConversion::FullTypeName(typeid(std::vector<int>)),
              "std::vector<int, std::allocator<int> >");
}

}  // namespace
