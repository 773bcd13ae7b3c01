/*
 * Names the kinds of a saved value and reads values back as floats or record fields. NonFiniteWord
 * and AsFloat must agree on the same three words, or a non-finite float would not survive a round
 * trip through text.
 */
#include "platform/storage/SaveValue.h"

#include <cmath>
#include <limits>

namespace platform {

const char* SaveValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::List:
            return "list";
        case Kind::Record:
            return "record";
    }
    return "?";
}

std::string_view SaveValue::NonFiniteWord(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return {};
}

std::optional<float> SaveValue::AsFloat() const {
    if (const float* f = IfFloat()) return *f;
    // Integers beyond 2^24 may round: 16777217 becomes 16777216.
    if (const std::int64_t* i = IfInt()) return static_cast<float>(*i);
    if (const std::string* s = IfString()) {
        if (*s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (*s == "Infinity") return std::numeric_limits<float>::infinity();
        if (*s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// Scans in written order, so the first of any repeated names wins. The pointer is into this value
// and lasts only while the record is unchanged.
const SaveValue* SaveValue::Find(std::string_view field) const {
    const Record* r = IfRecord();
    if (!r) return nullptr;
    for (const auto& [name, value] : *r)
        if (name == field) return &value;
    return nullptr;
}

}  // namespace platform
