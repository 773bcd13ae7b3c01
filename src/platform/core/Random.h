// The one seedable random generator. Everything random in the game draws from it, so a seed
// replays a run exactly.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t NextU64();
    // A float from min to max, both inclusive ("a random float from 0.5 to 3").
    static float Range(float min, float max);
    // An int from min (inclusive) to max (exclusive); min when the range is empty.
    static int Range(int min, int max);
    static float Value();  // 0..1 inclusive
};

}  // namespace platform
