#pragma once
// How a number reads on every display: at most 7 significant digits (all a float holds), no
// trailing zeros, never in exponent form. 10 − 0.6 × 6 reads "6.4", not the "6.3999996" of the
// float's exact shortest digits; 8 × 1.25 reads "10".
#include <string>

namespace game {

std::string ShortDecimal(float v);

}  // namespace game
