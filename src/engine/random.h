#pragma once
// The engine's one random source. Seeded at start-up (--seed), replaceable in tests.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void seed(uint64_t s);
    // Integer in [lo, hi) — an empty range answers lo.
    static int range(int lo, int hi);
    // Float in [lo, hi].
    static float range(float lo, float hi);
    static float value();  // [0, 1]
    static std::mt19937_64& generator();
};

}  // namespace eng
