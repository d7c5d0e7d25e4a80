#pragma once
// The battle field's geometry: where the camera may stand over a map and which points of the
// screen touch the field.
#include "engine/math.h"

namespace game {

// The camera's local position kept inside a map of this size: with W = (x − 1600) / 2 and
// H = (y − 900) / 2, x is held to W from above then −W from below, y likewise; z stays.
eng::Vec3 ClampCamera(eng::Vec3 pos, eng::Vec2 mapSize);

// The battle-field test as plain geometry: p on the map around mapAnchor (size mapSize, with
// a margin of 30) and within 800 x 450 of viewAnchor, edges included.
bool InsideBattleField(eng::Vec3 p, eng::Vec3 mapAnchor, eng::Vec2 mapSize, eng::Vec3 viewAnchor);

}  // namespace game
