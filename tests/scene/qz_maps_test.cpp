// The twelve stage maps of the shipped main scene "QZ" (scenes/qz/maps.xml and maps/맵N.xml, made
// by tools/make_maps.py) against what the stage set-up, the spawner, the enemy movement and the
// path finding read from them: the map rectangle, the building and buff markers, the tank start
// points, the monster spawn points with waypoint trees that end on the base, the walls on the
// layer "bolck" and the tutorial goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "scene/shipped_scene.h"

namespace {

constexpr int kWallLayer = 8;          // "bolck"
constexpr float kDespawn = 2500;       // enemies this far from "플레이어" are removed
constexpr float kViewW = 1600, kViewH = 900;
constexpr float kProbe = 35;           // path finding's tank circle
constexpr int kTableSlots = 35;        // slots 35..49 of a stage record hold no building type

const std::string kField = "게임화면 / 드래그 / 인게임드래그";
const std::string kMaps = kField + " / 맵모음";

struct Stage {
    int map;        // "맵" + map
    int spawns;     // spawn points its wave script uses
    int minBuildings;  // the highest building slot listed in the stage table + 1 (0: none)
};

// Stage index = map − 1. Building slots from the stage table: 0 main tower; the highest listed
// slot of each stage decides how many children "적기지" needs at least.
const Stage kStages[] = {
    {1, 2, 1}, {2, 2, 7}, {3, 3, 13}, {4, 3, 12}, {5, 4, 11}, {6, 4, 17},
    {7, 5, 15}, {8, 5, 18}, {9, 6, 18}, {10, 6, 22}, {70, 4, 24}, {71, 6, 0},
};

float dist(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance from a world point to a wall's collider outline (0 inside). Walls are not rotated.
float wallDist(const eng::Object& w, eng::Vec3 p) {
    const auto* c = w.get<eng::Collider>();
    const eng::Vec3 o = w.position();
    if (c->shape == eng::ColliderShape::Circle) return std::max(0.0f, dist(o, p) - c->radius);
    const float dx = std::max(std::abs(p.x - o.x - c->offset.x) - c->size.x / 2, 0.0f);
    const float dy = std::max(std::abs(p.y - o.y - c->offset.y) - c->size.y / 2, 0.0f);
    return std::hypot(dx, dy);
}

void forEach(eng::Object* o, const std::function<void(eng::Object*)>& f) {
    f(o);
    for (size_t i = 0; i < o->childCount(); ++i) forEach(o->child(i), f);
}

// The scene is read once by the shared fixture; these helpers read the maps of it.
class QzMaps : public ShippedQz {
protected:
    static eng::Object* map(int m) { return find(kMaps + " / 맵" + std::to_string(m)); }

    // The map's rectangle, centred on the battle field's origin.
    static bool insideMap(const eng::Object& mapObj, eng::Vec3 world, float margin) {
        const auto* rt = mapObj.get<eng::RectTransform>();
        const eng::Vec3 c = find(kField)->position();
        return std::abs(world.x - c.x) <= rt->sizeDelta.x / 2 - margin &&
               std::abs(world.y - c.y) <= rt->sizeDelta.y / 2 - margin;
    }
    // The walls inside the map (path finding's "bolck" layer).
    static std::vector<eng::Object*> walls(eng::Object* mapObj) {
        std::vector<eng::Object*> out;
        forEach(mapObj, [&](eng::Object* o) {
            if (o->layer == kWallLayer && o->get<eng::Collider>() && insideMap(*mapObj, o->position(), 0)) out.push_back(o);
        });
        return out;
    }

};

TEST_F(QzMaps, TheMapHolderSitsOnTheBattleFieldWithItsSharedParts) {
    eng::Object* holder = find(kMaps);
    ASSERT_NE(holder, nullptr) << "\"맵모음\" must be a child of the battle field";
    EXPECT_EQ(holder->parent(), find(kField));
    EXPECT_NE(holder->findChild("재생이미지"), nullptr);
    ASSERT_NE(holder->findChild("외각벽"), nullptr);
    int outer = 0;
    forEach(holder->findChild("외각벽"), [&](eng::Object* o) {
        if (o->layer == kWallLayer && o->get<eng::Collider>()) ++outer;
    });
    EXPECT_GT(outer, 0) << "the outer walls carry no collider on the wall layer";
    // Exactly the twelve maps and the two shared parts: SetLevel switches every child off.
    EXPECT_EQ(holder->childCount(), 14u);
}

TEST_F(QzMaps, EveryMapIsCentredAndLargerThanTheViewButWithinReach) {
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr) << "맵" << s.map;
        const auto* rt = m->get<eng::RectTransform>();
        ASSERT_NE(rt, nullptr) << "맵" << s.map << " has no rectangle (mapsize)";
        const eng::Vec2 size = rt->sizeDelta;
        EXPECT_GT(size.x, kViewW) << "맵" << s.map << ": the camera drag needs a map wider than the view";
        EXPECT_GT(size.y, kViewH) << "맵" << s.map;
        EXPECT_LT(std::hypot(size.x / 2, size.y / 2), kDespawn) << "맵" << s.map << ": corners beyond the despawn distance";
        EXPECT_EQ(dist(m->position(), find(kField)->position()), 0) << "맵" << s.map << " is not centred";
        // Its ground picture covers the rectangle.
        bool ground = false;
        forEach(m, [&](eng::Object* o) {
            const auto* sr = o->get<eng::SpriteRenderer>();
            if (sr && !sr->sprite.empty() && sr->size.x == size.x && sr->size.y == size.y) ground = true;
        });
        EXPECT_TRUE(ground) << "맵" << s.map << " has no ground picture of its size";
    }
}

TEST_F(QzMaps, BuildingMarkersMatchTheStageTable) {
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        eng::Object* bases = m->findChild("적기지");
        ASSERT_NE(bases, nullptr) << "맵" << s.map;
        const int n = static_cast<int>(bases->childCount());
        if (s.minBuildings == 0) {
            EXPECT_EQ(n, 0) << "맵" << s.map << ": its stage sets no building type";
            continue;
        }
        EXPECT_GE(n, s.minBuildings) << "맵" << s.map << ": a listed building slot has no marker";
        EXPECT_LE(n, kTableSlots) << "맵" << s.map << ": markers beyond the typed slots";
        const auto walls = QzMaps::walls(m);
        for (int j = 0; j < n; ++j) {
            const eng::Vec3 p = bases->child(j)->position();
            EXPECT_TRUE(insideMap(*m, p, 40)) << "맵" << s.map << " building " << j;
            for (eng::Object* w : walls) EXPECT_GT(wallDist(*w, p), 0) << "맵" << s.map << " building " << j << " in " << w->name();
        }
        // The main tower (slot 0) stands deepest in enemy land: no building is farther from the base.
        const eng::Vec3 base = find(kField + " / 플레이어기지")->position();
        for (int j = 1; j < n; ++j)
            EXPECT_LE(bases->child(j)->position().x - base.x, bases->child(0)->position().x - base.x + 1)
                << "맵" << s.map << " building " << j << " lies beyond the main tower";
    }
}

TEST_F(QzMaps, TankStartPointsAreOnOpenGround) {
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        const auto walls = QzMaps::walls(m);
        for (int k = 1; k <= 5; ++k) {
            eng::Object* t = m->find("탱크스폰 / 탱크스폰" + std::to_string(k));
            ASSERT_NE(t, nullptr) << "맵" << s.map << " 탱크스폰" << k;
            EXPECT_TRUE(insideMap(*m, t->position(), 60)) << "맵" << s.map << " 탱크스폰" << k;
            for (eng::Object* w : walls) EXPECT_GT(wallDist(*w, t->position()), 48) << "맵" << s.map << " 탱크스폰" << k << " touches " << w->name();
        }
    }
}

TEST_F(QzMaps, SpawnPointsLeadToTheBase) {
    const eng::Object* baseObj = find(kField + " / 플레이어기지");
    ASSERT_NE(baseObj, nullptr);
    const eng::Vec3 base = baseObj->position();
    const eng::Object* player = find(kField + " / 플레이어");
    ASSERT_NE(player, nullptr);
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        for (int p = 1; p <= s.spawns; ++p) {
            const std::string name = "맵" + std::to_string(s.map) + " 스폰" + std::to_string(p);
            eng::Object* sp = m->findChild("스폰" + std::to_string(p));
            ASSERT_NE(sp, nullptr) << name << " is used by the stage's waves";
            EXPECT_TRUE(insideMap(*m, sp->position(), 30)) << name;
            EXPECT_LT(dist(sp->position(), player->position()), kDespawn) << name << " is removed at once";
            ASSERT_GT(sp->childCount(), 0u) << name << " has no waypoint";
            // Walk the tree: every waypoint is a trigger on the map, every end sits on the base.
            int ends = 0;
            std::function<void(eng::Object*, int)> walk = [&](eng::Object* w, int depth) {
                ASSERT_LT(depth, 64) << name;
                const auto* c = w->get<eng::Collider>();
                EXPECT_TRUE(c && c->isTrigger) << name << ": waypoint " << w->name() << " has no trigger";
                EXPECT_TRUE(insideMap(*m, w->position(), 30)) << name << ": waypoint " << w->name() << " off the map";
                if (w->childCount() == 0) {
                    ++ends;
                    EXPECT_LT(dist(w->position(), base), 40) << name << ": a path ends away from the base";
                }
                for (size_t i = 0; i < w->childCount(); ++i) walk(w->child(i), depth + 1);
            };
            for (size_t i = 0; i < sp->childCount(); ++i) walk(sp->child(i), 0);
            EXPECT_GT(ends, 0) << name;
        }
        EXPECT_EQ(m->findChild("스폰" + std::to_string(s.spawns + 1)), nullptr)
            << "맵" << s.map << " has a spawn point its waves never use";
    }
}

TEST_F(QzMaps, WallsBlockPathFindingButLeaveTheRoadsOpen) {
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        const auto walls = QzMaps::walls(m);
        EXPECT_GE(walls.size(), 4u) << "맵" << s.map << " has too few walls";
        // A tank-sized probe passes beside every road leg: no wall sits on a monster path.
        for (int p = 1; p <= s.spawns; ++p) {
            eng::Object* sp = m->findChild("스폰" + std::to_string(p));
            if (!sp) continue;
            std::function<void(eng::Object*, eng::Object*)> walk = [&](eng::Object* from, eng::Object* to) {
                for (eng::Object* w : walls) {
                    const auto* c = w->get<eng::Collider>();
                    const eng::Vec3 o = w->position();
                    const float reach = c->shape == eng::ColliderShape::Circle ? c->radius : std::hypot(c->size.x, c->size.y) / 2;
                    // Sample the leg; a sample inside a wall (grown by the probe) is a blocked road.
                    for (int k = 0; k <= 20; ++k) {
                        const float t = k / 20.0f;
                        const eng::Vec3 q{from->position().x + (to->position().x - from->position().x) * t,
                                          from->position().y + (to->position().y - from->position().y) * t, 0};
                        if (dist(q, o) > reach + kProbe) continue;
                        EXPECT_GT(wallDist(*w, q), kProbe) << "맵" << s.map << " 스폰" << p << ": " << w->name() << " blocks the road";
                    }
                }
                for (size_t i = 0; i < to->childCount(); ++i) walk(to, to->child(i));
            };
            for (size_t i = 0; i < sp->childCount(); ++i) walk(sp, sp->child(i));
        }
    }
}

TEST_F(QzMaps, NothingOnAMapTakesTouchesFromTheFloor) {
    const auto* floor = find(kField + " / 바닥")->get<eng::SpriteRenderer>();
    ASSERT_NE(floor, nullptr);
    forEach(find(kMaps), [&](eng::Object* o) {
        if (!o->get<eng::Collider>()) return;
        const auto* sr = o->get<eng::SpriteRenderer>();
        EXPECT_TRUE(!sr || sr->sortingOrder < floor->sortingOrder) << o->path() << " would catch the camera drag";
    });
}

TEST_F(QzMaps, BuffMarkersLieOnThePlayersSide) {
    const eng::Vec3 base = find(kField + " / 플레이어기지")->position();
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        eng::Object* buffs = m->findChild("버프지역");
        ASSERT_NE(buffs, nullptr) << "맵" << s.map;
        EXPECT_GT(buffs->childCount(), 0u) << "맵" << s.map;
        eng::Object* main = m->find("적기지");
        for (size_t j = 0; j < buffs->childCount(); ++j) {
            const eng::Vec3 p = buffs->child(j)->position();
            EXPECT_TRUE(insideMap(*m, p, 80)) << "맵" << s.map << " buff " << j;
            if (main && main->childCount()) {
                EXPECT_LT(dist(p, base), dist(p, main->child(0)->position())) << "맵" << s.map << " buff " << j << " is in enemy land";
            }
        }
    }
}

TEST_F(QzMaps, OnlyTheFirstMapHasTheTutorialGoal) {
    for (const Stage& s : kStages) {
        eng::Object* m = map(s.map);
        ASSERT_NE(m, nullptr);
        eng::Object* goal = m->findChild("목표지점");
        if (s.map != 1) {
            EXPECT_EQ(goal, nullptr) << "맵" << s.map;
            continue;
        }
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->tag, "T5");
        EXPECT_FALSE(goal->activeSelf()) << "the tutorial switches the goal on";
        const auto* c = goal->get<eng::Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger);
        EXPECT_TRUE(insideMap(*m, goal->position(), 100));
    }
}

}  // namespace
