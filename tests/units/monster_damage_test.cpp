// Hits on enemies: the per-source rules, shield and ghost, death with its corpse or shield area,
// building side effects, bolt rewards, the removal, and the enemy picked as priority target.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "scene/shipped_scene.h"
#include "ui/button_handler.h"
#include "ui/info_panels.h"
#include "app/menu_manager.h"
#include "ui/panel_fixture.h"
#include "units/buff_system.h"
#include "units/monster.h"
#include "units/monster_skill.h"
#include "units/player_missile.h"
#include "persistence/save_state.h"

using game::CoreSystem;
using game::emptyslot;
using game::Monster;
using paneltest::AddAnimator;
using paneltest::Make;

namespace {

struct Core : CoreSystem {
    void OnBegin() override {}  // no start-up spine: the test sets what it needs
};

// The tests count on these sizes. A test that spawns more than six enemies has to set `next` back,
// and two corpses or areas are quickly used up.
constexpr int kEnemies = 6;
constexpr int kCorpses = 2;
// Sizes two pools: the monster skill areas and the buff areas.
constexpr int kAreas = 2;
constexpr int kMissiles = 3;

// A controller with small pools: enemies, corpses, skill areas, buff areas and player missiles,
// and the monster info panel. Each enemy carries the animators and children the damage code
// touches.
class Hits : public ::testing::Test {
protected:
    gametest::GameFrame f;
    // The controller's save hooks are pointed at this scratch directory, which TearDown deletes.
    std::string user = gametest::scratchDir("hits");
    CoreSystem* cs = nullptr;
    eng::Object* all = nullptr;
    eng::Animator* panel = nullptr;
    eng::Text* hptext = nullptr;
    game::MonsterBattle battle;
    int next = 0;

    // Builds by hand the object tree that the damage code looks up by name, so the child names and
    // animator states must match those it searches for and plays.
    void SetUp() override {
        all = f.scene.createRoot("전체오브젝트");
        panel = paneltest::AddPanelAnimator(Make(all, game::kMonsterInfoPath));
        hptext = paneltest::MakeText(all, std::string(game::kMonsterInfoPath) + " / 윈도우 / 체력 / 체력text");
        eng::Object* field = f.scene.createRoot("인게임드래그");
        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<Core>();
        cs->Allobj = all;
        cs->saved().savehooks.userDir = user;

        eng::Object* enemies = field->createChild("적묶음");
        for (int i = 0; i < kEnemies; ++i) {
            eng::Object* e = enemies->createChild("적");
            e->tag = "monsterS";
            e->setActive(false);
            e->add<Monster>();
            e->add<eng::Collider>()->shape = eng::ColliderShape::Capsule;
            AddAnimator(e, R"(default="일반")",
                        R"(<state name="일반"/><state name="고스트-무적"/><state name="고스트-무능"/>)");
            e->createChild("적1")->add<eng::SpriteRenderer>()->size = {60, 60};
            e->createChild("타겟팅")->setActive(false);
            e->createChild("사거리")->add<eng::SpriteRenderer>();
            e->setPooled(true);  // as the enemy pool makes them
            cs->enemy.push_back(e);
        }
        eng::Object* corpses = field->createChild("적시체묶음");
        for (int i = 0; i < kCorpses; ++i) {
            eng::Object* c = corpses->createChild("몬스터시체");
            c->setActive(false);
            eng::Object* death = c->createChild("몬스터죽음");
            AddAnimator(death, R"(default="적")", R"(<state name="건물"/><state name="적"/>)");
            death->createChild("몬스터본체")->add<eng::SpriteRenderer>();
            cs->enemydeath.push_back(c);
        }
        eng::Object* areas = field->createChild("몬스터스킬묶음");
        for (int i = 0; i < kAreas; ++i) {
            eng::Object* a = areas->createChild("몬스터스킬");
            a->setActive(false);
            a->add<game::MonsterSkill>();
            cs->monsterskill.push_back(a);
        }
        eng::Object* buffs = field->createChild("버프지역묶음");
        // Must be sized before the loop, which gives each existing entry its area object.
        cs->playerdata.bufdata.resize(kAreas);
        for (auto& b : cs->playerdata.bufdata) {
            b.bufobj = buffs->createChild("버프지역");
            b.bufobj->setActive(false);
            b.bufobj->add<game::BuffSystem>();
        }
        eng::Object* shots = field->createChild("총알묶음");
        for (int i = 0; i < kMissiles; ++i) {
            eng::Object* m = shots->createChild("총알");
            m->add<game::PlayerMissile>();
            m->setActive(false);
            cs->playermissile.push_back(m);
        }
        // Slot 0 holds tank kind 1, slot 2 kind 3.
        cs->playerdata.batchtank = {1, 0, 3, 0, 0};
        f.step();
    }
    void TearDown() override { std::filesystem::remove_all(user); }

    // The next pooled enemy, on the field as `name` at `at` with `hp`.
    Monster& spawn(const std::string& name, float hp, eng::Vec3 at = {40, 30, 0}) {
        // Goes through the pool in order without looking for a free enemy; running past the end
        // throws from at().
        eng::Object* e = cs->enemy.at(static_cast<size_t>(next++));
        // Activated before its fields are written, so the test's values replace whatever
        // activation sets.
        e->setActive(true);
        e->setPosition(at);
        Monster& m = *e->get<Monster>();
        m.monstername = name;
        // Buildings get size 100 and monsters 1. The helper decides by whether the name contains
        // 타워, so a new building name in a test needs that part.
        m.monstersize = IsBuildingName(name) ? 100 : 1;
        m.monsterhp = m.monsterfullhp = m.bfhp = hp;
        return m;
    }
    static bool IsBuildingName(const std::string& n) { return n.find("타워") != std::string::npos; }
    game::PlonData& kind(int k) { return cs->playerdata.tank[static_cast<size_t>(k)]; }
    // Adds up the active flags, each counting as 0 or 1.
    int activeIn(const std::vector<eng::Object*>& pool) const {
        int n = 0;
        for (eng::Object* o : pool) n += o->activeSelf();
        return n;
    }
};

// --- what a hit takes ------------------------------------------------------------------------------

TEST_F(Hits, MainAndLaserTanksHitBuildingsHarderAndSofterButMonstersAlike) {
    // `left` is what remains of 1000 after a hit of 100: a building loses 150 to the main tank and
    // 10 to the laser, a monster 100 to either.
    struct Case {
        const char* name;
        int type;
        float left;
    };
    const Case cases[] = {
        {"데미지타워", game::템명::메인T, 850},    // 100 x 1.5
        {"데미지타워", game::템명::레이져T, 990},  // 100 x 0.1
        {"데미지타워", game::템명::단발T, 900},
        {"일반", game::템명::메인T, 900},
        {"일반", game::템명::레이져T, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
        Monster& m = spawn(c.name, 1000);
        m.GetDamaged(100, c.type, "", 0);
        EXPECT_FLOAT_EQ(m.monsterhp, c.left);
        // The firing slot is remembered on a hit that does not kill as well.
        EXPECT_EQ(m.mtank, 0);
    }
}

TEST_F(Hits, AShieldTurnsAnyHitAway) {
    Monster& m = spawn("일반", 50);
    m.EnterShild();
    m.GetDamaged(1000, 1, "", 0);
    // The hit is twenty times the remaining health, so any part of it getting through would show.
    EXPECT_EQ(m.monsterhp, 50);
    EXPECT_TRUE(m.object().activeSelf());
    EXPECT_EQ(cs->g_monsterkill, 0);
}

TEST_F(Hits, TheSourceTypeKnocksBackOrFreezes) {
    Monster& ice = spawn("일반", 100);
    ice.GetDamaged(1, game::템명::얼음, "", 0);
    EXPECT_EQ(ice.ice, 1);

    // Electric hits roll for a knock-back: a roll of 0.3 or less stops the monster at once.
    Monster& m = spawn("일반", 1000);
    // Tries seeds until both outcomes have been seen. At most 199 hits of 1 leave the 1000 health
    // far from zero, so the monster cannot die on the way.
    bool knocked = false, spared = false;
    for (uint64_t seed = 1; seed < 200 && !(knocked && spared); ++seed) {
        // Set anew for each seed, because an earlier knock-back leaves the speed at 0.
        m.movespeed = 50;
        eng::Random::seed(seed);
        m.GetDamaged(1, game::템명::전기, "", 0);
        if (m.randper <= 0.3f) {
            knocked = true;
            EXPECT_EQ(m.movespeed, 0) << "roll " << m.randper;
        } else {
            spared = true;
            EXPECT_EQ(m.movespeed, 50) << "roll " << m.randper;
        }
    }
    // Without this the loop could pass having seen just one of the two branches.
    EXPECT_TRUE(knocked && spared);
}

TEST_F(Hits, AGhostTurnsUntargetableOncePerLife) {
    Monster& g = spawn("고스트", 100);
    auto* a = g.object().get<eng::Animator>();
    // The ghost state goes from 0 through untargetable to 2, spent. The first hit starts it
    // together with a timer of 10 s, whatever the damage.
    g.GetDamaged(0, 2, "", 0);  // even a hit of nothing
    EXPECT_TRUE(g.GetGhost());
    EXPECT_EQ(g.ghosttimer, 10);
    EXPECT_TRUE(a->isState("고스트-무적"));

    // 81 steps of 0.125 s are 10.125 s, just past the timer. The timer is run by calling
    // CheckTimer by hand after each step.
    for (int i = 0; i < 81; ++i) {  // 10 s and a frame
        f.step(0.125);
        g.CheckTimer(battle);
    }
    EXPECT_FALSE(g.GetGhost());
    EXPECT_EQ(g.ghost, 2);
    EXPECT_TRUE(a->isState("고스트-무능"));

    g.GetDamaged(5, 2, "", 0);
    EXPECT_EQ(g.ghost, 2) << "never a second time in one life";
    // 100 less the 5 of the second hit; the first one dealt 0.
    EXPECT_EQ(g.monsterhp, 95) << "damage reaches it throughout";

    // A shielded ghost is not touched by the hit at all.
    Monster& s = spawn("고스트", 100);
    s.EnterShild();
    s.GetDamaged(5, 2, "", 0);
    // The shield is checked before the ghost rule, so a blocked hit does not use up the one
    // untargetable phase.
    EXPECT_EQ(s.ghost, 0);
}

// --- death and rewards ------------------------------------------------------------------------------

TEST_F(Hits, BuildingsPayTheirRewardWithTheFiringTanksBonus) {
    // The bolts paid are the reward times 1 + assist2 of the tank in the firing slot. `mtank` is a
    // battle slot, not a tank kind: slot 2 leads to kind 3 through the deployment list.
    struct Case {
        const char* name;
        int mtank;
        float assist2;
        int bolts;
        float reward;  // givescore: the building's reward before the bonus
    };
    // Halves go to the even integer: 120 x 1.0625 = 127.5 pays 128, while 120 x 1.1875 = 142.5
    // pays 142. Slot 7 lies outside the five slots and must be turned away before any lookup.
    const Case cases[] = {
        {"데미지타워", 2, 0.25f, 225, 180},          // round(180 x 1.25)
        {"데미지타워", emptyslot, 0.25f, 180, 180},  // a skill kill: no tank, no bonus
        {"이속증가타워", 0, 0, 200, 200},
        {"체력회복타워", 0, 0, 200, 200},
        {"벙커타워", 0, 0.0625f, 128, 120},          // 127.5: to the even integer
        {"벙커타워", 0, 0.1875f, 142, 120},          // 142.5
        {"메인타워", 2, 0.25f, 0, 0},
        {"스턴타워", 7, 0.25f, 160, 160},            // no such slot: no bonus, nothing indexed
        {"이속감소타워", 0, 0, 160, 160},
        {"공격력감소타워", 0, 0, 160, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.mtank));
        // Both deployed kinds get the value, so the case works from slot 0 as well as slot 2.
        kind(1).assist2 = kind(3).assist2 = c.assist2;
        // The counters run on through all cases, so each case compares differences.
        const int bolts = cs->g_bolt, kills = cs->g_monsterkill, score = cs->g_monsterkillscore;
        Monster& m = spawn(c.name, 10);
        m.GetDamaged(10, 2, "", c.mtank);
        EXPECT_FALSE(m.object().activeSelf());
        EXPECT_EQ(cs->g_bolt - bolts, c.bolts);
        EXPECT_EQ(cs->g_monsterkill - kills, 1);
        EXPECT_EQ(cs->g_monsterkillscore - score, 1);
        EXPECT_EQ(m.givescore, c.reward);
        // Frees the corpses and buff areas for the next case; there are two of each for ten
        // deaths.
        for (eng::Object* o : cs->enemydeath) o->setActive(false);
        for (auto& b : cs->playerdata.bufdata) b.bufobj->setActive(false);
        // Ten cases share six enemies. The seventh starts over with the first, which is dead and
        // back to inactive by then.
        if (next == kEnemies) next = 0;
    }
}

TEST_F(Hits, MonstersPayOneBoltAndTheTanksPerKillBonus) {
    struct Case {
        int mtank;
        float assist4;
        int bolts;
    };
    // One bolt plus the rounded assist4, halves again going to the even integer: 0.5 adds 0, while
    // 1.5 and 2.5 both add 2.
    const Case cases[] = {
        {0, 0.5f, 1},          // 1 + round(0.5) = 1 + 0
        {0, 1.5f, 3},          // 1 + 2
        {2, 2.5f, 3},          // 1 + 2
        {emptyslot, 1.5f, 1},  // a skill kill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.mtank << " assist4 " << c.assist4);
        kind(1).assist4 = kind(3).assist4 = c.assist4;
        const int bolts = cs->g_bolt, kills = cs->g_monsterkill;
        Monster& m = spawn("일반", 5);
        m.GetDamaged(5, 2, "", c.mtank);
        EXPECT_EQ(cs->g_bolt - bolts, c.bolts);
        EXPECT_EQ(cs->g_monsterkill - kills, 1);
        for (eng::Object* o : cs->enemydeath) o->setActive(false);
    }
    // Kills of either sort raise the kill counter, but this score counts buildings alone.
    EXPECT_EQ(cs->g_monsterkillscore, 0) << "monsters are not buildings";
}

TEST_F(Hits, OneDeathPaysOnceWhateverElseLandsInTheSameStep) {
    Monster& m = spawn("일반", 10);
    m.GetDamaged(20, 2, "", 0);
    // The enemy is already inactive here. Both ways in, GetDamaged and Damaged, have to refuse it,
    // or the kill, the bolt and the corpse would be counted again.
    m.GetDamaged(20, 2, "", 0);
    m.Damaged(20);
    EXPECT_EQ(cs->g_monsterkill, 1);
    EXPECT_EQ(cs->g_bolt, 1);
    EXPECT_EQ(activeIn(cs->enemydeath), 1) << "one corpse";
    // 10 - 20 from the first hit; the health is not clamped at zero.
    EXPECT_EQ(m.monsterhp, -10) << "later hits leave the dead enemy as it was";

    // An enemy in its pool is not there to be hit.
    Monster& idle = *cs->enemy.back()->get<Monster>();
    idle.monsterhp = 30;
    idle.GetDamaged(10, game::템명::얼음, "", 2);
    EXPECT_EQ(idle.monsterhp, 30);
    EXPECT_EQ(idle.ice, 0);
    EXPECT_FALSE(idle.object().activeSelf());
}

TEST_F(Hits, ACorpseLiesWhereTheEnemyFellSizedToIt) {
    struct Case {
        const char* name;
        const char* state;
    };
    // The corpse's animation state depends on what died: a monster plays 적, a building 건물.
    for (const Case& c : {Case{"일반", "적"}, Case{"데미지타워", "건물"}}) {
        SCOPED_TRACE(c.name);
        Monster& m = spawn(c.name, 1, {120, -60, 0});
        m.fullsize = 40;
        m.Damaged(1);
        // The first corpse serves both passes because it is put back to inactive at the end of
        // each.
        eng::Object* corpse = cs->enemydeath[0];
        ASSERT_TRUE(corpse->activeSelf());
        EXPECT_EQ(corpse->position().x, 120);
        EXPECT_EQ(corpse->position().y, -60);
        // Equal to the size SetUp gives the enemy's own 적1 sprite, although `fullsize` is 40 here.
        EXPECT_EQ(corpse->find("몬스터죽음 / 몬스터본체")->get<eng::SpriteRenderer>()->size, (eng::Vec2{60, 60}));
        EXPECT_TRUE(corpse->findChild("몬스터죽음")->get<eng::Animator>()->isState(c.state));
        corpse->setActive(false);
    }
}

TEST_F(Hits, AShielderLeavesAShieldAreaWhetherKilledOrReachingTheBase) {
    Monster& killed = spawn("쉴더", 5, {10, 20, 0});
    // A shielder's death puts a shield area in the corpse's place, at the spot where it fell, and
    // still counts as a kill.
    killed.Damaged(5);
    EXPECT_EQ(activeIn(cs->enemydeath), 0) << "no corpse";
    ASSERT_TRUE(cs->monsterskill[0]->activeSelf());
    EXPECT_EQ(cs->monsterskill[0]->position().x, 10);
    EXPECT_EQ(cs->monsterskill[0]->get<game::MonsterSkill>()->skilltype, game::mskill::shield);
    EXPECT_EQ(cs->g_monsterkill, 1);

    Monster& leaked = spawn("쉴더", 5, {-30, 5, 0});
    // This is the path of an enemy that reaches the base: it is removed and leaves its area, but
    // pays nothing.
    leaked.MonsterHitKill();
    EXPECT_FALSE(leaked.object().activeSelf());
    ASSERT_TRUE(cs->monsterskill[1]->activeSelf());
    EXPECT_EQ(cs->monsterskill[1]->position().x, -30);
    EXPECT_EQ(cs->g_monsterkill, 1) << "reaching the base is no kill";
    // Still the one bolt from the shielder killed above.
    EXPECT_EQ(cs->g_bolt, 1);

    // Reaching the base again: nothing more.
    leaked.MonsterHitKill();
    EXPECT_EQ(activeIn(cs->monsterskill), 2);
}

TEST_F(Hits, AFullPoolSkipsOnlyTheCorpseOrTheArea) {
    // With every corpse and skill area in use, neither death finds a free object; removal, kill
    // count and bolts must go through regardless.
    for (eng::Object* o : cs->enemydeath) o->setActive(true);
    for (eng::Object* o : cs->monsterskill) o->setActive(true);
    Monster& m = spawn("일반", 1);
    Monster& s = spawn("쉴더", 1);
    m.Damaged(1);
    s.Damaged(1);
    EXPECT_FALSE(m.object().activeSelf());
    EXPECT_FALSE(s.object().activeSelf());
    EXPECT_EQ(cs->g_monsterkill, 2);
    EXPECT_EQ(cs->g_bolt, 2);
}

TEST_F(Hits, FallingBuildingsCountBunkersAndLeaveTheSpeedTowersArea) {
    Monster& bunker = spawn("벙커타워", 1);
    bunker.Damaged(1);
    // Counts fallen bunkers; the speed tower's fall further down leaves it at 1.
    EXPECT_EQ(cs->bkkill, 1);

    cs->playerdata.bufdata[0].bufobj->setActive(true);  // area 0 in use: area 1 is the free one
    // What the pooled area kept from an earlier battle.
    auto* kept = cs->playerdata.bufdata[1].bufobj->get<game::BuffSystem>();
    // Values a reused area might still carry. The tower's death has to overwrite both, or the area
    // would give the wrong buff and belong to slot 3.
    kept->buftype = game::buff::dfbuf;
    kept->buftank = 3;
    Monster& speed = spawn("이속증가타워", 1, {300, 200, 0});
    speed.Damaged(1);
    const game::BuffData& area = cs->playerdata.bufdata[1];
    ASSERT_TRUE(area.bufobj->activeSelf());
    EXPECT_EQ(area.bufobj->position().x, 300);
    EXPECT_EQ(area.bufobj->position().y, 200);
    EXPECT_EQ(kept->buftype, game::buff::atbuf);
    EXPECT_EQ(kept->buftank, 0) << "free for the first tank";
    EXPECT_EQ(cs->bkkill, 1);

    // No area free: none is left, the rest of the death runs.
    const int bolts = cs->g_bolt;
    // Area 0 was taken by hand and area 1 by the first speed tower, so this death finds none free.
    Monster& again = spawn("이속증가타워", 1);
    again.Damaged(1);
    EXPECT_FALSE(again.object().activeSelf());
    EXPECT_EQ(cs->g_bolt - bolts, 200);
}

TEST_F(Hits, TheMainTowersFallWinsOncePerRemoval) {
    Monster& tower = spawn("메인타워", 10);
    tower.GetDamaged(10, 2, "", 0);
    EXPECT_EQ(cs->g_monsterend, 1);

    // Set back by hand so that a second victory would show.
    cs->g_monsterend = 0;
    tower.GetDamaged(10, 2, "", 0);  // a second hit of the same step
    EXPECT_EQ(cs->g_monsterend, 0) << "a dead tower does not fall again";

    // Called directly on a tower that is already inactive. Unlike a hit, the removal has no check
    // for that and runs the victory again, so callers decide how often it happens.
    tower.ActiveFalse();
    EXPECT_EQ(cs->g_monsterend, 1) << "each removal of the tower runs the victory";

    cs->g_monsterend = 0;
    // Other buildings fall without ending the battle.
    spawn("데미지타워", 1).Damaged(1);
    EXPECT_EQ(cs->g_monsterend, 0);
}

TEST_F(Hits, RemovalReleasesOnlyTheMissilesAimedAtTheEnemy) {
    Monster& m = spawn("일반", 10);
    Monster& other = spawn("일반", 10);
    auto missile = [&](int i) { return cs->playermissile[static_cast<size_t>(i)]->get<game::PlayerMissile>(); };
    // The third missile stays inactive to stand for one parked in its pool; its target has to be
    // cleared too.
    cs->playermissile[0]->setActive(true);
    cs->playermissile[1]->setActive(true);
    missile(0)->g_target = &m.object();
    missile(1)->g_target = &other.object();
    missile(2)->g_target = &m.object();  // in the pool
    m.ActiveFalse();
    EXPECT_EQ(missile(0)->g_target, nullptr);
    EXPECT_EQ(missile(1)->g_target, &other.object());
    EXPECT_EQ(missile(2)->g_target, nullptr) << "nor does a parked one lead to it";

    // The next enemy the pool gives that object to is nobody's target yet.
    m.object().setActive(true);
    EXPECT_EQ(missile(0)->g_target, nullptr);
    EXPECT_EQ(missile(2)->g_target, nullptr);

    // Straying too far from the player removes the same way.
    battle.playingplayer = f.scene.createRoot("플레이어");
    missile(1)->g_target = &other.object();
    other.object().setPosition({3000, 0, 0});
    other.CheckTimer(battle);
    EXPECT_FALSE(other.object().activeSelf());
    EXPECT_EQ(missile(1)->g_target, nullptr);
}

// --- the info panel's target ---------------------------------------------------------------------------

TEST_F(Hits, TheTargetsPanelFollowsItsHitsAndClosesAtItsDeath) {
    Monster& m = spawn("일반", 100);
    Monster& other = spawn("일반", 100);
    // The target is set by hand instead of by a press, so the panel has to be put into its open
    // state by hand as well.
    cs->targetting = &m.object();
    panel->Play(game::kPanelOpen);
    m.GetDamaged(40, 2, "", 0);
    EXPECT_EQ(hptext->text, "60/100");
    other.GetDamaged(10, 2, "", 0);
    EXPECT_EQ(hptext->text, "60/100") << "only the target's hits show";

    // Brings the other enemy from 90 to 0. Its death must not close a panel that belongs to
    // someone else.
    other.GetDamaged(90, 2, "", 0);
    EXPECT_EQ(cs->targetting, &m.object());
    EXPECT_TRUE(panel->isState(game::kPanelOpen)) << "another enemy's death leaves the panel";

    // The remaining 60 health goes, so the death clears the controller's target and starts closing
    // the panel.
    m.GetDamaged(60, 2, "", 0);
    EXPECT_EQ(cs->targetting, nullptr);
    EXPECT_TRUE(panel->isState(game::kPanelClosing));
}

TEST_F(Hits, PressingAnEnemyMakesItThePriorityTargetAndPressingItAgainLetsGo) {
    eng::Object* sys = f.scene.findRoot("GameSystem");
    sys->add<game::MenuManager>();
    Monster& a = spawn("일반", 100);
    Monster& b = spawn("데미지타워", 300);
    b.monsterrange = 350;
    // The press is taken by the enemy's 적1 child, not by its root, and the selection has to find
    // its way from there to the enemy.
    for (Monster* m : {&a, &b}) m->object().findChild("적1")->add<game::ButtonHandler>();
    f.step();
    // A full tap: press and release lie in different steps, and the button-up input is followed by
    // a step of its own so that the selection is complete when the lambda returns.
    auto press = [&](Monster& m) {
        eng::PointerEvent ev{};
        auto* hit = m.object().findChild("적1")->get<game::ButtonHandler>();
        hit->OnPress(ev);
        f.step();
        hit->OnRelease(ev);
        eng::VirtualInput::setButtonUp(hit->Name);  // the finger lifts
        f.step();
    };
    auto marked = [](Monster& m) { return m.object().findChild("타겟팅")->activeSelf(); };
    auto ranged = [](Monster& m) { return m.object().findChild("사거리")->activeSelf(); };

    press(a);
    EXPECT_EQ(cs->targetting, &a.object());
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(panel->isState(game::kPanelOpening));
    EXPECT_EQ(hptext->text, "100/100");

    // Choosing another enemy moves the mark in one press, without letting go of the first one
    // before.
    press(b);
    EXPECT_EQ(cs->targetting, &b.object());
    EXPECT_FALSE(marked(a));
    EXPECT_TRUE(marked(b));
    EXPECT_TRUE(ranged(b));
    // The range is a radius and the sprite shows the diameter: 2 x 350 = 700.
    EXPECT_EQ(b.object().findChild("사거리")->get<eng::SpriteRenderer>()->size, (eng::Vec2{700, 700}));
    EXPECT_EQ(hptext->text, "300/300");

    // A second press on the current target clears it and hides both its mark and its range.
    press(b);
    EXPECT_EQ(cs->targetting, nullptr);
    EXPECT_FALSE(marked(b));
    EXPECT_FALSE(ranged(b));
    EXPECT_TRUE(panel->isState(game::kPanelClosing));

    // Any other pressed object picks nothing.
    cs->selectobject = &a.object();
    game::SelectPriorityTarget(*cs);
    EXPECT_EQ(cs->targetting, nullptr);
}

// --- the shipped templates -------------------------------------------------------------------------------

using ShippedEnemy = ShippedQz;

// The other tests build their own animators, so this one checks that the shipped scene's templates
// have the states by the same names.
TEST_F(ShippedEnemy, TemplatesCarryTheStatesTheDamageCodePlays) {
    const std::string tpl = "전체오브젝트 / 프리팹모음";
    // Gives false for a missing object or animator, so a renamed child in the scene shows up as a
    // failed expectation naming the state instead of a null access.
    auto plays = [](eng::Object* o, const char* state) {
        auto* a = o ? o->get<eng::Animator>() : nullptr;
        if (!a) return false;
        a->Play(state);
        return a->isState(state);
    };
    eng::Object* enemy = find(tpl + " / 적");
    ASSERT_NE(enemy, nullptr);
    for (const char* s : {"고스트-무적", "고스트-무능", "일반", "고스트", "메인타워", "벙커타워"})
        EXPECT_TRUE(plays(enemy, s)) << "enemy root: " << s;
    // Each of the three body parts has a hurt child of its own, and each needs both the hit state
    // and the one that ends it.
    for (const char* h : {"적바닥", "적1", "적2"})
        for (const char* s : {"피격", "피격끝"})
            EXPECT_TRUE(plays(enemy->find(std::string(h) + " / hurt"), s)) << h << " / hurt: " << s;
    eng::Object* death = find(tpl + " / 몬스터시체 / 몬스터죽음");
    for (const char* s : {"건물", "적"}) EXPECT_TRUE(plays(death, s)) << "corpse: " << s;
}

}  // namespace
