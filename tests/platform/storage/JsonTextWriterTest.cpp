// The streaming writer against the tree printer: the same bytes for every kind of value, nesting and
// the awkward floats and strings; text outside ASCII is flagged for the tree printer; the buffer
// grows once and is reused.
#include "platform/storage/JsonTextWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/storage/JsonText.h"
#include "platform/storage/SaveValue.h"

namespace platform {
namespace {

// Walks a value tree and makes the matching writer calls, recursing into lists and records. The
// kind is checked first, so the If... accessor used in each branch is the one that fits the value.
void Emit(JsonTextWriter& w, const SaveValue& v) {
    switch (v.GetKind()) {
        case SaveValue::Kind::Null:
            w.Null();
            break;
        case SaveValue::Kind::Bool:
            w.Bool(*v.IfBool());
            break;
        case SaveValue::Kind::Int:
            w.Int(*v.IfInt());
            break;
        case SaveValue::Kind::Float:
            // NaN and the infinities go out as strings holding a word, because the tree printer's
            // form of a SaveValue has them that way; Float alone would write null. A finite number
            // gives an empty word and takes the other branch.
            if (std::string_view word = SaveValue::NonFiniteWord(*v.IfFloat()); !word.empty())
                w.String(word);
            else
                w.Float(*v.IfFloat());
            break;
        case SaveValue::Kind::String:
            w.String(*v.IfString());
            break;
        case SaveValue::Kind::List:
            w.BeginArray();
            for (const SaveValue& e : *v.IfList()) Emit(w, e);
            w.EndArray();
            break;
        case SaveValue::Kind::Record:
            w.BeginObject();
            for (const auto& [k, e] : *v.IfRecord()) {
                // A record entry is two calls, the key and then its value, and the value may
                // itself open further objects or arrays.
                w.Key(k);
                Emit(w, e);
            }
            w.EndObject();
            break;
    }
}

SaveValue F(float f) { return SaveValue::MakeFloat(f); }
SaveValue S(std::string s) { return SaveValue::MakeString(std::move(s)); }

TEST(JsonTextWriter, GivesTheTreePrintersBytes) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    // The rows aim at the edges of formatting: empty containers at the top and nested, the
    // smallest 64-bit integer, negative zero, the largest and smallest positive floats, and
    // control characters. Strings with control bytes are built with an explicit length, since a
    // NUL would otherwise end the text.
    const std::vector<SaveValue> cases = {
        SaveValue::MakeRecord({}),
        SaveValue::MakeList({}),
        SaveValue::MakeRecord({{"Money", SaveValue::MakeRecord({{"i", SaveValue::MakeInt(250)}})},
                               {"Debt", SaveValue::MakeRecord({{"i", SaveValue::MakeInt(INT64_MIN)}})},
                               {"Empty", SaveValue::MakeRecord({})},
                               {"None", SaveValue::MakeList({})}}),
        SaveValue::MakeList({F(0.f), F(-0.f), F(0.1f), F(1.f), F(-2.5f), F(1e20f), F(1e-7f), F(123456789.f),
                             F(std::numeric_limits<float>::max()), F(denormal), F(NAN), F(-INFINITY)}),
        SaveValue::MakeList({S(""), S("plain"), S("quote \" back \\ slash"), S("\b\f\n\r\t"),
                             S(std::string("\x01\x1f\x7f", 3)), S(std::string(1, '\0'))}),
        SaveValue::MakeList({SaveValue(), SaveValue::MakeBool(true), SaveValue::MakeBool(false),
                             SaveValue::MakeList({SaveValue::MakeList({SaveValue::MakeInt(1)})}),
                             SaveValue::MakeRecord({{"a", SaveValue::MakeList({SaveValue::MakeRecord({})})},
                                                    {"b \"c\"", SaveValue::MakeInt(-1)}})}),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string text;
        // The indent of 2 has to match the tree printer's layout, or the bytes differ even where
        // the values agree.
        JsonTextWriter w(text, 2);
        Emit(w, cases[i]);
        EXPECT_TRUE(w.exact()) << "case " << i;
        // JsonText::Write ends its text with a newline and the streaming writer does not, so one
        // is added before comparing.
        EXPECT_EQ(text + "\n", JsonText::Write(cases[i])) << "case " << i;
    }
}

TEST(JsonTextWriter, CompactFormAndNonFiniteFloats) {
    std::string text;
    // Without an indent argument the writer puts no spaces or line breaks between tokens.
    JsonTextWriter w(text);
    w.BeginObject();
    w.Key("list");
    w.BeginArray();
    w.BeginObject();
    w.Key("x");
    w.Float(0.f);
    w.Key("on");
    w.Bool(true);
    w.EndObject();
    w.Float(NAN);
    w.Int(-3);
    w.EndArray();
    w.Key("empty");
    w.BeginArray();
    w.EndArray();
    w.EndObject();
    // Zero keeps its ".0" and so still reads as a float, and a NaN passed straight to Float
    // becomes null, unlike in Emit.
    EXPECT_EQ(text, R"({"list":[{"x":0.0,"on":true},null,-3],"empty":[]})");
}

// Well-formed UTF-8 stands as the tree printer leaves it; a broken byte becomes U+FFFD and is flagged
// for callers that need the tree printer's own mending.
TEST(JsonTextWriter, WellFormedUtf8StandsAndABrokenByteIsReplacedAndFlagged) {
    // The bytes ef bf bd are U+FFFD in UTF-8. Each offending byte is replaced on its own, not each
    // broken sequence: the two bytes of the cut character give two replacements, and the three of
    // the surrogate give three.
    struct Case {
        std::string in, out;
        bool exact;
    } cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88\"", true},
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\"", false},
        {"cut \xe2\x82", "\"cut \xef\xbf\xbd\xef\xbf\xbd\"", false},
        {"overlong \xc0\xaf", "\"overlong \xef\xbf\xbd\xef\xbf\xbd\"", false},
        {"surrogate \xed\xa0\x80", "\"surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"", false}};
    for (const Case& c : cases) {
        std::string text;
        JsonTextWriter w(text);
        w.String(c.in);
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(w.exact(), c.exact) << c.in;
        // With its default settings nlohmann's dump throws on invalid UTF-8, so only the
        // well-formed row can be compared with it.
        if (c.exact) {
            EXPECT_EQ(text, nlohmann::json(c.in).dump()) << "as the tree printer writes it";
        }
    }
}

TEST(JsonTextWriter, ReusesTheBuffersCapacity) {
    std::string text;
    const SaveValue v = SaveValue::MakeList({S("some text long enough to need the heap"), F(0.25f)});
    {
        // The scope ends the first writer before a second one takes over the same string.
        JsonTextWriter w(text, 2);
        Emit(w, v);
    }
    // This has to be a copy, because the second writer overwrites text. Equal contents afterwards
    // show that it started afresh and did not append.
    const std::string first = text;
    const char* buffer = text.data();
    JsonTextWriter again(text, 2);
    Emit(again, v);
    EXPECT_EQ(text, first);
    // An unchanged address means the second pass fitted into the memory the first one had
    // allocated.
    EXPECT_EQ(text.data(), buffer);
}

}  // namespace
}  // namespace platform
