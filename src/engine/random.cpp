/*
 * Draws every range and value from one function-local generator with a fixed starting seed, so the
 * same calls give the same numbers until seed() changes it.
 */
#include "engine/random.h"

namespace eng {
namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g(12345);
    return g;
}
}  // namespace

void Random::seed(uint64_t s) { gen().seed(s); }
std::mt19937_64& Random::generator() { return gen(); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gen());
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(gen());
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace eng
