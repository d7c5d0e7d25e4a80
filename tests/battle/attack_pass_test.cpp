/*
 * Runs the battle's attack pass directly on a small hand-built field and checks timers, healing,
 * target choice, turret turning and firing. The fixture deploys tanks and places enemies from a
 * fixed pool, and a test then calls Pass for one attack step or Step for one scene frame. A plain
 * tank fires inside the pass, whereas the missile tank's salvo is started there and carried on by
 * the frames that follow, so salvo tests need both calls. Targets, timers and missiles live in the
 * shared controller and tank records, so loops over cases reset what an earlier case left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "core/constants.h"
#include "core/plon_data.h"
#include "units/monster.h"
#include "units/player_missile.h"

namespace {

using namespace game;

constexpr float kStep = 0.25f;         // the attack step of every pass here: exact in binary
constexpr double kFrame = 1.0 / 16;    // salvo frames, exact in binary

// The battle field with a small enemy pool, four player missiles and the beam-effect object;
// slot 1 holds a ready tank at the origin facing up, range 300. Passes are run directly.
class AttackPassTest : public battletest::BattleScene {
protected:
    void SetUp() override {
        BattleScene::SetUp();
        eng::Object* group = cs->ingame->createChild("적묶음");
        for (int k = 0; k < 6; ++k) {
            eng::Object* e = group->createChild("적" + std::to_string(k));
            e->setActive(false);
            e->setPooled(true);  // as the enemy pool makes them
            e->add<Monster>();
            // The order of insertion is the pool index that E and Enemy use, and the choice of
            // target breaks ties by it.
            cs->enemy.push_back(e);
        }
        eng::Object* shells = cs->ingame->createChild("총알묶음");
        for (int k = 0; k < 4; ++k) {
            eng::Object* m = shells->createChild("총알");
            m->setActive(false);
            m->add<PlayerMissile>();
            cs->playermissile.push_back(m);
        }
        eng::Object* beam = cs->ingame->createChild("빔형총알");
        beam->setActive(false);
        cs->playermissilebeam.push_back(beam);
        cs->mapsize = {3200, 1800};
        // RTimer is the time one pass covers, so timers move by 0.25 and turn rates are scaled by
        // it.
        cs->RTimer = kStep;
        Deploy(1);
    }

    // Tank `kind` ready to fire in slot 1..5, on the field at level 1.
    PlonData& Deploy(int slot, int kind = 1) {
        // Loadout, attack timer and tank object count slots from 0, while ingamelevel below counts
        // them from 1.
        const size_t i = static_cast<size_t>(slot - 1);
        cs->playerdata.batchtank[i] = kind;
        PlonData& t = cs->playerdata.tank[static_cast<size_t>(kind)];
        t.modelname = kTankModelNames[static_cast<size_t>(kind)];
        t.plonlasthp = 40;
        t.plonhp = 40;
        t.plonstats = TankStats::idle;
        t.frange = 300;
        t.attime = 1;
        // 3600 degrees a second times 0.25 s is 900 degrees a pass, so the turret reaches any
        // bearing within one pass unless a test lowers the rate.
        t.fullalglespeed = 3600;
        t.lastdamage = 10;
        t.assist3 = 2;
        t.tanktarget = nullptr;
        cs->ingamelevel[static_cast<size_t>(slot)] = 1;
        // A negative timer means ready to fire, so the next pass can shoot as soon as a target is
        // in reach.
        cs->nextattack[i] = -1;
        eng::Object* tank = cs->playingtank[i];
        eng::Object* body = tank->findChild(t.modelname);
        // The parts are built once per model. Deploying the same kind again reuses them, and
        // another kind gets a second body under the same tank object.
        if (!body) {
            body = tank->createChild(t.modelname);
            body->createChild("포탑");
            body->createChild("포탑빛");
        }
        eng::Object* turret = body->findChild("포탑");
        // The turret is set back to face up, because an earlier case may have left it turned.
        turret->setLocalRotation(0);
        if (!turret->findChild("포구1")) turret->createChild("포구1")->setLocalPosition({0, 50, 0});
        return t;
    }
    PlonData& Rec(int kind = 1) { return cs->playerdata.tank[static_cast<size_t>(kind)]; }
    // Looks under slot 1's tank whatever the kind, so it serves kinds deployed there.
    eng::Object* Turret(int kind = 1) { return cs->playingtank[0]->find(Rec(kind).modelname + " / 포탑"); }

    // Enemy pool entry k on the field at pos, `left` path length from its goal.
    Monster& Enemy(int k, eng::Vec2 pos, float left = 100, float size = 1, float radius = 10) {
        eng::Object* e = cs->enemy[static_cast<size_t>(k)];
        e->setActive(true);
        e->setLocalPosition(pos);
        Monster* m = e->get<Monster>();
        // In these tests size 1 stands for a monster and size 100 for a building, which ranks
        // behind monsters.
        m->monstersize = size;
        m->targetsize = radius;
        m->ghost = 0;
        // The goal is set `left` units straight above the enemy, so the path still to go is
        // exactly that number. Being a root of the scene, it does not move with the enemy.
        eng::Object* goal = f.scene.createRoot("목표");
        goal->setPosition({pos.x, pos.y + left, 0});
        m->nextpoint = goal;
        return *m;
    }
    eng::Object* E(int k) { return cs->enemy[static_cast<size_t>(k)]; }
    void ClearEnemies() {
        for (eng::Object* e : cs->enemy) e->setActive(false);
    }

    void Pass() { cs->battle().AttackPass(); }
    // Counts missiles in flight at this moment, not shots over time: one that has ended is missing
    // here, which is why Step keeps its own list.
    int Fired() const {
        return static_cast<int>(std::count_if(cs->playermissile.begin(), cs->playermissile.end(),
                                              [](eng::Object* m) { return m->activeSelf(); }));
    }
    // One salvo frame; remembers every missile seen in flight, as a shot may end before the
    // next look.
    void Step() {
        Frame(kFrame);
        for (eng::Object* m : cs->playermissile)
            if (m->activeSelf() && std::find(launched.begin(), launched.end(), m) == launched.end()) launched.push_back(m);
    }
    // Missiles in the order they were first seen. A pool object that flies twice is listed once.
    std::vector<eng::Object*> launched;
    bool Logged(const std::string& line) const {
        return std::find(f.log.lines.begin(), f.log.lines.end(), line) != f.log.lines.end();
    }
};

// A point `d` from the origin at `deg` degrees counterclockwise from up.
eng::Vec2 Bearing(float deg, float d = 200) {
    const float r = deg / 57.29578f;
    // The negative sine makes counterclockwise positive: 90 degrees gives the point -200, 0, to
    // the left of the tank.
    return {-std::sin(r) * d, std::cos(r) * d};
}

TEST_F(AttackPassTest, AttackTimerRunsBySlowAndArea) {
    // An attack area then speeds the timer up by 1 + 0.5, so a step of 0.25 counts as 0.375. A
    // slowed tank outside any area loses 0.7 x 0.25 = 0.175.
    Rec().bufatspeed = 0.5f;
    struct Case { const char* name; buff inbuf; bool slowed; float step; };
    const Case cases[] = {
        {"plain", buff::nobuf, false, kStep},
        {"slowed", buff::nobuf, true, 0.7f * kStep},
        {"attack area", buff::atbuf, false, kStep * 1.5f},
        {"slowed in an attack area: the area wins, no 0.7", buff::atbuf, true, kStep * 1.5f},
        {"slowed in a defence area", buff::dfbuf, true, kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs->playerdata.inbuf[0] = c.inbuf;
        cs->debuff(0, game::Debuff::Slow) = c.slowed ? 3 : 0;
        // Starting at 10 keeps the timer far from running out, so the pass changes it by the step
        // alone.
        cs->nextattack[0] = 10;
        Pass();
        EXPECT_FLOAT_EQ(cs->nextattack[0], 10 - c.step);
    }
    // Every slot's timer runs, fielded or not; a run-out timer waits where it is.
    cs->nextattack[2] = 10;
    // A timer already below zero is not lowered further; it stays at -0.5 until a shot restarts
    // it.
    cs->nextattack[3] = -0.5f;
    Pass();
    EXPECT_FLOAT_EQ(cs->nextattack[2], 10 - kStep);
    EXPECT_EQ(cs->nextattack[3], -0.5f);
}

// The interval is assist3, 2 in Deploy. A countdown of 0.25 less the step reaches 0, adds one
// point and restarts at 2; in a defence area the step is 0.5, so 0.5 runs out just the same. The
// point is cut at full HP, 39.5 giving 40. At 0 HP the countdown restarts but nothing is healed,
// so a wreck does not come back to life.
TEST_F(AttackPassTest, HealsOnePointPerIntervalTwiceAsFastInADefenceArea) {
    struct Case { const char* name; buff inbuf; float hp; float heal; float wantHp; float wantHeal; };
    const Case cases[] = {
        {"counts down", buff::nobuf, 30, 1, 30, 0.75f},
        {"heals when it runs out", buff::nobuf, 30, 0.25f, 31, 2},
        {"defence area: double step", buff::dfbuf, 30, 1, 30, 0.5f},
        {"defence area: heals", buff::dfbuf, 30, 0.5f, 31, 2},
        {"capped at full HP", buff::nobuf, 39.5f, 0.1f, 40, 2},
        {"full HP: nothing moves", buff::nobuf, 40, 1, 40, 1},
        {"destroyed: the countdown only restarts", buff::nobuf, 0, 0.1f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs->playerdata.inbuf[0] = c.inbuf;
        Rec().plonhp = c.hp;
        cs->nextatheal[0] = c.heal;
        Pass();
        EXPECT_FLOAT_EQ(Rec().plonhp, c.wantHp);
        EXPECT_FLOAT_EQ(cs->nextatheal[0], c.wantHeal);
    }
}

TEST_F(AttackPassTest, SlotThatCannotActOnlyRunsItsTimers) {
    struct Case { const char* name; int level; float stun; float hp; int kind; };
    const Case cases[] = {
        {"off the field", 0, 0, 30, 1},
        {"stunned", 1, 2, 30, 1},
        {"destroyed", 1, 0, 0, 1},
        {"empty slot", 1, 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEnemies();
        Enemy(0, {0, 200});
        // Deploy restores a ready tank first, and the lines after it take away the one thing the
        // case is about.
        Deploy(1);
        cs->playerdata.batchtank[0] = c.kind;
        cs->ingamelevel[1] = c.level;
        cs->debuff(0, game::Debuff::Stun) = c.stun;
        Rec().plonhp = c.hp;
        cs->nextattack[0] = 0.1f;
        Pass();
        // The timer still runs, from 0.1 to -0.15, so the tank is ready the moment it can act
        // again.
        EXPECT_FLOAT_EQ(cs->nextattack[0], 0.1f - kStep);
        EXPECT_EQ(Rec().tanktarget, nullptr);
        EXPECT_EQ(Fired(), 0);
    }
}

TEST_F(AttackPassTest, StunnedTankHealsAndTimesThenFiresAtTheFirstPassAfterTheStun) {
    Enemy(0, {0, 200});
    Rec().plonhp = 30;
    cs->nextatheal[0] = 0.25f;
    cs->nextattack[0] = 0.1f;
    cs->debuff(0, game::Debuff::Stun) = 1;
    // Both timers run during the stun: the heal countdown reaches 0 and gives a point, and the
    // attack timer drops to -0.15 without a shot.
    Pass();
    EXPECT_EQ(Rec().plonhp, 31);
    EXPECT_LT(cs->nextattack[0], 0);
    EXPECT_EQ(Fired(), 0);

    cs->debuff(0, game::Debuff::Stun) = 0;
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(0));
    EXPECT_EQ(Fired(), 1);
    const PlayerMissile* shot = cs->playermissile[0]->get<PlayerMissile>();
    EXPECT_EQ(shot->g_target, E(0));
    // At level 1 and outside an attack area the missile carries lastdamage unchanged.
    EXPECT_EQ(shot->damage, 10);
    EXPECT_EQ(cs->nextattack[0], 1) << "the timer restarts at the attack interval";

    // A defence area ignores the stun.
    cs->debuff(0, game::Debuff::Stun) = 1;
    cs->playerdata.inbuf[0] = buff::dfbuf;
    cs->nextattack[0] = -1;
    Pass();
    // No frame ran between the passes, so the first missile is still in flight and the count
    // reaches 2.
    EXPECT_EQ(Fired(), 2);
}

TEST_F(AttackPassTest, ChoosesTheBestCandidate) {
    struct Foe { int k; float x, y, left, size, radius; bool ghost; };
    struct Case { const char* name; std::vector<Foe> foes; int want; eng::Vec2 map; };
    const eng::Vec2 big{3200, 1800};
    // Buildings compare by distance less hit radius: 200 - 10 = 190 loses to 220 - 40 = 180. Reach
    // uses the same edge distance and includes its limit, so 310 - 10 = 300 is taken and 311 - 10
    // = 301 is not. A map 300 high ends at 150 from the centre, and an enemy exactly there is left
    // out.
    const Case cases[] = {
        {"equal path left: the lower pool index", {{3, 0, 200, 100, 1, 10, false}, {1, 50, 200, 100, 1, 10, false}}, 1, big},
        {"shorter path left wins", {{0, 0, 100, 300, 1, 10, false}, {2, 0, 250, 120, 1, 10, false}}, 2, big},
        {"a monster beats a nearer building", {{0, 0, 50, 0, 100, 30, false}, {4, 0, 280, 500, 1, 10, false}}, 4, big},
        {"buildings: the smaller edge distance", {{1, 0, 200, 0, 100, 10, false}, {2, 0, 220, 0, 100, 40, false}}, 2, big},
        {"reach counts the hit radius", {{0, 0, 310, 100, 1, 10, false}}, 0, big},
        {"just beyond reach", {{0, 0, 311, 100, 1, 10, false}}, -1, big},
        {"untargetable", {{0, 0, 100, 100, 1, 10, true}}, -1, big},
        {"on the map edge", {{0, 0, 150, 100, 1, 10, false}}, -1, {600, 300}},
        {"inside the map", {{0, 0, 149, 100, 1, 10, false}}, 0, {600, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEnemies();
        cs->mapsize = c.map;
        Rec().tanktarget = nullptr;
        // -1 is no enemy's radius, so the check at the end proves that the pass wrote targetsize
        // together with the target.
        Rec().targetsize = -1;
        // A long timer holds fire, so the pass does nothing here but choose.
        cs->nextattack[0] = 100;
        for (const Foe& foe : c.foes) Enemy(foe.k, {foe.x, foe.y}, foe.left, foe.size, foe.radius).ghost = foe.ghost;
        Pass();
        if (c.want < 0) {
            EXPECT_EQ(Rec().tanktarget, nullptr);
            continue;
        }
        EXPECT_EQ(Rec().tanktarget, E(c.want));
        EXPECT_EQ(Rec().targetsize, E(c.want)->get<Monster>()->GetTarSize());
    }
}

// The three enemies take turns as target. A building is given up as soon as a monster is in reach,
// but a monster is held while it stays valid, even if another has less path left. Losing it by
// range or by ghost starts a new choice, and the building is taken again once no monster remains.
TEST_F(AttackPassTest, BuildingGivesWayToAMonsterAndAMonsterIsKeptUntilItIsLost) {
    cs->nextattack[0] = 100;
    Enemy(0, {0, 100}, 0, 100, 30);
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(0));
    Enemy(1, {0, 250}, 500);
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(1)) << "any monster in reach replaces a building";
    Enemy(2, {0, 150}, 50);
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(1)) << "a monster target is kept even when another is nearer the goal";
    // At 400 with radius 10 its edge is 390 away, beyond the range of 300.
    E(1)->setLocalPosition({0, 400});
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(2)) << "out of range: dropped for the best candidate";
    E(2)->get<Monster>()->ghost = 1;
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(0)) << "untargetable: dropped";
    E(0)->setActive(false);
    Pass();
    EXPECT_EQ(Rec().tanktarget, nullptr);
}

// The pool gives an enemy object to the next enemy once the last one left: aims taken at the
// one that left must not carry over to the newcomer.
TEST_F(AttackPassTest, AnEnemyObjectTakenAgainFromThePoolIsANewEnemyToEveryAim) {
    cs->nextattack[0] = 100;
    Enemy(1, {0, 250}, 500);
    Pass();
    Enemy(2, {0, 150}, 50);
    Pass();
    ASSERT_EQ(Rec().tanktarget, E(1)) << "a monster target is kept";
    E(1)->setActive(false);   // killed: back to the pool
    Enemy(1, {0, 250}, 500);  // the next spawn takes the same object
    // The aim reads as empty before any pass runs, although the same object is active again. So it
    // is tied to one stay on the field and not merely to the object.
    EXPECT_EQ(Rec().tanktarget, nullptr);
    Pass();
    EXPECT_EQ(Rec().tanktarget, E(2)) << "chosen afresh, not kept as if it were the old target";
}

TEST_F(AttackPassTest, ASalvoAndItsMissilesDropATargetThatWasGivenBackToThePool) {
    Deploy(1, 템명::미사일T);
    Enemy(2, {0, 150}, 300);
    Enemy(4, {50, 100}, 100);
    Pass();
    Pass();
    Step();
    // Enemy 4 has 100 left to its goal and enemy 2 has 300, so enemy 4 is first in the salvo.
    ASSERT_EQ(cs->mtarget[0], E(4));
    ASSERT_EQ(cs->mtarget[1], E(2));
    ASSERT_EQ(launched.size(), 1u);
    PlayerMissile* first = launched[0]->get<PlayerMissile>();
    ASSERT_EQ(first->g_target, E(4));

    for (int k : {4, 2}) E(k)->setActive(false);  // both killed before the next shot
    Enemy(4, {50, 100}, 100);                     // and their objects spawned again
    Enemy(2, {0, 150}, 300);
    // No frame or pass has run since the objects were taken again, so the missile and the salvo
    // list lose their targets by the return to the pool itself.
    EXPECT_EQ(first->g_target, nullptr) << "the missile in flight lost its target";
    EXPECT_EQ(cs->mtarget[1], nullptr);
    // Two frames are 0.125 s, enough for the salvo's next tenth-second step to fall due.
    Step();
    Step();
    EXPECT_EQ(launched.size(), 1u) << "no shot at the newcomer in the old target's place";
    EXPECT_FALSE(Logged("1 적2"));
    EXPECT_EQ(cs->shootagain, 1) << "the salvo goes on to its next shot";
}

// A tapped enemy must be strictly nearer than the range: 320 - 20 = 300 is refused and 319.5 - 20
// = 299.5 is taken. The automatic choice differs, as it accepts an edge distance of exactly 300.
// When the tap is refused, the tank keeps the target it had.
TEST_F(AttackPassTest, TappedEnemyOverridesTheChoiceOnlyWithinRange) {
    cs->nextattack[0] = 100;
    Enemy(0, {0, 100});
    Pass();
    ASSERT_EQ(Rec().tanktarget, E(0));
    struct Case { const char* name; float d; bool active; bool taken; };
    const Case cases[] = {
        {"edge distance equal to the range", 320, true, false},
        {"just inside", 319.5f, true, true},
        {"gone from the field", 200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec().tanktarget = E(0);
        Enemy(3, {0, c.d}, 1000, 1, 20);
        E(3)->setActive(c.active);
        cs->targetting = E(3);
        Pass();
        EXPECT_EQ(Rec().tanktarget, c.taken ? E(3) : E(0));
        if (c.taken) {
            EXPECT_EQ(Rec().targetsize, 20);
        }
    }
}

TEST_F(AttackPassTest, FiresOnlyWithinFiveDegreesExceptTheMissileTank) {
    struct Case { const char* name; int kind; TankStats stats; float bearing; bool fires; };
    const Case cases[] = {
        {"4.5 degrees off", 1, TankStats::idle, 4.5f, true},
        {"5.5 degrees off", 1, TankStats::idle, -5.5f, false},
        {"missile tank, 60 degrees off", 9, TankStats::idle, 60, true},
        {"strike on the field: the turret holds, 30 off", 7, TankStats::shot, 30, false},
        {"strike on the field: the turret holds, 3 off", 7, TankStats::shot, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEnemies();
        for (eng::Object* m : cs->playermissile) m->setActive(false);
        PlonData& t = Deploy(1, c.kind);
        // A rate of 0 leaves a bearing error as the case set it. The strike cases keep the full
        // rate, so a turret still at 0 there shows that it is held by the tank's state and not by
        // its speed.
        t.fullalglespeed = c.stats == TankStats::shot ? 3600 : 0;  // the plain turret does not turn here
        t.plonstats = c.stats;
        Enemy(0, Bearing(c.bearing));
        Pass();
        EXPECT_EQ(Turret(c.kind)->rotation(), 0);
        // The timer is checked instead of the missiles, because the missile tank launches nothing
        // during the pass itself.
        EXPECT_EQ(cs->nextattack[0], c.fires ? 1 : -1);
    }
}

TEST_F(AttackPassTest, TurretTurnsAtItsRateWithItsLightAndFiresOnceItPoints) {
    Rec().fullalglespeed = 20;  // 5 degrees a pass
    // At 12 degrees the first pass turns 5 and leaves 7, too much to fire. The second leaves 2,
    // within the five degrees allowed.
    Enemy(0, Bearing(12));
    Pass();
    eng::Object* light = cs->playingtank[0]->find("메인T / 포탑빛");
    EXPECT_FLOAT_EQ(Turret()->rotation(), 5);
    EXPECT_FLOAT_EQ(light->rotation(), 5);
    // The light sits 5 units left of the turret and 5 above it in world space, and this offset
    // does not rotate with the turret.
    EXPECT_EQ(light->position(), Turret()->position() - eng::Vec3(5, -5, 0));
    EXPECT_EQ(Fired(), 0) << "7 degrees left to turn";
    Pass();
    EXPECT_FLOAT_EQ(Turret()->rotation(), 10);
    EXPECT_EQ(Fired(), 1);
}

TEST_F(AttackPassTest, MovingTankFacesForwardAndHoldsFire) {
    Enemy(0, {0, 200});
    Turret()->setLocalRotation(30);
    eng::Object* light = cs->playingtank[0]->find("메인T / 포탑빛");
    light->setLocalRotation(30);
    Rec().plonstats = TankStats::move;
    Pass();
    // Facing forward happens at once and not at the turn rate, and the light is set along with the
    // turret.
    EXPECT_EQ(Turret()->localRotation(), 0);
    EXPECT_EQ(light->localRotation(), 0);
    EXPECT_EQ(Rec().tanktarget, nullptr);
    EXPECT_EQ(Fired(), 0);
}

// A shot that finds no free missile must not restart the timer, or the tank would lose a whole
// interval. It is tried again in each pass and takes the first slot that frees up.
TEST_F(AttackPassTest, FullMissilePoolHoldsTheShotUntilOneIsFree) {
    Enemy(0, {0, 200});
    for (eng::Object* m : cs->playermissile) m->setActive(true);
    Pass();
    EXPECT_EQ(cs->nextattack[0], -1) << "no shot: the timer stays run out";
    cs->playermissile[2]->setActive(false);
    Pass();
    EXPECT_TRUE(cs->playermissile[2]->activeSelf());
    EXPECT_EQ(cs->nextattack[0], 1);
}

TEST_F(AttackPassTest, BeamTankTakesOneMissileAsItsBeamThenOnlyTicksIt) {
    Deploy(1, 템명::지속T);
    Enemy(0, {0, 200});
    Pass();
    eng::Object* beam = cs->playermissile[0];
    // The beam is an ordinary missile from the pool, remembered in beamobj. While it runs, the
    // timer restarts without taking another, so the beam tank occupies one pool entry.
    ASSERT_EQ(cs->beamobj, beam);
    EXPECT_TRUE(beam->activeSelf());
    EXPECT_EQ(beam->get<PlayerMissile>()->g_target, E(0));
    EXPECT_EQ(cs->nextattack[0], 1);

    cs->nextattack[0] = -1;
    Pass();
    EXPECT_EQ(cs->beamobj, beam);
    EXPECT_EQ(Fired(), 1) << "a running beam is ticked, no new missile";
    EXPECT_EQ(cs->nextattack[0], 1);

    beam->setActive(false);  // put away at the end of a battle
    cs->nextattack[0] = -1;
    // The remembered beam is switched on again instead of a new missile being taken, so beamobj
    // stays the same object.
    Pass();
    EXPECT_EQ(cs->beamobj, beam);
    EXPECT_TRUE(beam->activeSelf());
    EXPECT_EQ(Fired(), 1);
}

TEST_F(AttackPassTest, SalvoFiresAtEachMonsterInReachAtTenthSecondSteps) {
    PlonData& t = Deploy(1, 템명::미사일T);
    t.lastdamage = 8;
    // updamage is a percentage for each level above the first, while bufdamage is a fraction that
    // counts in an attack area.
    t.updamage = 50;
    t.bufdamage = 0.25f;
    cs->ingamelevel[1] = 3;
    cs->playerdata.inbuf[0] = buff::atbuf;
    Enemy(2, {0, 150}, 300);
    Enemy(4, {50, 100}, 100);
    Enemy(0, {0, 50}, 0, 100, 30);                // a building: never in a salvo
    Enemy(1, {0, 120}, 10).ghost = 1;             // untargetable
    Pass();
    EXPECT_EQ(cs->nextattack[0], 1);
    EXPECT_EQ(Fired(), 0) << "the choice waits one frame";
    // The salvo must rank the monsters itself when its frame comes, as this pass writes to the
    // target data in between.
    Pass();  // the next frame's pass comes first and leaves its own best candidate behind
    ASSERT_EQ(cs->ttarget[4], E(4));

    Step();
    EXPECT_EQ(cs->mtarget[0], E(4)) << "nearest the goal first";
    EXPECT_EQ(cs->mtarget[1], E(2));
    EXPECT_EQ(cs->mtarget[2], nullptr);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(Logged("0 적4"));
    EXPECT_EQ(launched[0]->get<PlayerMissile>()->g_target, E(4));
    EXPECT_FLOAT_EQ(launched[0]->get<PlayerMissile>()->damage, 18) << "8 + 8 x 0.25 + 8 x 0.5 x (3 - 1)";
    // Damage is worked out at each launch and not at the start of the salvo: with 4 the next shot
    // carries 4 + 4 x 0.25 + 4 x 0.5 x 2 = 9.
    t.lastdamage = 4;  // each shot reads the tank as it is then

    Step();
    EXPECT_EQ(launched.size(), 1u) << "0.0625 s: too early";
    Step();
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_TRUE(Logged("1 적2"));
    EXPECT_EQ(launched[1]->get<PlayerMissile>()->g_target, E(2));
    EXPECT_FLOAT_EQ(launched[1]->get<PlayerMissile>()->damage, 9);
    EXPECT_EQ(cs->shootagain, 1);

    // Three empty steps follow, then the chain ends.
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_EQ(cs->shootagain, 4);
    Step();
    Step();
    EXPECT_EQ(cs->shootagain, 5);
    for (int i = 0; i < 8; ++i) Step();
    EXPECT_EQ(cs->shootagain, 5);
    EXPECT_EQ(launched.size(), 2u);
}

TEST_F(AttackPassTest, MissileTankWithOnlyBuildingsStartsSalvosThatFireNothing) {
    Deploy(1, 템명::미사일T);
    Enemy(0, {0, 100}, 0, 100, 30);
    // With a step of 1.25 the timer, restarted at 1, runs out in the next pass, so the second
    // round starts a salvo of its own.
    cs->RTimer = 1.25f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Pass();
        EXPECT_EQ(Rec(9).tanktarget, E(0));
        EXPECT_EQ(cs->nextattack[0], 1) << "ran out and restarted";
        // Twelve frames are 0.75 s, long enough for the whole chain to reach 5 before the next
        // round begins.
        for (int i = 0; i < 12; ++i) Step();
        EXPECT_TRUE(launched.empty());
        EXPECT_EQ(cs->shootagain, 5);
    }
}

TEST_F(AttackPassTest, SalvoStepsWithoutTheControllerEndQuietly) {
    Deploy(1, 템명::미사일T);
    Enemy(2, {0, 150});
    Pass();
    CoreSystem* saved = CoreSystem::instance;
    // The pass has started the salvo but nothing is launched yet, so its first frame finds no
    // controller.
    CoreSystem::instance = nullptr;
    Step();
    // Restored before the remaining frames, which show that the chain does not resume once the
    // controller is back.
    CoreSystem::instance = saved;
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_TRUE(launched.empty()) << "the chain ended with its controller";
}

TEST_F(AttackPassTest, LookPositionTurnsByRateOrAtOnce) {
    eng::Object* o = f.scene.createRoot("포탑");
    struct Case { const char* name; eng::Vec2 p; float fullang; bool back; float timer; float want; float after; };
    // The result is the angle turned, counterclockwise positive: 90 x 0.5 = 45, which leaves 135
    // of the half turn. A negative timer falls back to the battle step, 90 x 0.25 = 22.5, and a
    // negative rate turns at once. With back set the object ends up facing away, 180 off the
    // point, and from the left the result is 270 rather than -90.
    const Case cases[] = {
        {"behind, limited rate", {0, -100}, 90, false, 0.5f, 45, 135},
        {"behind, rate over the battle step", {0, -100}, 90, false, -1, 22.5f, 157.5f},
        {"behind, at once", {0, -100}, -1, false, 0.5f, 180, 0},
        {"to the right, at once", {100, 0}, -1, false, 0, -90, 0},
        {"already facing", {0, 100}, -1, false, 0, 0, 0},
        {"back from the right", {100, 0}, -1, true, 0, 90, 180},
        {"back from the left", {-100, 0}, -1, true, 0, 270, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o->setRotation(0);
        EXPECT_FLOAT_EQ(cs->LookPosition(o, c.p, c.fullang, c.back, c.timer), c.want);
        EXPECT_NEAR(cs->battle().GetAngle(o, c.p), c.after, 0.05f);
    }
    o->setRotation(0);
    // A point on the object itself gives no direction, so the answer is 0.
    EXPECT_EQ(cs->LookPosition(o, {0, 0, 0}, -1, false, 0), 0) << "the point itself";
    o->setActive(false);
    // An inactive object is neither turned nor given an angle, even with the point right behind
    // it.
    EXPECT_EQ(cs->LookPosition(o, {0, -100, 0}, -1, false, 0), 0);
    EXPECT_EQ(o->rotation(), 0);
}

}  // namespace
