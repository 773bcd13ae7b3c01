// Number remapping.
#include "framework/utilities/NumberExtensions.h"

#include <limits>

namespace VorletGame::Utilities::Extensions {

// Linear remapping in which the arithmetic runs in float whatever the argument type. The float
// form maps through Map and then clamps on request; the double form narrows its arguments and
// hands them to the float form. The int form calls Map itself, turns the result into an int
// through TruncateToInt and clamps in int.
float NumberExtensions::Map(float number, float xMin, float xMax, float yMin, float yMax) {
    // Below the smallest positive float: the source range is empty or reversed.
    if (xMax - xMin < std::numeric_limits<float>::denorm_min()) return number;
    // Map(5, 0, 10, 100, 200) gives 5 * 100 / 10 + 100 = 150. The test above keeps the divisor
    // from being zero.
    return (number - xMin) * (yMax - yMin) / (xMax - xMin) + yMin;
}

float NumberExtensions::Remap(float number, float xMin, float xMax, float yMin, float yMax,
                              bool shouldClamp) {
    float result = Map(number, xMin, xMax, yMin, yMax);
    // A number that Map passed through unchanged is clamped too: 5 with source 3 to 3 and target 0
    // to 1 becomes 1.
    if (shouldClamp) {
        if (result < yMin)
            result = yMin;
        else if (result > yMax)
            result = yMax;
    }
    return result;
}

double NumberExtensions::Remap(double number, double xMin, double xMax, double yMin, double yMax,
                               bool shouldClamp) {
    // The casts select the float overload; plain doubles would call this method again without end.
    return Remap(static_cast<float>(number), static_cast<float>(xMin), static_cast<float>(xMax),
                 static_cast<float>(yMin), static_cast<float>(yMax), shouldClamp);
}

namespace {

// Truncates toward zero; results beyond the int range saturate instead of being undefined.
int TruncateToInt(float v) {
    // NaN fails both range tests below, and casting it to int is undefined, so it is caught first.
    if (v != v) return 0;
    // The largest int has no exact float, so the test uses 2147483648, which has one.
    if (v >= 2147483648.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

int NumberExtensions::Remap(int number, int xMin, int xMax, int yMin, int yMax, bool shouldClamp) {
    int result =
        TruncateToInt(Map(static_cast<float>(number), static_cast<float>(xMin), static_cast<float>(xMax),
                          static_cast<float>(yMin), static_cast<float>(yMax)));
    // Clamping follows truncation: 1 from 0..4 onto 0..10 maps to 2.5 and is 2 by now.
    if (shouldClamp) {
        if (result < yMin)
            result = yMin;
        else if (result > yMax)
            result = yMax;
    }
    return result;
}

}  // namespace VorletGame::Utilities::Extensions
