#include "battle/battle_field.h"

#include <cmath>

namespace game {

eng::Vec3 ClampCamera(eng::Vec3 pos, eng::Vec2 mapSize) {
    const float w = (mapSize.x - 1600) * 0.5f;
    const float h = (mapSize.y - 900) * 0.5f;
    // Each test reads what the one before left, as the camera always has.
    if (pos.x >= w) pos.x = w;
    if (pos.x <= -w) pos.x = -w;
    if (pos.y >= h) pos.y = h;
    if (pos.y <= -h) pos.y = -h;
    return pos;
}

bool InsideBattleField(eng::Vec3 p, eng::Vec3 mapAnchor, eng::Vec2 mapSize, eng::Vec3 viewAnchor) {
    return std::fabs(p.x - mapAnchor.x) <= mapSize.x * 0.5f - 30 &&
           std::fabs(p.y - mapAnchor.y) <= mapSize.y * 0.5f - 30 &&
           std::fabs(p.x - viewAnchor.x) <= 800 &&
           std::fabs(p.y - viewAnchor.y) <= 450;
}

}  // namespace game
