#pragma once
// The route workload of the shipped maps: each stage started on the shipped game with the
// enemy pool full of walking monsters (their colliders in the world the wall casts search),
// and a grid of open points on its map, every ordered pair of them a route to find. Shared by
// the route benchmark and the test that keeps the routes as they were.
#include <string>
#include <vector>

#include "battle/path_finding.h"
#include "core/pools.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "battle/battle_director.h"
#include "shipped_game.h"

namespace gamesupport {

// Stage indexes of the shipped maps ("맵" + index + 1).
inline const std::vector<int>& RouteStages() {
    static const std::vector<int> stages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 69, 70};
    return stages;
}

inline constexpr int kGridColumns = 7, kGridRows = 4;
inline constexpr float kGridInset = 150;  // from the map's edges

struct RouteMap {
    std::string name;              // "맵" + stage + 1
    std::vector<eng::Vec2> points;  // open grid points, row by row
};

// Starts `stage` (any earlier battle's enemies put away first), fills the enemy pool with
// walkers, lets them walk a little, and lists the grid points where a tank's circle is clear
// of every wall. False with `error` set when the stage does not start.
inline bool StartRouteStage(ShippedGame& g, int stage, RouteMap* out, std::string* error) {
    game::CoreSystem* cs = g.cs;
    for (eng::Object* e : cs->enemy)
        if (e) e->setActive(false);
    cs->g_gamelevel = stage;
    if (!cs->battle().GameStart()) {
        *error = "stage " + std::to_string(stage) + " did not start";
        return false;
    }
    int points = 0;
    if (eng::Object* map = cs->battle().CurrentMap())
        while (map->findChild("스폰" + std::to_string(points + 1))) ++points;
    constexpr int kWalkers[] = {1, 6, 7, 10, 11, 12, 14, 15};
    for (int i = 0; points > 0 && game::ObjectPools::FirstInactive(cs->enemy) >= 0 && i < 1000; ++i)
        cs->battle().MonsterCreate(kWalkers[i % 8], 1 + i % points);
    if (game::ObjectPools::FirstInactive(cs->enemy) >= 0) {
        *error = "stage " + std::to_string(stage) + ": the enemy pool did not fill";
        return false;
    }
    for (int i = 0; i < 60; ++i) {
        cs->g_playerhp = 1e6f;
        g.frames(1);
    }
    out->name = "맵" + std::to_string(stage + 1);
    out->points.clear();
    const eng::Vec2 centre = cs->battle().CurrentMap()->position().xy();
    const eng::Vec2 half = cs->mapsize * 0.5f - eng::Vec2{kGridInset, kGridInset};
    const eng::LayerMask walls = eng::Physics::layerBit(eng::Physics::layerIndex("bolck"));
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            const eng::Vec2 p{centre.x - half.x + 2 * half.x * static_cast<float>(c) / (kGridColumns - 1),
                              centre.y - half.y + 2 * half.y * static_cast<float>(r) / (kGridRows - 1)};
            if (eng::Physics::overlapCircle(p, cs->paths().tanksize, walls).empty()) out->points.push_back(p);
        }
    return true;
}

}  // namespace gamesupport
