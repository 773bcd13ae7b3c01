// Enumeration conversions for enumerations declared with BD_ENUM: from a name or number, and all values.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/utilities/Enum.h"

namespace VorletGame::Utilities::Extensions {

class TypeExtensions {
public:
    // The value whose enumerator name is enumString (exact case), or whose number it spells (named or
    // not). Throws std::invalid_argument for any other text.
    template <ReflectedEnum T>
    static T ToEnum(std::string_view enumString) {
        for (const EnumEntry& e : Enum<T>::Describe().declared)
            if (e.name == enumString) return static_cast<T>(e.value);
        long long number = 0;
        if (ParseNumber(enumString, number) && Fits<std::underlying_type_t<T>>(number))
            return static_cast<T>(number);
        Fail(enumString, Enum<T>::Describe().typeName);
    }
    template <ReflectedEnum T>
    static T ToEnum(int enumInt) {
        return ToEnum<T>(std::to_string(enumInt));
    }

    // Every value in ascending order of value.
    template <ReflectedEnum T>
    static std::vector<T> Values() {
        return Enum<T>::Values();
    }

private:
    // An optionally signed decimal integer, with surrounding blanks allowed.
    static bool ParseNumber(std::string_view text, long long& out);
    [[noreturn]] static void Fail(std::string_view text, std::string_view typeName);
    template <class U>
    static bool Fits(long long n) {
        if constexpr (std::is_signed_v<U>)
            return n >= static_cast<long long>(std::numeric_limits<U>::min()) &&
                   n <= static_cast<long long>(std::numeric_limits<U>::max());
        else
            return n >= 0 && static_cast<unsigned long long>(n) <= std::numeric_limits<U>::max();
    }
};

}  // namespace VorletGame::Utilities::Extensions
