// Converts saved kinds to and from SaveValue: bool, integers, enums, float, string, Vector2/3/4, Quaternion,
// Color, std::vector and std::map<std::string, T> of any of these, and records that list their fields once:
//     template <class V> void Fields(V& v) { v("offset", offset); v("ids", ids); }
// A field missing from the saved value keeps what the target held. Depends on SaveValue and math types.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/storage/SaveValue.h"

namespace platform {

// Why a conversion failed and where inside the value ("offset.y", "ids[2]").
struct SaveValueError {
    // Path from the value handed to the outermost codec down to the one that failed; empty when
    // that value itself is at fault.
    std::string where;
    std::string message;

    // Conversions fail innermost first, so each level puts its own name in front.
    void Prefix(std::string_view segment) {
        // A bracketed index attaches without a dot. For a bad y in the third element of "points",
        // where goes from "y" to "[2].y" to "points[2].y".
        if (where.empty())
            where = segment;
        else if (where.front() == '[')
            where = std::string(segment) + where;
        else
            where = std::string(segment) + "." + where;
    }
    // Returns false so that a codec can fail in one return statement. It leaves `where` alone; the
    // enclosing levels add their names as the failure passes through them.
    bool Mismatch(const SaveValue& found, std::string_view expected) {
        message = "expected " + std::string(expected) + ", found " + found.KindName();
        return false;
    }
};

// One codec per kind that can be saved; an unsupported type fails to compile here.
template <class T>
struct SaveCodec;

template <class T>
SaveValue ToSaveValue(const T& value) {
    return SaveCodec<T>::To(value);
}

// Leaves `out` partly written on failure; callers fall back to their default.
template <class T>
bool FromSaveValue(const SaveValue& value, T& out, SaveValueError& error) {
    return SaveCodec<T>::From(value, out, error);
}

namespace save_detail {
// Visitor that exists only for the SaveRecord check, where it stands in for the writer or reader.
// The concept asks whether Fields() accepts it and runs nothing.
struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};

// Visitor that saves: each field listed by Fields() is appended under its name, in the order
// listed. Taking the field by const reference makes F the plain type, which picks the codec.
struct FieldWriter {
    SaveValue::Record& record;
    template <class F>
    void operator()(std::string_view name, const F& field) {
        record.emplace_back(std::string(name), SaveCodec<F>::To(field));
    }
};

// Visitor that loads: each listed field looks itself up by name, so the order in the saved record
// does not matter and names that Fields() does not list are ignored.
struct FieldReader {
    const SaveValue& source;
    SaveValueError& error;
    // Fields() cannot be stopped halfway, so after the first failure this turns the remaining
    // calls into no-ops. The error then describes that first failure; fields read before it keep
    // their new values.
    bool ok = true;
    template <class F>
    void operator()(std::string_view name, F& field) {
        if (!ok) return;
        const SaveValue* v = source.Find(name);
        if (!v) return;
        if (!SaveCodec<F>::From(*v, field, error)) {
            error.Prefix(name);
            ok = false;
        }
    }
};

// Math types are records of named float members.
template <class T, std::size_t N>
using FloatMembers = std::array<std::pair<const char*, float T::*>, N>;

// Left undefined for other types, so only a type specialised below has kMembers and gets the
// float-member codec. The strings are the names in the saved data: after renaming one, older saves
// would no longer fill that member.
template <class T>
struct FloatFields;
template <>
struct FloatFields<Vector2> {
    static constexpr FloatMembers<Vector2, 2> kMembers{{{"x", &Vector2::x}, {"y", &Vector2::y}}};
};
template <>
struct FloatFields<Vector3> {
    static constexpr FloatMembers<Vector3, 3> kMembers{
        {{"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z}}};
};
template <>
struct FloatFields<Vector4> {
    static constexpr FloatMembers<Vector4, 4> kMembers{
        {{"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w}}};
};
template <>
struct FloatFields<Quaternion> {
    static constexpr FloatMembers<Quaternion, 4> kMembers{
        {{"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z}, {"w", &Quaternion::w}}};
};
template <>
struct FloatFields<Color> {
    static constexpr FloatMembers<Color, 4> kMembers{
        {{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}}};
};
}  // namespace save_detail

// A type that also has a FloatFields entry must not satisfy this, or two codecs would match
// equally well and it would not compile.
template <class T>
concept SaveRecord = std::is_class_v<T> && requires(T& t, save_detail::FieldProbe& probe) {
    t.Fields(probe);
};

// Passes a value through unchanged and cannot fail, so a record may hold a field whose kind is not
// fixed.
template <>
struct SaveCodec<SaveValue> {
    static SaveValue To(const SaveValue& v) { return v; }
    static bool From(const SaveValue& v, SaveValue& out, SaveValueError&) {
        out = v;
        return true;
    }
};

template <>
struct SaveCodec<bool> {
    static SaveValue To(bool v) { return SaveValue::MakeBool(v); }
    static bool From(const SaveValue& v, bool& out, SaveValueError& error) {
        if (const bool* b = v.IfBool()) {
            out = *b;
            return true;
        }
        return error.Mismatch(v, "bool");
    }
};

// Integers are stored as 64-bit signed; unsigned 64-bit would not fit, so it is left out.
template <class T>
requires(std::integral<T> && !std::same_as<T, bool> &&
         (std::is_signed_v<T> || sizeof(T) < 8)) struct SaveCodec<T> {
    static SaveValue To(T v) { return SaveValue::MakeInt(static_cast<std::int64_t>(v)); }
    static bool From(const SaveValue& v, T& out, SaveValueError& error) {
        const std::int64_t* i = v.IfInt();
        if (!i) return error.Mismatch(v, "int");
        // Leaving out unsigned 64-bit types makes both casts of the limits lossless. Reading 300
        // into an 8-bit unsigned field fails with "int 300 out of range" and leaves the field as
        // it was.
        if (*i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            *i > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
            error.message = "int " + std::to_string(*i) + " out of range";
            return false;
        }
        out = static_cast<T>(*i);
        return true;
    }
};

// Saves an enum as its number, so renumbering enumerators changes what existing saves mean.
// Reading checks the range of the underlying type only, so a number that no enumerator has also
// comes through.
template <class T>
requires std::is_enum_v<T>
struct SaveCodec<T> {
    using Underlying = std::underlying_type_t<T>;
    static SaveValue To(T v) { return SaveCodec<Underlying>::To(static_cast<Underlying>(v)); }
    static bool From(const SaveValue& v, T& out, SaveValueError& error) {
        Underlying u{};
        if (!SaveCodec<Underlying>::From(v, u, error)) return false;
        out = static_cast<T>(u);
        return true;
    }
};

template <>
struct SaveCodec<float> {
    static SaveValue To(float v) { return SaveValue::MakeFloat(v); }
    static bool From(const SaveValue& v, float& out, SaveValueError& error) {
        auto f = v.AsFloat();
        if (!f) return error.Mismatch(v, "float");
        out = *f;
        return true;
    }
};

template <>
struct SaveCodec<std::string> {
    static SaveValue To(const std::string& v) { return SaveValue::MakeString(v); }
    static bool From(const SaveValue& v, std::string& out, SaveValueError& error) {
        const std::string* s = v.IfString();
        if (!s) return error.Mismatch(v, "string");
        out = *s;
        return true;
    }
};

// Covers the math types through their kMembers table. A Vector2 of (1, 2) is saved as a record
// with x 1.0 and y 2.0.
template <class T>
requires requires { save_detail::FloatFields<T>::kMembers; }
struct SaveCodec<T> {
    static SaveValue To(const T& v) {
        SaveValue::Record r;
        for (const auto& [name, member] : save_detail::FloatFields<T>::kMembers)
            r.emplace_back(name, SaveValue::MakeFloat(v.*member));
        return SaveValue::MakeRecord(std::move(r));
    }
    static bool From(const SaveValue& v, T& out, SaveValueError& error) {
        if (!v.IfRecord()) return error.Mismatch(v, "record");
        for (const auto& [name, member] : save_detail::FloatFields<T>::kMembers) {
            const SaveValue* c = v.Find(name);
            // Reading a record that has only x = 3.0 into (1, 2) gives (3, 2).
            if (!c) continue;
            auto f = c->AsFloat();
            if (!f) {
                // This is the innermost level, so the member name starts the path and enclosing
                // codecs prefix theirs.
                error.where = name;
                return error.Mismatch(*c, "float");
            }
            out.*member = *f;
        }
        return true;
    }
};

template <class T>
struct SaveCodec<std::vector<T>> {
    static SaveValue To(const std::vector<T>& v) {
        SaveValue::List list;
        list.reserve(v.size());
        // Elements by value: std::vector<bool> hands out proxies, not references.
        for (auto&& e : v) list.push_back(SaveCodec<T>::To(static_cast<const T&>(e)));
        return SaveValue::MakeList(std::move(list));
    }
    static bool From(const SaveValue& v, std::vector<T>& out, SaveValueError& error) {
        const SaveValue::List* list = v.IfList();
        if (!list) return error.Mismatch(v, "list");
        // Cleared only after the kind check, so a value that is not a list leaves the old
        // contents. A bad element later on leaves just the elements before it.
        out.clear();
        out.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Each element starts from a fresh T, so a field missing from it takes T's default and
            // not the value formerly at this index. T has to be default constructible.
            T e{};
            if (!SaveCodec<T>::From((*list)[i], e, error)) {
                error.Prefix("[" + std::to_string(i) + "]");
                return false;
            }
            out.push_back(std::move(e));
        }
        return true;
    }
};

// Saves the entries in the map's sorted key order, with the keys as field names.
template <class T>
struct SaveCodec<std::map<std::string, T>> {
    static SaveValue To(const std::map<std::string, T>& v) {
        SaveValue::Record r;
        r.reserve(v.size());
        for (const auto& [key, e] : v) r.emplace_back(key, SaveCodec<T>::To(e));
        return SaveValue::MakeRecord(std::move(r));
    }
    static bool From(const SaveValue& v, std::map<std::string, T>& out, SaveValueError& error) {
        const SaveValue::Record* r = v.IfRecord();
        if (!r) return error.Mismatch(v, "record");
        // Unlike a record with Fields(), a map is replaced as a whole: keys absent from the saved
        // value are gone afterwards.
        out.clear();
        for (const auto& [key, e] : *r) {
            T value{};
            if (!SaveCodec<T>::From(e, value, error)) {
                error.Prefix(key);
                return false;
            }
            // If the saved record repeats a name, the last one wins.
            out.insert_or_assign(key, std::move(value));
        }
        return true;
    }
};

template <SaveRecord T>
struct SaveCodec<T> {
    static SaveValue To(const T& v) {
        SaveValue::Record r;
        save_detail::FieldWriter writer{r};
        // Fields() serves both directions, so it is not const; the writer only reads.
        const_cast<T&>(v).Fields(writer);
        return SaveValue::MakeRecord(std::move(r));
    }
    // Reads straight into the fields of `out`, so whatever the saved value lacks stays as it was,
    // in nested records too. A failure stops further reading but does not undo the fields already
    // set.
    static bool From(const SaveValue& v, T& out, SaveValueError& error) {
        if (!v.IfRecord()) return error.Mismatch(v, "record");
        save_detail::FieldReader reader{v, error};
        out.Fields(reader);
        return reader.ok;
    }
};

}  // namespace platform
