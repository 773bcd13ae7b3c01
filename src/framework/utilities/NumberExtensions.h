// Number remapping from one range onto another, for floats, doubles and ints.
#pragma once

#include <concepts>
#include <type_traits>

namespace VorletGame::Utilities::Extensions {

class NumberExtensions {
public:
    // Maps `number` from [xMin, xMax] onto [yMin, yMax]; an empty or reversed source range leaves it
    // unchanged. With shouldClamp the result is clamped to [yMin, yMax], the lower bound tested first.
    static float Remap(float number, float xMin, float xMax, float yMin, float yMax, bool shouldClamp);
    // Computed in float; the result is widened back.
    static double Remap(double number, double xMin, double xMax, double yMin, double yMax, bool shouldClamp);
    // Computed in float and truncated toward zero, then clamped.
    static int Remap(int number, int xMin, int xMax, int yMin, int yMax, bool shouldClamp);

    // Mixed arguments take the widest of the three forms among them (ints with a float: the float form).
    template <class N, class A, class B, class C, class D>
    requires(std::is_arithmetic_v<N>&& std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>&&
                 std::is_arithmetic_v<C>&& std::is_arithmetic_v<D>) static auto Remap(N number, A xMin,
                                                                                      B xMax, C yMin, D yMax,
                                                                                      bool shouldClamp) {
        using Form = std::common_type_t<N, A, B, C, D>;
        static_assert(std::same_as<Form, int> || std::same_as<Form, float> || std::same_as<Form, double>,
                      "Remap has int, float and double forms");
        return Remap(static_cast<Form>(number), static_cast<Form>(xMin), static_cast<Form>(xMax),
                     static_cast<Form>(yMin), static_cast<Form>(yMax), shouldClamp);
    }

private:
    static float Map(float number, float xMin, float xMax, float yMin, float yMax);
};

}  // namespace VorletGame::Utilities::Extensions
