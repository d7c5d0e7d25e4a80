/*
 * Fires the player's missiles, kind by kind, and checks their flight, their hits, the special
 * parts they carry and the state they leave on the tank. A test deploys a kind in a slot, places
 * enemies, fires and runs frames; damage is read from the list hits, except in the last test,
 * which removes the damage sink so that the enemies' own rules apply. A frame is 1/64 s, so 20
 * frames carry a shell of speed 910 about 284 units, and frame counts are chosen to outlast the
 * flight. Looped cases share the field, so old enemies and hits are cleared between rounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "units/missile_fixture.h"

using namespace game;
using missiletest::MissileField;

namespace {

float DistanceFrom(const eng::Object& o, eng::Vec3 p) {
    const eng::Vec3 q = o.localPosition();
    return std::hypot(q.x - p.x, q.y - p.y);
}

int ActiveCount(const std::vector<eng::Object*>& pool) {
    int n = 0;
    for (eng::Object* o : pool) n += o->activeSelf() ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(MissileField, ShellDamageTakesArmourAndAttackDown) {
    struct Case {
        const char* what;
        float atdown;
        buff inbuf;
        float expected;
    };
    // Armour 0.4 leaves 60 of 100, and an attack-down of 2 halves that to 30. A defence area
    // cancels the debuff; an attack area does not.
    const Case cases[] = {
        {"plain", 0, buff::nobuf, 60},
        {"attack down", 2, buff::nobuf, 30},
        {"attack down in an attack area", 2, buff::atbuf, 30},
        {"attack down in a defence area", 2, buff::dfbuf, 60},
    };
    PlonData& rec = deploy(템명::메인T, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        // The slot, 2, has to be the same in deploy, the debuff, the area buff and fire, since it
        // ties the missile to its tank.
        cs->debuff(2, game::Debuff::AttackDown) = c.atdown;
        cs->playerdata.inbuf[2] = c.inbuf;
        rec.plonstats = TankStats::shot;
        Monster& m = enemy({0, 200}, 0.4f);
        PlayerMissile& pm = fire(템명::메인T, &m.object(), 100, 400, 2);
        frames(20);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].enemy, &m.object());
        EXPECT_FLOAT_EQ(hits[0].damage, c.expected);
        EXPECT_EQ(hits[0].type, 템명::메인T);
        EXPECT_EQ(hits[0].name, "메인T");
        EXPECT_EQ(hits[0].mtank, 2);
        EXPECT_FALSE(pm.object().activeSelf()) << "a shell vanishes on its target";
        EXPECT_EQ(rec.plonstats, TankStats::idle);
        m.object().setActive(false);
    }
}

TEST_F(MissileField, KindsFlyAtTheirSpeedTurnRateAndLife) {
    struct Case {
        int kind;
        float speed;
        int fullang;
        float life;
    };
    // The two strikes stand still and end by their timer; the others have life 0 and end in other
    // ways. In a frame of 1/64 s, 2880 degrees per second allows a turn of 45 degrees, against
    // about 2.2 at 140.
    const Case cases[] = {
        {템명::메인T, 910, 140, 0},      {템명::단발T, 910, 140, 0},     {템명::연발T, 700, 2880, 0},
        {템명::폭탄T, 700, 2880, 0},     {템명::저격T, 1400, 140, 0},    {템명::레이져T, 0, 2880, kLaserLife},
        {템명::지진T, 0, 2880, kQuakeLife}, {템명::미사일T, 800, 140, 0},
    };
    Monster& m = enemy({0, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        deploy(c.kind, 0);
        PlayerMissile& pm = fire(c.kind, &m.object());
        EXPECT_FLOAT_EQ(pm.speed, c.speed);
        EXPECT_EQ(pm.fullang, c.fullang);
        EXPECT_FLOAT_EQ(pm.deltimer, c.life);
        EXPECT_EQ(pm.missiletype, c.kind);
        EXPECT_NEAR(pm.object().get<eng::Collider>()->velocity.length(), c.speed, 1e-3);
        pm.object().setActive(false);
    }
    EXPECT_FALSE(f.log.contains("no state")) << "the shell pictures lack a model's state";
}

// The muzzle offset turns with the turret and is added to the tank's place: (100, 0) plus (-50, 0)
// is (50, 0). From there the enemy at (-300, 300) lies along (-350, 300).
TEST_F(MissileField, LaunchLeavesTheRotatedMuzzleAndAims) {
    deploy(템명::메인T, 0, {100, 0, 0});
    cs->playerdata.batchtanktop[0]->setRotation(90);  // turret facing -x
    Monster& m = enemy({-300, 300});
    PlayerMissile& pm = fire(템명::메인T, &m.object(), 100, 600, 0, {0, 50});
    const eng::Vec3 p = pm.object().localPosition();
    EXPECT_NEAR(p.x, 50, 1e-4);  // (0, 50) turned by 90 degrees is (-50, 0)
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(pm.lshootang, 90);
    // Aimed at once: the up direction points at the enemy.
    const eng::Vec2 up = pm.object().up();
    const eng::Vec2 to = eng::Vec2{-350, 300} / eng::Vec2{-350, 300}.length();
    EXPECT_NEAR(up.x * to.x + up.y * to.y, 1, 1e-5);
}

// The enemy is straight up, at rotation 0, but this kind must not snap to its aim: it starts at 90
// and one frame of 0.1 s brings it to 76, with the velocity following the new heading.
TEST_F(MissileField, SalvoMissileLeavesAtTheShotAngleAndTurnsAtItsRate) {
    deploy(템명::미사일T, 0);
    Monster& m = enemy({0, 400});
    PlayerMissile& pm = fire(템명::미사일T, &m.object(), 100, 600, 0, {}, 90);
    EXPECT_FLOAT_EQ(pm.object().rotation(), 90);
    frame(0.1f);
    EXPECT_NEAR(pm.object().rotation(), 90 - 14, 1e-3) << "140 degrees per second for 0.1 s";
    const eng::Vec2 v = pm.object().get<eng::Collider>()->velocity;
    const eng::Vec2 up = pm.object().up();
    EXPECT_NEAR(v.x, up.x * 800, 1e-3);
    EXPECT_NEAR(v.y, up.y * 800, 1e-3);
}

// A search moves the current target to the previous one and leaves both out of the choice. At 500
// that gives near, then far, then nothing. After the empty search the pair is none and far, so
// near, about 153 away, can be taken again.
TEST_F(MissileField, TargetSearchTakesTheNearestAheadAndNeverTheLastTwo) {
    deploy(템명::메인T, 0);
    Monster& behind = enemy({0, -40});
    Monster& near = enemy({30, 150});
    Monster& far = enemy({0, 300});
    PlayerMissile& pm = missile();
    pm.object().setActive(true);
    pm.CheckTarget(500);
    EXPECT_EQ(pm.g_target, &near.object());
    pm.CheckTarget(500);
    EXPECT_EQ(pm.g_target, &far.object());
    EXPECT_EQ(pm.g_prvtarget, &near.object());
    pm.CheckTarget(500);
    EXPECT_EQ(pm.g_target, nullptr) << "behind the missile: never taken";
    EXPECT_EQ(pm.g_prvtarget, &far.object());
    pm.CheckTarget(250);
    EXPECT_EQ(pm.g_target, &near.object());
    // Cleared so that distance alone can reject near: 153 is beyond 100.
    pm.g_target = pm.g_prvtarget = nullptr;
    pm.CheckTarget(100);
    EXPECT_EQ(pm.g_target, nullptr) << "beyond the distance";
    (void)behind;

    // Far out on the field, the nearest enemy lies beyond the search area.
    pm.object().setLocalPosition({1000, 0, 0});
    pm.g_target = pm.g_prvtarget = nullptr;
    // About 63 away and ahead, yet past the edge of the search area, so the enemy at 400 wins
    // although the limit is 2000.
    Monster& outside = enemy({1060, 20});
    Monster& inside = enemy({1000, 400});
    pm.CheckTarget(2000);
    EXPECT_EQ(pm.g_target, &inside.object());
    (void)outside;
}

TEST_F(MissileField, NoTargetEndsTheLaunch) {
    PlonData& rec = deploy(템명::메인T, 0);
    rec.plonstats = TankStats::shot;
    enemy({0, -200});  // behind: not a candidate
    // Given no target, the launch searches for one itself. It finds none, so the missile has ended
    // and the tank is idle by the time fire returns.
    PlayerMissile& pm = fire(템명::메인T, nullptr);
    EXPECT_FALSE(pm.object().activeSelf());
    EXPECT_EQ(rec.plonstats, TankStats::idle);
}

TEST_F(MissileField, LostTargetEndsShellsButNotStrikes) {
    for (int kind : {템명::메인T, 템명::연발T, 템명::미사일T, 템명::레이져T, 템명::지진T}) {
        SCOPED_TRACE(kind);
        deploy(kind, 0);
        Monster& m = enemy({0, 300});
        PlayerMissile& pm = fire(kind, &m.object());
        frame();
        m.object().setActive(false);  // the enemy's removal also clears the aim
        pm.g_target = nullptr;
        frame();
        // Laser and quake run on their timer and have no flight to guide, so losing the aim must
        // not end them.
        const bool strike = kind == 템명::레이져T || kind == 템명::지진T;
        EXPECT_EQ(pm.object().activeSelf(), strike);
        pm.object().setActive(false);
    }
}

TEST_F(MissileField, HitEffectOnlyForShellKindsAndSkippedWhenThePoolIsFull) {
    struct Case {
        int kind;
        bool effect;
    };
    const Case cases[] = {{템명::메인T, true}, {템명::단발T, true}, {템명::연발T, true}, {템명::저격T, true},
                          {템명::미사일T, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (eng::Object* fx : cs->enemyhit) fx->setActive(false);
        hits.clear();
        deploy(c.kind, 0);
        Monster& m = enemy({0, 200});
        fire(c.kind, &m.object());
        frames(20);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(ActiveCount(cs->enemyhit), c.effect ? 1 : 0);
        if (c.effect) {
            // The shell touches the enemy's edge before its centre, so the effect lies near y =
            // 200 and not exactly on it.
            EXPECT_LT(std::fabs(cs->enemyhit[0]->position().y - 200), 40) << "placed at the shell";
        }
        m.object().setActive(false);
    }
    // Every effect in use: the hit still lands, without one.
    for (eng::Object* fx : cs->enemyhit) fx->setActive(true);
    hits.clear();
    Monster& m = enemy({0, 200});
    fire(템명::메인T, &m.object());
    frames(20);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(MissileField, ContactsOffTheMapOrWithOtherObjectsAreIgnored) {
    deploy(템명::메인T, 0);
    // Off the map: a 400 x 400 map ends at y = 200.
    cs->mapsize = {400, 400};
    Monster& far = enemy({0, 300});
    PlayerMissile& a = fire(템명::메인T, &far.object());
    frames(30);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(a.object().activeSelf()) << "it flies on past the enemy";
    a.object().setActive(false);
    far.object().setActive(false);

    // Not an enemy.
    cs->mapsize = {3200, 1800};
    Monster& other = enemy({0, 200});
    // The tag is what makes an object an enemy to the shell. The map now reaches y = 900, so the
    // point at 200 is inside it and the tag alone decides.
    other.object().tag = "Player";
    fire(템명::메인T, &other.object());
    frames(20);
    EXPECT_TRUE(hits.empty());
}

TEST_F(MissileField, SniperShellVanishesBeyondTwiceItsRange) {
    deploy(템명::저격T, 0);
    Monster& m = enemy({0, 1500});
    PlayerMissile& pm = fire(템명::저격T, &m.object(), 100, 400);
    // The cap of 100 frames makes a shell that does not end fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && pm.object().activeSelf(); ++i) frame();
    EXPECT_FALSE(pm.object().activeSelf());
    // It ends at the first frame that finds it beyond 800: one step short of there it flew on.
    const float end = DistanceFrom(pm.object(), {});
    EXPECT_GT(end, 800);
    // A step is 1400 / 64 = 21.875 units, so the end lies between 800 and about 822.
    EXPECT_LE(end - 1400 * missiletest::kStep, 800 + 1e-3);
    EXPECT_TRUE(hits.empty());
}

TEST_F(MissileField, BonusPartThenCorrosion) {
    deploy(템명::메인T, 0, {}, 2);
    // Armour, part and corrosion act as factors of 0.6, 1.5 and 1.2 on a damage of 100. Lifting
    // the chance to 1 keeps luck out of the result.
    fitSpecial(템명::메인T, 12, spitem::bonusdmg, 0.5f, 0.5f, 5);  // chance 0.5 x 2 on this kind: always
    Monster& m = enemy({0, 200}, 0.4f);
    m.corr = 0.2f;
    PlayerMissile& pm = fire(템명::메인T, &m.object());
    EXPECT_EQ(pm.spitemtype[0], spitem::bonusdmg);
    frames(20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].damage, 108);  // 60, bonus to 90, corrosion to 108
}

TEST_F(MissileField, SpecialChanceDependsOnTheKind) {
    struct Case {
        int kind;
        float factor;
    };
    const Case cases[] = {{템명::메인T, 2},    {템명::단발T, 1},   {템명::연발T, 1},   {템명::지속T, 0.5f}, {템명::폭탄T, 0.5f},
                          {템명::저격T, 1},    {템명::레이져T, 0.5f}, {템명::지진T, 0.5f}, {템명::미사일T, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SpecialChanceFactor(c.kind), c.factor) << c.kind;
    EXPECT_FLOAT_EQ(0.3f * SpecialChanceFactor(템명::메인T), 0.6f);
    EXPECT_FLOAT_EQ(0.3f * SpecialChanceFactor(템명::레이져T), 0.15f);
    EXPECT_FLOAT_EQ(0.3f * SpecialChanceFactor(템명::저격T), 0.3f);

    // The contact draws against that chance: a stun part of base chance 0.3, many contacts.
    Monster& m = enemy({0, 200});
    // Here the second member holds the final chance, 0.3 times the kind's factor, and not the
    // factor itself.
    for (const Case& c : {Case{템명::메인T, 0.6f}, Case{템명::저격T, 0.3f}, Case{템명::레이져T, 0.15f}}) {
        SCOPED_TRACE(c.kind);
        deploy(c.kind, 0, {}, 2);
        fitSpecial(c.kind, 12, spitem::stun, 0.3f, 1, 7);
        PlayerMissile& pm = fire(c.kind, &m.object());
        const bool area = c.kind == 템명::레이져T;
        eng::Collider& body = *m.object().get<eng::Collider>();
        int stunned = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            m.stuntime = -1;
            pm.g_target = nullptr;  // a passing contact: the shell stays
            pm.ContactEnter(body, area);
            stunned += m.stuntime > 0 ? 1 : 0;
        }
        // Over 4000 draws the standard error is at most about 0.008, so a margin of 0.03 allows
        // for luck yet still tells 0.6, 0.3 and 0.15 apart.
        EXPECT_NEAR(static_cast<float>(stunned) / n, c.factor, 0.03f);
        pm.object().setActive(false);
    }
}

// Position 21 fills index 1 of spitemtype, as position 12 fills index 0. It is closed at level 2
// and open at level 3. The chance of 0.5 doubles to 1 on this kind, so a missing stun means a
// closed position.
TEST_F(MissileField, SpecialPartOpensAtItsSlotLevel) {
    struct Case {
        int level;
        bool works;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.level);
        deploy(템명::메인T, 0, {}, c.level);
        fitSpecial(템명::메인T, 21, spitem::stun, 0.5f, 1.5f, 9);
        Monster& m = enemy({0, 200});
        PlayerMissile& pm = fire(템명::메인T, &m.object());
        EXPECT_EQ(pm.spitemtype[1], c.works ? spitem::stun : emptyslot);
        frames(20);
        EXPECT_EQ(hits.size(), 1u);
        // Nothing in these frames counts the stun down, so the full 1.5 is still there; -1 marks
        // an enemy that is not stunned.
        EXPECT_FLOAT_EQ(m.stuntime, c.works ? 1.5f : -1);
        m.object().setActive(false);
        hits.clear();
    }
}

TEST_F(MissileField, PositionsWithoutASpecialWeaponStayEmpty) {
    deploy(템명::메인T, 0, {}, 5);
    // A save that left a special weapon in the never-used entry 888 must not make it fitted.
    cs->inventory[emptyslot].itemnum = ItemNumber(ItemGrade::S, ItemCategory::specialweapon, spitem::stun);
    cs->inventory[4].itemnum = ItemNumber(ItemGrade::A, ItemCategory::mainweapon, 3);
    Monster& m = enemy({0, 200});
    // The cases are the empty marker, an entry holding a main weapon, and two numbers that must
    // not be taken for a fitted entry. Level 5 rules out a closed position as the reason.
    for (const int eqnum : {emptyslot, 4, 5000, -3}) {
        SCOPED_TRACE(eqnum);
        cs->playerdata.tank[템명::메인T].eqdata[12].eqnum = eqnum;
        PlayerMissile& pm = fire(템명::메인T, &m.object());
        EXPECT_EQ(pm.spitemtype[0], emptyslot);
        pm.object().setActive(false);
    }
}

// A part acts on an enemy the shell merely passes, while damage waits for the aimed one. The enemy
// at 150 stands on the straight way to 300, so the shell both enters it, which pushes, and leaves
// it, which ends the poison.
TEST_F(MissileField, PassingShellPushesAnEnemyOnTheWayWithoutDamagingIt) {
    deploy(템명::메인T, 0, {}, 2);
    fitSpecial(템명::메인T, 12, spitem::knockback, 0.5f, 0, 6);
    Monster& target = enemy({0, 300});
    Monster& onTheWay = enemy({0, 150});
    onTheWay.inpoison = true;
    fire(템명::메인T, &target.object());
    frames(30);
    EXPECT_TRUE(hitsOn(&onTheWay.object()).empty());
    EXPECT_FLOAT_EQ(onTheWay.knockbacktime, 0.2f);
    EXPECT_FLOAT_EQ(onTheWay.knockbackpoewr, 25);
    EXPECT_FALSE(onTheWay.inpoison) << "leaving it ends its poison";
    ASSERT_EQ(hitsOn(&target.object()).size(), 1u);
    EXPECT_FLOAT_EQ(hitsOn(&target.object())[0].damage, 100);
}

TEST_F(MissileField, BombWhoseTargetDiesBecomesAMineForThreeSeconds) {
    deploy(템명::폭탄T, 0);
    Monster& target = enemy({0, 600});
    PlayerMissile& pm = fire(템명::폭탄T, &target.object(), 100, 1000);
    frames(10);
    target.object().setActive(false);  // died: its removal clears the aim
    pm.g_target = nullptr;
    frame();
    EXPECT_EQ(pm.mineon, 1);
    EXPECT_TRUE(pm.object().findChild("폭발T")->activeSelf());
    EXPECT_FALSE(pm.object().findChild("주무기")->activeSelf());
    EXPECT_EQ(pm.object().get<eng::Collider>()->velocity, eng::Vec2{});
    const eng::Vec3 at = pm.object().localPosition();
    frames(5);
    EXPECT_NEAR(pm.object().localPosition().y, at.y, 1e-4) << "a mine stays where it is";

    // At 200 away the walker is outside the mine's reach and at 30 it is inside; the hit comes on
    // entry and is not repeated while it stays.
    Monster& walker = enemy(at + eng::Vec3{0, 200, 0});
    frames(5);
    EXPECT_TRUE(hits.empty());
    walker.object().setLocalPosition(at + eng::Vec3{0, 30, 0});
    frame();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].enemy, &walker.object());
    EXPECT_EQ(hits[0].type, 템명::폭탄T);
    EXPECT_FLOAT_EQ(hits[0].damage, 100);
    walker.object().setLocalPosition(at);  // across its centre: still one hit
    frames(3);
    EXPECT_EQ(hits.size(), 1u);

    // Fourteen frames have run since the mine lay down (5 + 5 + 1 + 3), so 179 - 14 = 165 more end
    // just under 2.8 s. Twenty on top make 199, about 3.11 s. Changing the frames above means
    // changing the 14.
    frames(static_cast<int>(2.8f * 64) - 14);
    EXPECT_TRUE(pm.object().activeSelf());
    frames(20);
    EXPECT_FALSE(pm.object().activeSelf()) << "a mine lasts 3 s";
}

// The bomb's own contact and the blast it opens both reach the target, so a single hit shows that
// the two do not add up.
TEST_F(MissileField, BombStrikingItsTargetBlastsItOnce) {
    deploy(템명::폭탄T, 0);
    Monster& target = enemy({0, 200});
    PlayerMissile& pm = fire(템명::폭탄T, &target.object(), 100, 1000);
    frames(40);
    EXPECT_EQ(pm.mineon, 1);
    EXPECT_TRUE(pm.stopmissile);
    ASSERT_EQ(hitsOn(&target.object()).size(), 1u);
    EXPECT_FLOAT_EQ(hitsOn(&target.object())[0].damage, 100);
}

// A frame covers 700 / 64, about 10.9 units, so the bomb stops between 150 and 161, at the first
// frame that finds its range reached. The enemy at 700 is far outside the blast.
TEST_F(MissileField, BombReachingItsRangeBecomesAMine) {
    deploy(템명::폭탄T, 0);
    Monster& target = enemy({0, 700});
    PlayerMissile& pm = fire(템명::폭탄T, &target.object(), 100, 150);
    frames(40);
    EXPECT_EQ(pm.mineon, 1);
    EXPECT_TRUE(pm.stopmissile);
    const float y = pm.object().localPosition().y;
    EXPECT_GE(y, 150);
    EXPECT_LT(y, 150 + 700 * missiletest::kStep + 1e-3);
    EXPECT_TRUE(hits.empty());
}

TEST_F(MissileField, LaserStrikeHitsEveryEnemyInItOnceAndEndsOnTime) {
    for (const bool targetDies : {false, true}) {
        SCOPED_TRACE(targetDies ? "target died" : "target lives");
        hits.clear();
        PlonData& rec = deploy(템명::레이져T, 0);
        Monster& target = enemy({0, 20});  // on the muzzle: touches the strike and the missile
        Monster& behind = enemy({0, 250});
        Monster& aside = enemy({80, 150});
        PlayerMissile& pm = fire(템명::레이져T, &target.object());
        EXPECT_EQ(rec.plonstats, TankStats::shot);
        EXPECT_TRUE(pm.object().findChild("레이져T")->activeSelf());
        frames(2);
        if (targetDies) {
            target.object().setActive(false);
            pm.g_target = nullptr;
        }
        // These counts bracket the strike's life: 19 / 64 is about 0.297 s and 20 / 64 is 0.3125
        // s. The target's death must not shift the end.
        frames(17);  // 19/64 s < 0.30555555 s
        EXPECT_TRUE(pm.object().activeSelf());
        EXPECT_EQ(hitsOn(&target.object()).size(), 1u);
        EXPECT_EQ(hitsOn(&behind.object()).size(), 1u);
        EXPECT_TRUE(hitsOn(&aside.object()).empty());
        frame();  // 20/64 s
        EXPECT_FALSE(pm.object().activeSelf());
        EXPECT_EQ(rec.plonstats, TankStats::idle);
        for (Monster* m : {&target, &behind, &aside}) m->object().setActive(false);
    }
}

TEST_F(MissileField, HitsGoThroughTheEnemysOwnDamageRules) {
    SetDamageSink(nullptr);
    deploy(템명::메인T, 0);
    struct Case {
        const char* what;
        float size;
        float hpLeft;
    };
    // 60 after armour; a main tank deals 1.5 times that to a building.
    for (const Case& c : {Case{"monster", 1, 940}, Case{"building", 100, 910}}) {
        SCOPED_TRACE(c.what);
        Monster& m = enemy({0, 200}, 0.4f, c.size);
        fire(템명::메인T, &m.object());
        frames(20);
        // From 1000 HP, 60 leaves 940, and 60 x 1.5 = 90 leaves 910. Size 100 is what makes the
        // second enemy a building.
        EXPECT_FLOAT_EQ(m.monsterhp, c.hpLeft);
        EXPECT_EQ(m.mtank, 0);
        m.object().setActive(false);
    }

    // A bomb whose target is killed meanwhile loses its aim with the removal and lies down.
    deploy(템명::폭탄T, 1);
    Monster& target = enemy({0, 600});
    PlayerMissile& bomb = fire(템명::폭탄T, &target.object(), 100, 1000, 1);
    frames(5);
    // More than the enemy's 1000 HP, so it dies by its own rules. Tests above clear g_target by
    // hand; here the removal itself has to do it.
    target.Damaged(5000);
    EXPECT_EQ(bomb.g_target, nullptr);
    frame();
    EXPECT_EQ(bomb.mineon, 1);
    EXPECT_TRUE(bomb.object().activeSelf());
}
