// The text form of a value, plain or with a number format ("F2", "N0", "P1", "D3", "X", "E2", "G", "0.00",
// "#,##0"), and the full name of a type. Used by the templating and logging helpers.
#pragma once

#include <concepts>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace VorletGame::Utilities::Extensions {

class TextConversion {
public:
    // Strings as they are, bools as True/False, numbers in their shortest exact form, enumerations by
    // number, then a ToString() member, then stream output; anything else gives its type's full name.
    template <class T>
    static std::string Of(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::same_as<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::same_as<T, char>) {
            return std::string(1, value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return Format(value, {}, std::locale::classic());
        } else if constexpr (std::is_enum_v<T>) {
            return Of(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (requires {
                                 { value.ToString() } -> std::convertible_to<std::string>;
                             }) {
            return value.ToString();
        } else if constexpr (requires(std::ostream & os) { os << value; }) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            return FullTypeName(typeid(T));
        }
    }

    // Numbers follow the format with the provider's decimal and group separators; a value with its own
    // ToString(format, provider) uses it; anything else ignores the format.
    template <class T>
    static std::string Of(const T& value, std::string_view format, const std::locale& provider) {
        if constexpr (std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char>) {
            return Format(value, format, provider);
        } else if constexpr (requires {
                                 { value.ToString(format, provider) } -> std::convertible_to<std::string>;
                             }) {
            return value.ToString(format, provider);
        } else {
            return Of(value);
        }
    }

    // "Game::Settings::GameSettings", "int", "std::vector<int, std::allocator<int> >".
    static std::string FullTypeName(const std::type_info& type);

    // Number formats. An empty format gives the shortest text that reads back as the same number; a
    // format that is not understood gives that too.
    static std::string Format(double value, std::string_view format, const std::locale& provider);
    static std::string Format(float value, std::string_view format, const std::locale& provider);
    static std::string Format(long long value, std::string_view format, const std::locale& provider,
                              int bits = 64);
    static std::string Format(unsigned long long value, std::string_view format, const std::locale& provider,
                              int bits = 64);
    template <class T>
    requires(std::is_integral_v<T> && !std::same_as<T, bool> && !std::same_as<T, long long> &&
             !std::same_as<T, unsigned long long>) static std::string
        Format(T value, std::string_view format, const std::locale& provider) {
        constexpr int bits = static_cast<int>(sizeof(T) * 8);
        if constexpr (std::is_signed_v<T>)
            return Format(static_cast<long long>(value), format, provider, bits);
        else
            return Format(static_cast<unsigned long long>(value), format, provider, bits);
    }
    static std::string Format(long double value, std::string_view format, const std::locale& provider) {
        return Format(static_cast<double>(value), format, provider);
    }
};

}  // namespace VorletGame::Utilities::Extensions
