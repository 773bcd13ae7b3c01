// Names and values of enumerations declared once with BD_ENUM(BobStates, Start, Walk, Run = 5), and
// EnumValue, a value of any such enumeration that knows its type and its name.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VorletGame::Utilities {

struct EnumEntry {
    std::string_view name;
    std::int64_t value;
};

// One per enumeration; its address is the enumeration's identity.
struct EnumDescriptor {
    std::string_view typeName;
    std::span<const EnumEntry> declared;   // declaration order
    std::span<const EnumEntry> ascending;  // by value; equal values keep declaration order

    // The first enumerator declared with that value; the number itself when there is none.
    std::string NameOf(std::int64_t value) const {
        for (const EnumEntry& e : declared)
            if (e.value == value) return std::string(e.name);
        return std::to_string(value);
    }
};

// An enumeration declared with BD_ENUM (its table is found by argument-dependent lookup).
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
    { BdDescribeEnum(e) } -> std::same_as<const EnumDescriptor&>;
};

template <ReflectedEnum E>
class Enum {
public:
    static const EnumDescriptor& Describe() { return BdDescribeEnum(E{}); }
    // Every declared value in ascending order; aliases appear once per name.
    static std::vector<E> Values() {
        std::vector<E> out;
        for (const EnumEntry& e : Describe().ascending) out.push_back(static_cast<E>(e.value));
        return out;
    }
    static std::string Name(E value) { return Describe().NameOf(static_cast<std::int64_t>(value)); }
};

// A value of some reflected enumeration. Equal to another when both the enumeration and the number
// match; the default value belongs to none.
class EnumValue {
public:
    EnumValue() = default;
    template <ReflectedEnum E>
    EnumValue(E value) : descriptor_(&BdDescribeEnum(value)), number_(static_cast<std::int64_t>(value)) {}

    bool HasValue() const { return descriptor_ != nullptr; }
    std::int64_t Number() const { return number_; }
    std::string Name() const { return descriptor_ ? descriptor_->NameOf(number_) : std::string(); }
    std::string_view TypeName() const { return descriptor_ ? descriptor_->typeName : std::string_view(); }
    template <ReflectedEnum E>
    bool Is() const {
        return descriptor_ == &Enum<E>::Describe();
    }
    template <ReflectedEnum E>
    E As() const {
        return static_cast<E>(number_);
    }

    friend bool operator==(const EnumValue& a, const EnumValue& b) {
        return a.descriptor_ == b.descriptor_ && a.number_ == b.number_;
    }
    friend bool operator<(const EnumValue& a, const EnumValue& b) {
        if (a.descriptor_ != b.descriptor_)
            return std::less<const EnumDescriptor*>{}(a.descriptor_, b.descriptor_);
        return a.number_ < b.number_;
    }
    friend std::ostream& operator<<(std::ostream& os, const EnumValue& v) {
        return v.descriptor_ ? os << v.TypeName() << "::" << v.Name() : os << "(none)";
    }

private:
    const EnumDescriptor* descriptor_ = nullptr;
    std::int64_t number_ = 0;
};

namespace enum_detail {
// "Run = 5" -> "Run".
constexpr std::string_view EnumeratorName(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '=' && text[end] != ' ' && text[end] != '\t' &&
           text[end] != '\n')
        ++end;
    return text.substr(0, end);
}

// Lets "(EnumInit<E>)E::Run = 5" compile: the enumerator already holds the value, the rest is dropped.
template <class E>
struct EnumInit {
    using U = std::underlying_type_t<E>;
    U value;
    constexpr EnumInit(E e) : value(static_cast<U>(e)) {}
    template <class A>
    constexpr EnumInit& operator=(const A&) {
        return *this;
    }
};

template <std::size_t N>
constexpr std::array<EnumEntry, N> Entries(const EnumEntry (&entries)[N]) {
    std::array<EnumEntry, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = entries[i];
    return out;
}

// Insertion sort: stable and usable in constant expressions.
template <std::size_t N>
constexpr std::array<EnumEntry, N> Ascending(std::array<EnumEntry, N> entries) {
    for (std::size_t i = 1; i < N; ++i)
        for (std::size_t j = i; j > 0 && entries[j].value < entries[j - 1].value; --j) {
            EnumEntry t = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = t;
        }
    return entries;
}
}  // namespace enum_detail

}  // namespace VorletGame::Utilities

// BD_FOR_EACH(macro, data, a, b, ...) expands to macro(data, a) macro(data, b) ... (up to 256 items).
#define BD_FOR_EACH_PARENS ()
#define BD_FOR_EACH_EXPAND(...) \
    BD_FOR_EACH_EXPAND4(BD_FOR_EACH_EXPAND4(BD_FOR_EACH_EXPAND4(BD_FOR_EACH_EXPAND4(__VA_ARGS__))))
#define BD_FOR_EACH_EXPAND4(...) \
    BD_FOR_EACH_EXPAND3(BD_FOR_EACH_EXPAND3(BD_FOR_EACH_EXPAND3(BD_FOR_EACH_EXPAND3(__VA_ARGS__))))
#define BD_FOR_EACH_EXPAND3(...) \
    BD_FOR_EACH_EXPAND2(BD_FOR_EACH_EXPAND2(BD_FOR_EACH_EXPAND2(BD_FOR_EACH_EXPAND2(__VA_ARGS__))))
#define BD_FOR_EACH_EXPAND2(...) \
    BD_FOR_EACH_EXPAND1(BD_FOR_EACH_EXPAND1(BD_FOR_EACH_EXPAND1(BD_FOR_EACH_EXPAND1(__VA_ARGS__))))
#define BD_FOR_EACH_EXPAND1(...) __VA_ARGS__
#define BD_FOR_EACH(macro, data, ...) \
    __VA_OPT__(BD_FOR_EACH_EXPAND(BD_FOR_EACH_STEP(macro, data, __VA_ARGS__)))
#define BD_FOR_EACH_STEP(macro, data, first, ...) \
    macro(data, first) __VA_OPT__(BD_FOR_EACH_AGAIN BD_FOR_EACH_PARENS(macro, data, __VA_ARGS__))
#define BD_FOR_EACH_AGAIN() BD_FOR_EACH_STEP

#define BD_ENUM_ENTRY(Name, enumerator)                                    \
    ::VorletGame::Utilities::EnumEntry{                                    \
        ::VorletGame::Utilities::enum_detail::EnumeratorName(#enumerator), \
        static_cast<std::int64_t>(                                         \
            ((::VorletGame::Utilities::enum_detail::EnumInit<Name>)Name::enumerator).value)},

// Declares `enum class Name : Underlying { ... }` and its table, at namespace scope.
#define BD_ENUM_TYPED(Name, Underlying, ...)                                                                \
    enum class Name : Underlying { __VA_ARGS__ };                                                           \
    [[maybe_unused]] inline const ::VorletGame::Utilities::EnumDescriptor& BdDescribeEnum(Name) {           \
        static constexpr auto declared =                                                                    \
            ::VorletGame::Utilities::enum_detail::Entries({BD_FOR_EACH(BD_ENUM_ENTRY, Name, __VA_ARGS__)}); \
        static constexpr auto ascending = ::VorletGame::Utilities::enum_detail::Ascending(declared);        \
        static constexpr ::VorletGame::Utilities::EnumDescriptor descriptor{#Name, declared, ascending};    \
        return descriptor;                                                                                  \
    }

// A 32-bit enumeration with its table.
#define BD_ENUM(Name, ...) BD_ENUM_TYPED(Name, int, __VA_ARGS__)
