// A small typed value tree (null, bool, int, float, string, list, record) that saved data passes through
// on its way to and from JSON text; it keeps the JSON library out of headers. Depends on the standard
// library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class SaveValue {
public:
    enum class Kind { Null, Bool, Int, Float, String, List, Record };
    using List = std::vector<SaveValue>;
    // Fields keep their written order so that files read like the records that made them.
    using Record = std::vector<std::pair<std::string, SaveValue>>;

    SaveValue() = default;
    static SaveValue MakeBool(bool v) { return SaveValue(std::in_place_index<1>, v); }
    static SaveValue MakeInt(std::int64_t v) { return SaveValue(std::in_place_index<2>, v); }
    static SaveValue MakeFloat(float v) { return SaveValue(std::in_place_index<3>, v); }
    static SaveValue MakeString(std::string v) { return SaveValue(std::in_place_index<4>, std::move(v)); }
    static SaveValue MakeList(List v) { return SaveValue(std::in_place_index<5>, std::move(v)); }
    static SaveValue MakeRecord(Record v) { return SaveValue(std::in_place_index<6>, std::move(v)); }

    Kind GetKind() const { return static_cast<Kind>(data_.index()); }
    static const char* KindName(Kind kind);
    const char* KindName() const { return KindName(GetKind()); }

    // Each returns null when the value holds another kind.
    const bool* IfBool() const { return std::get_if<1>(&data_); }
    const std::int64_t* IfInt() const { return std::get_if<2>(&data_); }
    const float* IfFloat() const { return std::get_if<3>(&data_); }
    const std::string* IfString() const { return std::get_if<4>(&data_); }
    const List* IfList() const { return std::get_if<5>(&data_); }
    const Record* IfRecord() const { return std::get_if<6>(&data_); }

    // A float, also from an int or from the words that non-finite floats are written as.
    std::optional<float> AsFloat() const;
    // The word a non-finite float is written as ("NaN", "Infinity", "-Infinity"); empty when finite.
    static std::string_view NonFiniteWord(float v);

    // The field of a record by name; null when absent or not a record.
    const SaveValue* Find(std::string_view field) const;

    bool operator==(const SaveValue&) const = default;

private:
    using Data = std::variant<std::monostate, bool, std::int64_t, float, std::string, List, Record>;
    // Built in place: moving a whole temporary variant trips GCC 12's maybe-uninitialized warning.
    template <std::size_t I, class A>
    SaveValue(std::in_place_index_t<I> index, A&& a) : data_(index, std::forward<A>(a)) {}
    Data data_;
};

}  // namespace platform
