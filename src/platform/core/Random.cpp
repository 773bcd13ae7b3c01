/*
 * Keeps one global generator state and derives floats and ints from its 64-bit output. Each draw
 * advances that state, so the order of calls decides the results; drawing before any Seed uses
 * seed 0.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {
// xoshiro256** seeded through splitmix64: fast, good quality and identical on every platform.
uint64_t s[4];
bool seeded = false;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& w : s) w = SplitMix(seed);
    seeded = true;
}

uint64_t Random::NextU64() {
    if (!seeded) Seed(0);
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

// Keeps the top 24 bits, which a float holds exactly; dividing by 16777215 makes the largest draw
// exactly 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because max - min can overflow an int. For -2 to 3 the span is 5, giving -2 to
    // 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

}  // namespace platform
