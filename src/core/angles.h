#pragma once
// Degrees, as rotations are stored, and the one conversion every turn and aim uses.
#include <cmath>

#include "engine/math.h"

namespace game {

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 0.017453292f;

// The unsigned angle in degrees between two unit directions, from their dot product; float
// noise past ±1 is clamped so it never turns into NaN.
inline float DegreesBetween(eng::Vec2 a, eng::Vec2 b) {
    return std::acos(eng::clampf(a.x * b.x + a.y * b.y, -1, 1)) * kRadToDeg;
}

}  // namespace game
