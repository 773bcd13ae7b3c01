/*
 * Converts both ways through a tree of the nlohmann library instead of handling text itself. Going
 * out, ToJson rebuilds the SaveValue tree as a FloatJson tree, which the library prints; coming
 * in, the library parses the text and FromJson walks the result back into SaveValues. Both helpers
 * call themselves once per element or field, and neither keeps state between calls. Failures while
 * reading come back as false with a message, whether the library threw or FromJson refused the
 * tree.
 */
#include "platform/storage/JsonText.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

// float as the number type: the lexer reads with strtof and the printer writes the shortest float form,
// so every float survives the round trip bit for bit. Ordered keys keep records in their written order.
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

// Bounds recursion on hostile files; real saves nest a handful of levels.
constexpr int kMaxDepth = 200;

// Copies the value depth first, keeping list and field order as they stand.
FloatJson ToJson(const SaveValue& v) {
    switch (v.GetKind()) {
        case SaveValue::Kind::Null:
            return nullptr;
        case SaveValue::Kind::Bool:
            return *v.IfBool();
        case SaveValue::Kind::Int:
            return *v.IfInt();
        // JSON numbers cannot express NaN or infinity and the library would print null, so such a
        // float leaves as a string. FromJson does not turn the word back: it returns as a String
        // value, and whoever wants a float has to interpret it.
        case SaveValue::Kind::Float: {
            float f = *v.IfFloat();
            std::string_view word = SaveValue::NonFiniteWord(f);
            if (!word.empty()) return std::string(word);
            return f;
        }
        case SaveValue::Kind::String:
            return *v.IfString();
        case SaveValue::Kind::List: {
            FloatJson a = FloatJson::array();
            for (const SaveValue& e : *v.IfList()) a.push_back(ToJson(e));
            return a;
        }
        case SaveValue::Kind::Record: {
            FloatJson o = FloatJson::object();
            // Append directly: ordered_map's operator[] searches linearly, quadratic for big maps.
            auto& fields = static_cast<FloatJson::object_t::Container&>(o.get_ref<FloatJson::object_t&>());
            fields.reserve(v.IfRecord()->size());
            // Appending skips the check for a name already present, so a record holding the same
            // name twice would print it twice.
            for (const auto& [name, e] : *v.IfRecord()) fields.emplace_back(name, ToJson(e));
            return o;
        }
    }
    return nullptr;
}

// Assigns `out` only once the whole subtree has converted, since lists and records are built in
// locals first. The root has depth 0, so a value at depth 200 still passes and one at 201 is
// refused.
bool FromJson(const FloatJson& j, SaveValue& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    }
    switch (j.type()) {
        case FloatJson::value_t::null:
            out = SaveValue();
            return true;
        case FloatJson::value_t::boolean:
            out = SaveValue::MakeBool(j.get<bool>());
            return true;
        case FloatJson::value_t::number_integer:
            out = SaveValue::MakeInt(j.get<std::int64_t>());
            return true;
        // The library parses integers without a minus sign as unsigned, so a plain 5 arrives here
        // and becomes an Int. 9223372036854775807 is the largest that stays an Int;
        // 9223372036854775808 turns into a Float and is rounded to float precision.
        case FloatJson::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                out = SaveValue::MakeInt(static_cast<std::int64_t>(u));
            else
                out = SaveValue::MakeFloat(static_cast<float>(u));
            return true;
        }
        // A fraction or an exponent makes a number a float. The printer writes a whole float as
        // 1.0, not 1, so its kind survives the round trip.
        case FloatJson::value_t::number_float:
            out = SaveValue::MakeFloat(j.get<float>());
            return true;
        case FloatJson::value_t::string:
            out = SaveValue::MakeString(j.get<std::string>());
            return true;
        case FloatJson::value_t::array: {
            SaveValue::List list;
            list.reserve(j.size());
            for (const FloatJson& e : j) {
                // The element is filled in place. The reference stays valid because the recursion
                // never touches this list.
                if (!FromJson(e, list.emplace_back(), depth + 1, error)) return false;
            }
            out = SaveValue::MakeList(std::move(list));
            return true;
        }
        case FloatJson::value_t::object: {
            SaveValue::Record record;
            record.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) {
                record.emplace_back(it.key(), SaveValue());
                if (!FromJson(it.value(), record.back().second, depth + 1, error)) return false;
            }
            out = SaveValue::MakeRecord(std::move(record));
            return true;
        }
        case FloatJson::value_t::binary:
        case FloatJson::value_t::discarded:
            break;
    }
    error = "unexpected JSON value";
    return false;
}

}  // namespace

// PreferenceStore::WriteText produces the same layout without a tree, so a change to the indent or
// to the final newline has to be made there too.
std::string JsonText::Write(const SaveValue& value) {
    // Replace invalid UTF-8 rather than throw: a saved string must never make the write fail.
    return ToJson(value).dump(2, ' ', false, FloatJson::error_handler_t::replace) + "\n";
}

// Leaves `out` untouched when it returns false.
bool JsonText::Parse(std::string_view text, SaveValue& out, std::string& error) {
    FloatJson j;
    try {
        j = FloatJson::parse(text.begin(), text.end());
    } catch (const FloatJson::exception& e) {
        error = e.what();
        return false;
    }
    return FromJson(j, out, 0, error);
}

}  // namespace platform
