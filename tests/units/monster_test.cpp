/*
 * Puts pooled enemies through a whole life on a hand-driven clock: spawning, walking a waypoint
 * chain, stuns, slows and knock-backs, the skill timer, removal and reuse. The fixture holds three
 * inactive enemies, a small stats table and a battle record; the tests hand these to MonsterSpawn
 * and then move time on through frame(). A spawned enemy stays in the pool and is free again once
 * inactive, so a test that spawns repeatedly has to deactivate enemies itself. Time and the random
 * seed are global, so set-up fixes both and tear-down hands the clock back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/log_capture.h"
#include "units/monster.h"
#include "core/monster_data.h"
#include "units/spawn.h"

using namespace game;

namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so timers land on exact values

// A battle field with a small enemy pool, a few table rows and spawn points; each frame runs
// as the engine runs it, with the battle tick's monster step in place of the Tick hooks.
class MonsterField : public ::testing::Test {
protected:
    eng::ManualClock clock;
    eng::Scene scene{"monster"};
    eng::Object* player = nullptr;
    eng::ObjectRef selected;
    std::vector<eng::Object*> pool;
    MonsterData table;
    MonsterBattle battle;

    void SetUp() override {
        eng::Time::reset(&clock);
        eng::Time::setTimeScale(1);
        eng::Random::seed(7);
        player = scene.createRoot("플레이어");
        eng::Object* field = scene.createRoot("적묶음");
        for (int i = 0; i < 3; ++i) {
            eng::Object* e = field->createChild("적");
            e->tag = "monsterS";
            // Inactive marks an enemy as free for MonsterSpawn; with all three active there is
            // none to hand out.
            e->setActive(false);
            e->add<Monster>();
            auto* c = e->add<eng::Collider>();
            c->shape = eng::ColliderShape::Capsule;
            e->createChild("적1")->add<eng::SpriteRenderer>()->size = {75, 75};
            e->createChild("사거리")->add<eng::SpriteRenderer>();
            e->createChild("이동불가")->add<eng::Collider>();
            e->createChild("이동불가블럭")->add<eng::Collider>();
            e->createChild("체력바")->createChild("체력바")->add<eng::SpriteRenderer>();
            pool.push_back(e);
        }
        // Rows left unfilled stand for types without a record, which the spawns of types 0 and 42
        // count on.
        table.monster.resize(kMonsterTypes);
        row(1, "일반", 1, 40, 20, 1, 1, 0);
        row(2, "불", 1, 75, 20, 1, 0, 8);
        row(500, "메인타워", 100, 3500, 0, 1, 3, 0);
        battle.playingplayer = player;
        battle.targetting = &selected;
        battle.starthp = 10;
        frame();  // the first frame carries no time
    }
    void TearDown() override {
        // Objects go while the manual clock is still set. The clock member dies with the fixture,
        // so the global time must let go of it here.
        scene.clear();
        eng::Time::setTimeScale(1);
        eng::Time::reset(nullptr);
    }

    void row(int type, const char* name, float size, float hp, float speed, float dmg, int armor, float skill) {
        MonsterStats& m = table.monster[type];
        m.monstername = name;
        m.monstertype = type;
        m.monstersize = size;
        m.monsterhp = hp;
        m.monsterspeed = speed;
        m.monsterdamage = dmg;
        m.armor = armor;
        m.skilltime = skill;
    }
    // A spawn point at `at` whose children are waypoints (findnext triggers) at `points`.
    eng::Object* spawnPoint(eng::Vec3 at, const std::vector<eng::Vec3>& points) {
        eng::Object* s = scene.createRoot("스폰1");
        // Inactive while the waypoints are added: activation nests them into a chain at once, with
        // no frame in between, so they must all exist by then.
        s->setActive(false);
        s->setPosition(at);
        s->add<spawn>();
        for (size_t i = 0; i < points.size(); ++i) {
            eng::Object* w = s->createChild("w" + std::to_string(i));
            w->setPosition(points[i]);
            w->add<eng::Collider>()->shape = eng::ColliderShape::Circle;
            w->get<eng::Collider>()->radius = 10;
            w->add<findnext>();
        }
        s->setActive(true);
        return s;
    }
    Monster& spawnAt(int type, eng::Vec3 at) {
        // A point without children gives the monster no waypoint, so it walks along its own
        // heading, +y at the start. The pool must hold a free enemy.
        eng::Object* p = scene.createRoot("점");
        p->setPosition(at);
        Monster* m = MonsterSpawn(pool, table, type, p, battle);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // The engine's frame with the controller's enemy step put in by hand after the ticks, where
    // the controller runs it: this harness has no controller.
    void frame(float dt = kFrame) {
        // The clock moves before beginFrame so that this frame sees dt. Removals come last, so a
        // destroyed object lasts until the frame's other steps have run.
        clock.advance(dt);
        eng::Time::beginFrame();
        scene.runBegins();
        scene.runTicks();
        MonsterStep(pool, battle);
        scene.runRoutines();
        eng::Physics::step(scene);
        scene.runRemovals();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
};

float dist(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// --- paths ----------------------------------------------------------------------------------

TEST_F(MonsterField, WalksItsWaypointChainToTheEnd) {
    // Three legs of 100 from the origin. Reaching 100 units per second takes 1 s and 50 units, so
    // the way needs about 3.5 s plus turns, well inside the 10 s run.
    const std::vector<eng::Vec3> pts = {{0, 100, 0}, {100, 100, 0}, {100, 0, 0}};
    eng::Object* s = spawnPoint({0, 0, 0}, pts);
    // Chained A -> B -> C.
    ASSERT_EQ(s->childCount(), 1u);
    eng::Object* a = s->child(0);
    eng::Object* b = a->child(0);
    ASSERT_NE(b, nullptr);
    eng::Object* c = b->child(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->childCount(), 0u);

    Monster* m = MonsterSpawn(pool, table, 1, s, battle);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nextpoint, a);
    EXPECT_FLOAT_EQ(m->movespeed, 0);    // starts from rest ...
    EXPECT_FLOAT_EQ(m->fmovespeed, 100); // ... towards five times the table speed
    std::vector<eng::Object*> visited = {m->nextpoint};
    float nearest = 1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        frame(1.0f / 60);
        if (m->nextpoint != visited.back()) visited.push_back(m->nextpoint);
        if (m->nextpoint == c) nearest = std::min(nearest, dist(m->object().position(), c->position()));
    }
    EXPECT_EQ(visited, (std::vector<eng::Object*>{a, b, c}));
    EXPECT_LT(nearest, findnext::kReach);
    EXPECT_EQ(m->nextpoint, c);  // the end of the path holds it
}

TEST_F(MonsterField, LeftDistanceAsTheWholeWayMeasuredAfresh) {
    // Random ways, the monster set down at random along them, its next waypoint changed and
    // the way moved under it: the kept length of the way on agrees with summing every leg.
    eng::Random::seed(11);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<eng::Vec3> pts;
        for (int k = 0; k < 2 + trial % 6; ++k) pts.push_back({eng::Random::range(-900.0f, 900.0f), eng::Random::range(-500.0f, 500.0f), 0});
        eng::Object* s = spawnPoint({0, 0, 0}, pts);
        Monster* m = MonsterSpawn(pool, table, 1, s, battle);
        ASSERT_NE(m, nullptr);
        // Reference value, summed down the first children to the end of the chain with nothing
        // remembered between calls.
        auto fresh = [&] {
            float d = dist(m->object().position(), m->nextpoint->position());
            for (eng::Object* p = m->nextpoint; p->childCount() > 0; p = p->child(0)) d += dist(p->position(), p->child(0)->position());
            return d;
        };
        for (int step = 0; step < 6; ++step) {
            // No frame runs in this loop, so GetLeftDist has to notice a changed position,
            // waypoint or path by itself.
            m->object().setPosition({eng::Random::range(-900.0f, 900.0f), eng::Random::range(-500.0f, 500.0f), 0});
            if (step == 2 && m->nextpoint->childCount() > 0) m->nextpoint = m->nextpoint->child(0);  // passed one
            if (step == 4) s->setPosition(s->position() + eng::Vec3{37, -12, 0});                     // the way moved
            const float want = fresh();
            // The tolerance is relative because float sums taken in a different order differ in
            // their last digits: a way of 2000 may be off by 0.02.
            EXPECT_NEAR(m->GetLeftDist(), want, 1e-5f * want);
            EXPECT_EQ(m->monsterleftdist, m->GetLeftDist());
        }
        // Forty trials share three enemies, so this one is freed. No frame runs here, so the
        // destroyed path needs its own runRemovals.
        m->object().setActive(false);
        s->destroy();
        scene.runRemovals();
    }
}

// Siblings become a chain, with a later one hung under the one before it. A lone child stays as it
// is, and a waypoint that already has children keeps them in front, so B ends with B1, B2, C.
TEST_F(MonsterField, SpawnChainsChildrenAndKeepsBranches) {
    eng::Object* one = spawnPoint({0, 0, 0}, {{0, 10, 0}});
    EXPECT_EQ(one->childCount(), 1u);
    EXPECT_EQ(one->child(0)->childCount(), 0u);

    eng::Object* s = scene.createRoot("스폰2");
    s->setActive(false);
    s->add<spawn>();
    eng::Object* a = s->createChild("A");
    eng::Object* b = s->createChild("B");
    b->createChild("B1");
    b->createChild("B2");
    eng::Object* c = s->createChild("C");
    s->setActive(true);
    ASSERT_EQ(s->childCount(), 1u);
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_EQ(a->child(0), b);
    ASSERT_EQ(b->childCount(), 3u);  // its branches, then the rest of the chain
    EXPECT_EQ(b->child(2), c);
}

// Calls the contact handler directly, without physics. Passing needs two things: the waypoint is
// the monster's current target, and the monster is within reach, where 4 units is near enough and
// 5 is not.
TEST_F(MonsterField, WaypointPassesOnlyItsOwnNearbyMonsterToARandomChild) {
    eng::Object* w = scene.createRoot("w");
    w->setPosition({50, 50, 0});
    auto* fn = w->add<findnext>();
    std::vector<eng::Object*> kids = {w->createChild("k0"), w->createChild("k1"), w->createChild("k2")};
    Monster& m = spawnAt(1, {0, 0, 0});
    auto* body = m.object().get<eng::Collider>();
    struct Case {
        const char* name;
        eng::Vec3 at;
        bool headingHere;
        bool passes;
    } cases[] = {
        {"on the point", {50, 50, 0}, true, true},
        {"4 away", {54, 50, 0}, true, true},
        {"5 away", {55, 50, 0}, true, false},
        {"heading elsewhere", {50, 50, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.object().setPosition(c.at);
        m.nextpoint = c.headingHere ? w : kids[0];
        eng::Object* before = m.nextpoint;
        fn->OnContactStay(*body);
        if (c.passes)
            EXPECT_NE(std::find(kids.begin(), kids.end(), m.nextpoint), kids.end());
        else
            EXPECT_EQ(m.nextpoint, before);
    }
    // Every child is reachable.
    m.object().setPosition({50, 50, 0});
    // nextpoint goes back to w before each draw because passing changes it. With even odds, sixty
    // draws miss a given child with a chance of (2/3)^60, about 3e-11.
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 60; ++i) {
        m.nextpoint = w;
        fn->OnContactStay(*body);
        ++seen[std::find(kids.begin(), kids.end(), m.nextpoint) - kids.begin()];
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

// --- time and status ------------------------------------------------------------------------

TEST_F(MonsterField, TimeScaleZeroFreezesEverything) {
    Monster& m = spawnAt(2, {0, 0, 0});  // with a skill timer
    frames(4);
    m.SetSlow(1);
    frame();
    eng::Time::setTimeScale(0);
    const eng::Vec3 at = m.object().position();
    const float speed = m.movespeed, slowt = m.slowtime, skill = m.skilltime;
    ASSERT_GT(speed, 0);
    frames(20);
    EXPECT_EQ(m.object().position().y, at.y);
    EXPECT_EQ(m.movespeed, speed);
    EXPECT_EQ(m.slowtime, slowt);
    EXPECT_EQ(m.skilltime, skill);
    eng::Time::setTimeScale(1);
    frame();
    // Back at scale 1, one frame takes the slow from 0.875 to 0.75 s and adds 12.5 to the speed.
    // The slow leaves movespeed alone and shows in ffmovespeed.
    EXPECT_FLOAT_EQ(m.slowtime, slowt - kFrame);
    EXPECT_FLOAT_EQ(m.movespeed, speed + 100 * kFrame);
    EXPECT_GT(m.object().position().y, at.y);
}

TEST_F(MonsterField, StunHoldsAndSlowSlowsForTheirTimes) {
    Monster& m = spawnAt(1, {0, 0, 0});
    frames(8);  // 1 s: full speed
    ASSERT_FLOAT_EQ(m.movespeed, 100);
    // Stun 0.5 s: held while its time is not negative, i.e. five frames of 0.125 s.
    m.CCset(0, 0.5f);
    // The five frames find 0.5, 0.375, 0.25, 0.125 and 0 s left, and zero still holds; the sixth
    // finds -0.125 and lets go. Testing for more than zero would lose a frame.
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_FLOAT_EQ(m.movespeed, 0) << "frame " << i;
    }
    frame();
    EXPECT_FLOAT_EQ(m.movespeed, 12.5f);  // accelerates again at 100 per second
    frames(8);
    // Slow 0.25 s: 30 % slower in the frames it lasts.
    m.SetSlow(0.25f);
    // Same rule for the slow: 0.25, 0.125 and 0 s left give three frames at 100 x 0.7, and the
    // fourth is back at full speed.
    const std::vector<float> expected = {70, 70, 70, 100};
    for (size_t i = 0; i < expected.size(); ++i) {
        frame();
        EXPECT_FLOAT_EQ(m.ffmovespeed, expected[i]) << "frame " << i;
    }
    // Buildings shrug off stuns and knock-backs.
    Monster& tower = spawnAt(500, {0, 0, 0});
    tower.CCset(0, 5);
    tower.CCset(30, 5);
    EXPECT_LT(tower.stuntime, 0);
    EXPECT_EQ(tower.knockbackpoewr, 0);
}

TEST_F(MonsterField, KnockBackPushFadesSoALaterStunHolds) {
    Monster& m = spawnAt(1, {0, 0, 0});
    frames(8);
    // The first argument is the push, the second its time in seconds. A pushed monster moves
    // backwards, hence the negative speed below.
    m.CCset(25, 0.25f);
    frame();
    EXPECT_FLOAT_EQ(m.movespeed, -25);
    frames(8);
    EXPECT_FLOAT_EQ(m.knockbackpoewr, 0);
    m.CCset(0, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(m.movespeed, 0);
}

TEST_F(MonsterField, SkillTimeWithoutAnActionPausesAndWalksOn) {
    Monster& m = spawnAt(2, {0, 0, 0});  // "불": skill every 8 s, no action of its own
    int pauses = 0;
    float prevStun = m.stuntime;
    for (int i = 0; i < 160; ++i) {  // 20 s
        frame();
        // Stun time otherwise counts down or rests, so a rise marks a new pause. A third one would
        // come at about 23.4 s, after the loop ends.
        if (m.stuntime > prevStun) ++pauses;
        prevStun = m.stuntime;
    }
    EXPECT_EQ(pauses, 2);  // at 8 s and 8 + 7.7 s
    EXPECT_FLOAT_EQ(m.movespeed, 100);
    // The pre-wave countdown holds the timer.
    battle.readytime = 3;
    const float left = m.skilltime;
    frames(10);
    EXPECT_EQ(m.skilltime, left);
}

TEST_F(MonsterField, PooledEnemyStartsEveryLifeClean) {
    Monster& m = spawnAt(2, {0, 0, 0});
    eng::Object* first = &m.object();
    frames(8);
    m.CCset(0, 5);
    m.SetSlow(5);
    m.Setice(0.5f);
    m.Setcorr(0.4f);
    m.mtank = 3;
    m.KnockBack(40, 2);
    m.EnterShild();
    selected = first;
    m.Despawn(battle);
    EXPECT_EQ(selected, nullptr);
    ASSERT_FALSE(first->activeSelf());
    for (eng::Object* o : pool)
        if (o != first) o->setActive(true);  // the despawned one is the only free enemy
    Monster& again = spawnAt(2, {0, 0, 0});
    ASSERT_EQ(&again.object(), first);
    EXPECT_LT(again.stuntime, 0);
    EXPECT_LT(again.slowtime, 0);
    EXPECT_EQ(again.slow, 0);
    EXPECT_EQ(again.ice, 0);
    EXPECT_EQ(again.corr, 0);
    EXPECT_EQ(again.mtank, emptyslot);
    EXPECT_EQ(again.inshild, 0);
    EXPECT_FALSE(again.skillon);
    EXPECT_FLOAT_EQ(again.skilltime, 8);
    // The old life's knock-back does not reach into this one.
    for (int i = 0; i < 16; ++i) {
        frame();
        EXPECT_FLOAT_EQ(again.movespeed, std::min(100.0f, 12.5f * (i + 1))) << "frame " << i;
    }
}

// --- distance despawn -----------------------------------------------------------------------

TEST_F(MonsterField, DistanceDespawnTakesOnlyStrayMonsters) {
    // The limit itself counts as outside: 2499 stays and 2500 goes. The main tower is exempt even
    // at 6000.
    struct Case {
        const char* name;
        int type;
        float distance;
        bool stays;
    } cases[] = {
        {"monster inside", 1, 2499, true},
        {"monster at the limit", 1, 2500, false},
        {"main tower far away", 500, 6000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::Object* o : pool) o->setActive(false);
        Monster& m = spawnAt(c.type, {0, c.distance, 0});
        // Unstunned, the monster would walk: 12.5 units per second for one frame is about 1.56
        // units, enough to carry 2499 past the limit.
        m.CCset(0, 10);  // keep it standing
        selected = &m.object();
        frame();
        EXPECT_EQ(m.object().activeSelf(), c.stays);
        EXPECT_EQ(selected.get() != nullptr, c.stays);
        EXPECT_EQ(m.monsterhp, m.monsterfullhp);  // leaving is never a kill
    }
}

TEST_F(MonsterField, TypeWithoutARecordIsSkippedWithALogLine) {
    // Must exist before the spawns to catch their lines. A refused spawn returns null and leaves
    // the pool untouched.
    LogLines log;
    for (int type : {0, 42, 1200}) {
        SCOPED_TRACE(type);
        eng::Object* p = scene.createRoot("점");
        EXPECT_EQ(MonsterSpawn(pool, table, type, p, battle), nullptr);
        EXPECT_TRUE(log.contains("type " + std::to_string(type)));
    }
    for (eng::Object* o : pool) EXPECT_FALSE(o->activeSelf());
}

TEST_F(MonsterField, SetUpDiffersForMonstersAndBuildings) {
    // The waypoint lies 50 away along (30, 40), hence the heading (0.6, 0.8) below. A building
    // ignores it and gets no next point.
    eng::Object* s = spawnPoint({0, 0, 0}, {{30, 40, 0}});
    struct Case {
        int type;
        bool building;
        float barWidth;
    } cases[] = {{1, false, 52}, {500, true, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Monster* m = MonsterSpawn(pool, table, c.type, s, battle);
        ASSERT_NE(m, nullptr);
        eng::Object& o = m->object();
        EXPECT_EQ(m->nextpoint, c.building ? nullptr : s->child(0));
        EXPECT_EQ(o.findChild("이동불가")->activeSelf(), c.building);
        EXPECT_EQ(o.findChild("이동불가블럭")->activeSelf(), c.building);
        EXPECT_FALSE(o.findChild("체력바")->activeSelf());
        EXPECT_EQ(o.find("체력바 / 체력바")->get<eng::SpriteRenderer>()->size.x, c.barWidth);
        EXPECT_EQ(m->fmovespeed, c.building ? 0 : 100);
        if (!c.building) {  // faces its first waypoint
            const eng::Vec2 up = o.up();
            EXPECT_NEAR(up.x, 0.6f, 1e-5f);
            EXPECT_NEAR(up.y, 0.8f, 1e-5f);
        }
        // The first HP change shows the bar.
        m->monsterhp -= 1;
        frame();
        EXPECT_TRUE(o.findChild("체력바")->activeSelf());
    }
}

// --- spawn values and info ------------------------------------------------------------------

TEST(MonsterSpawnHp, GrowsByWaveForMonstersOnly) {
    // Expected values are shares of starthp x factor, 400 for the monsters: 368 is 0.92 of it, 640
    // is 1.6. Waves 201 and 500 both give 3520, so growth has stopped by then, and a building has
    // 3150 at waves 1 and 30 alike.
    struct Case {
        float starthp;
        int dif, round;
        float factor;
        bool building;
        float hp;
    } cases[] = {
        {10, 2, 4, 40, false, 640}, {10, 0, 4, 40, false, 368}, {10, 0, 201, 40, false, 3520},
        {10, 0, 500, 40, false, 3520}, {1, 1, 1, 3500, true, 3150}, {1, 1, 30, 3500, true, 3150},
        {10, 7, 1, 40, false, 280},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Monster::SpawnHp(c.starthp, c.dif, c.round, c.factor, c.building), c.hp)
            << c.starthp << " " << c.dif << " " << c.round << " " << c.factor;
}

TEST_F(MonsterField, InfoTextsAndRangeCircle) {
    // Difficulty and wave go in before the spawn, because the HP is worked out there: starthp 10
    // and table HP 40 give 368 at wave 4.
    battle.diflevel = 0;
    battle.round = 4;
    Monster& m = spawnAt(1, {0, 0, 0});
    EXPECT_EQ(m.GetMonsterName(), "일반");
    EXPECT_EQ(m.GetMonSize(), 1);
    EXPECT_EQ(m.GetMonsterHpInfo(), "368/368");
    m.monsterhp = -3;
    EXPECT_EQ(m.GetMonsterHpInfo(), "0/368");
    EXPECT_EQ(m.GetMonsterDefInfo(), "1");
    EXPECT_EQ(m.GetMonsterDMGInfo(), "1");

    // Renamed before the spawn, so the tower starts its life under this name, with a range of 350.
    // The circle is sized by its diameter, 2 x 350 = 700.
    table.monster[500].monstername = "데미지타워";
    Monster& tower = spawnAt(500, {0, 0, 0});
    EXPECT_EQ(tower.monsterrange, 350);
    eng::Object* circle = tower.object().findChild("사거리");
    tower.OpenRange();
    EXPECT_TRUE(circle->activeSelf());
    EXPECT_EQ(circle->get<eng::SpriteRenderer>()->size.x, 700);
    tower.CloseRange();
    EXPECT_FALSE(circle->activeSelf());
}

}  // namespace
