// Truncation, anchored cuts, tag emptying and template filling.
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>

#include "framework/utilities/StringExtensions.h"

using namespace VorletGame::Utilities::Extensions;

namespace {

// Drives the string helpers mostly from tables: each case struct holds the input and the expected
// text, and one parameterized test runs every row. The template tests also need types that publish
// their members, so Player, Plain and Money pass name and value pairs to a visitor through
// Properties or Fields. ToString matches the names in braces against those pairs and leaves
// unknown ones as written. A locale can be passed to choose the separators of formatted numbers.
struct TruncateCase {
    const char* value;
    int maxLength;
    const char* expected;
};
// GoogleTest finds this overload by argument type and uses it to describe a failing case, instead
// of dumping the struct's raw bytes.
void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.value << " to " << c.maxLength; }
class Truncate : public testing::TestWithParam<TruncateCase> {};
TEST_P(Truncate, KeepsTheFirstCharacters) {
    EXPECT_EQ(StringExtensions::Truncate(GetParam().value, GetParam().maxLength), GetParam().expected);
}
// A limit of zero or below gives an empty string rather than an error. The limit counts
// characters, not bytes: "h\xC3\xA9llo" cut to 2 keeps three bytes, as the second character takes
// two.
INSTANTIATE_TEST_SUITE_P(Cases, Truncate,
                         testing::Values(TruncateCase{"abcdef", 3, "abc"}, TruncateCase{"ab", 3, "ab"},
                                         TruncateCase{"abc", 3, "abc"}, TruncateCase{"", 2, ""},
                                         TruncateCase{"abc", 0, ""}, TruncateCase{"abc", -1, ""},
                                         TruncateCase{"h\xC3\xA9llo", 2,
                                                      "h\xC3\xA9"}));  // é is one character

struct SubstringCase {
    const char* text;
    const char* from;
    const char* until;
    StringComparison comparison;
    const char* expected;  // nullptr: throws with `error`
    const char* error;
};
void PrintTo(const SubstringCase& c, std::ostream* os) {
    *os << c.text << " from " << c.from << " until " << c.until;
}
class Substring : public testing::TestWithParam<SubstringCase> {};
TEST_P(Substring, CutsBetweenTheAnchors) {
    const SubstringCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(StringExtensions::Substring(c.text, c.from, c.until, c.comparison), c.expected);
        return;
    }
    try {
        StringExtensions::Substring(c.text, c.from, c.until, c.comparison);
        // Reached only if the call returned normally, so a missing exception cannot pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        // The whole message is compared, including the leading name of the argument that failed.
        EXPECT_STREQ(e.what(), c.error);
    }
}
constexpr auto kOrdinal = StringComparison::Ordinal;
constexpr const char* kFirst = "from: Failed to find an instance of the first anchor";
constexpr const char* kLast = "until: Failed to find an instance of the last anchor";
// The end anchor is searched for only after the start anchor. In "x==y=" the first "=" ends at
// index 2, where the next one begins, so the result is empty. An empty start anchor cuts from the
// beginning of the text, and an empty end anchor runs to its end.
INSTANTIATE_TEST_SUITE_P(Cases, Substring,
                         testing::Values(SubstringCase{"key=value;", "=", ";", kOrdinal, "value", nullptr},
                                         SubstringCase{"key=value;", "#", ";", kOrdinal, nullptr, kFirst},
                                         SubstringCase{"key;=value", "=", ";", kOrdinal, nullptr,
                                                       kLast},  // ';' only before start
                                         SubstringCase{"key=value;", "", ";", kOrdinal, "key=value", nullptr},
                                         SubstringCase{"key=value;", "=", "", kOrdinal, "value;", nullptr},
                                         SubstringCase{"a<B>c</b>", "<b>", "</B>",
                                                       StringComparison::OrdinalIgnoreCase, "c", nullptr},
                                         SubstringCase{"a<B>c</b>", "<b>", "</B>", kOrdinal, nullptr, kFirst},
                                         SubstringCase{"x==y=", "=", "=", kOrdinal, "", nullptr}));

struct RemoveBetweenCase {
    const char* source;
    const char* startTag;
    const char* endTag;
    const char* expected;
};
void PrintTo(const RemoveBetweenCase& c, std::ostream* os) { *os << c.source; }
class RemoveBetween : public testing::TestWithParam<RemoveBetweenCase> {};
TEST_P(RemoveBetween, EmptiesEachStretchMatchingFromTheRight) {
    const RemoveBetweenCase& c = GetParam();
    EXPECT_EQ(StringExtensions::RemoveBetween(c.source, c.startTag, c.endTag), c.expected);
}
// The scan goes from the right, pairing the last end tag with the nearest start tag before it. In
// "a*b*c*d" the stars at 5 and 3 pair up and "c" goes; the star at 1 then has no partner, so "b"
// stays. In "a[x]]b" the end tag at 4 pairs with the start tag at 1, which removes "x]". An empty
// start tag leaves the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveBetween,
    testing::Values(RemoveBetweenCase{"a[x]c[y]d", "[", "]", "a[]c[]d"},
                    RemoveBetweenCase{"no tags", "[", "]", "no tags"},
                    RemoveBetweenCase{"a[[x]b", "[", "]", "a[[]b"},    // nearest start tag
                    RemoveBetweenCase{"a[x]]b", "[", "]", "a[]b"},     // from the last end tag
                    RemoveBetweenCase{"a*b*c*d", "*", "*", "a*b**d"},  // right first
                    RemoveBetweenCase{"<i>one</i> <i>two</i>", "<i>", "</i>", "<i></i> <i></i>"},
                    RemoveBetweenCase{"a]x[b", "[", "]", "a]x[b"},
                    RemoveBetweenCase{"a[x]b", "", "]", "a[x]b"}));

struct Player {
    int Score = 7;
    float ratio = 0.256f;
    std::string name = "Ada";
    int Level() const { return 3; }

    // Values are handed to the visitor under the names a template may use; Level is computed by a
    // method, so it is published here and not in Fields.
    template <class V>
    void Properties(V& v) {
        v("Level", Level());
        // Ten times the field, so the output shows which list was used: 70 from here, 7 from
        // Fields.
        v("Score", Score * 10);  // a property wins over the field of the same name
    }
    template <class V>
    void Fields(V& v) {
        v("Score", Score);
        v("ratio", ratio);
        v("name", name);
    }
};

// Has no Properties, which shows that publishing fields alone is enough.
struct Plain {
    int Score = 7;
    template <class V>
    void Fields(V& v) {
        v("Score", Score);
    }
};

// Decimal comma, dot between thousands.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit: groups of three, repeated leftwards.
    std::string do_grouping() const override { return "\3"; }
};

struct ToStringCase {
    const char* format;
    const char* expected;
};
void PrintTo(const ToStringCase& c, std::ostream* os) { *os << c.format; }
class ToStringTemplate : public testing::TestWithParam<ToStringCase> {};
TEST_P(ToStringTemplate, FillsPublishedMembers) {
    EXPECT_EQ(StringExtensions::ToString(Player{}, GetParam().format), GetParam().expected);
}
// Braces that do not form a known name stay in the output: in "{}{Level}{" only the middle part is
// replaced. A format after the colon applies to numbers, so F2 turns 0.256 into 0.26 and D3 turns
// 3 into 003, while the text "Ada" ignores X4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToStringTemplate,
    testing::Values(ToStringCase{"Level {Level}, {name}", "Level 3, Ada"},
                    ToStringCase{"Score: {Score}", "Score: 70"},
                    ToStringCase{"{Missing} stays", "{Missing} stays"}, ToStringCase{"{ratio:P1}", "25.6 %"},
                    ToStringCase{"{ratio:F2}|{Level:D3}", "0.26|003"}, ToStringCase{"{}{Level}{", "{}3{"},
                    ToStringCase{"{{Level}", "{{Level}"},  // the name is "{Level"
                    ToStringCase{"no braces", "no braces"}, ToStringCase{"{name:X4}", "Ada"}));

TEST(ToStringTemplate, TheWrittenExample) {
    EXPECT_EQ(StringExtensions::ToString(Plain{}, "Score: {Score} ({Missing})"), "Score: 7 ({Missing})");
}

struct Money {
    double amount = 1234567.891;
    template <class V>
    void Fields(V& v) {
        v("amount", amount);
    }
};

TEST(ToStringTemplate, TheProviderSetsTheSeparators) {
    // The locale takes ownership of the facet and deletes it, so there is no delete here.
    std::locale comma(std::locale::classic(), new CommaDecimal);
    EXPECT_EQ(StringExtensions::ToString(Money{}, "{amount:N2}", comma), "1.234.567,89");
    // Without a locale the result has comma groups and a decimal dot, whatever the call before
    // used.
    EXPECT_EQ(StringExtensions::ToString(Money{}, "{amount:N2}"), "1,234,567.89");
    EXPECT_EQ(StringExtensions::ToString(Money{}, "{amount}", comma),
              "1234567.891");  // no format: plain text
}

}  // namespace
