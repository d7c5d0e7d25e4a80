// The enemy attacks, the buff areas and the support skills on the shipped scene: towers fire
// at the tanks in range, the heal and shield areas act on the monsters, the two strikes hit
// what stands in them, a buff area holds one tank, and a press held on a tank picks it up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/collision_world.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/shipped_game.h"
#include "ui/sound.h"
#include "units/battle_links.h"
#include "units/buff_system.h"
#include "units/monster.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"
#include "units/player_skill.h"

using game::CoreSystem;
using game::Monster;

namespace {

constexpr const char* kField = "게임화면 / 드래그 / 인게임드래그";

// Runs each test on the booted game with stage 1 started but still frozen. A test that needs the
// battle running calls Confirm first; the music and skip button tests leave it out.
class ShippedUnits : public ::testing::Test {
protected:
    // With KM_UNITS_SHOTS set to a folder, a picture of the field there (to look at).
    void Shot(const char* name) {
        if (const char* dir = std::getenv("KM_UNITS_SHOTS"))
            eng::Renderer::screenshot(*eng::Engine::scene(), std::string(dir) + "/" + name);
    }
    gamesupport::ShippedGame g{"battle-units"};
    CoreSystem* cs = nullptr;

    // Stage 1 started with tanks 1 and 2 deployed; the goal panel confirmed when `open`.
    void SetUp() override {
        ASSERT_TRUE(g.boot()) << g.error;
        cs = g.cs;
        // A player past the tutorial: no hint over the field.
        cs->playerdata.tutorial = 9999;
        if (eng::Object* hints = g.find("전체오브젝트 / 최상위 / 튜토리얼"))
            for (size_t i = 0; i < hints->childCount(); ++i) hints->child(i)->setActive(false);
        // Indexed by slot - 1 and holding tank numbers, with 0 for an empty slot: here slot 1 has
        // tank 1 and slot 2 has tank 2.
        cs->playerdata.batchtank = {1, 2, 0, 0, 0};
        cs->g_gamelevel = 0;
        ASSERT_TRUE(cs->battle().GameStart());
        g.frames(150);  // the gate has opened again
    }
    // Ends the freeze that GameStart leaves behind, then runs one frame so the battle has taken a
    // step before the test places anything.
    void Confirm() {
        cs->battle().MissionCheck();
        g.frames(1);
    }
    // Goes from slot to tank number to tank data: slot 2 reads batchtank[1], which is 2, and so
    // gives tank[2]. The result is a reference, so a test can write HP through it. An empty slot
    // would give tank[0].
    game::PlonData& Tank(int slot) {
        return cs->playerdata.tank[static_cast<size_t>(cs->playerdata.batchtank[static_cast<size_t>(slot - 1)])];
    }
    eng::Object* TankObject(int slot) { return cs->playingtank[static_cast<size_t>(slot - 1)]; }
    // The first enemy of a type name on the field.
    Monster* Enemy(const std::string& name) {
        for (eng::Object* e : cs->enemy)
            if (e && e->activeInHierarchy())
                if (Monster* m = e->get<Monster>(); m && m->monstername == name) return m;
        return nullptr;
    }
    // Brings the monster in at the map's first spawn point and moves it to `at` before a frame
    // runs. Returns null when no monster could be spawned, so callers assert on the result.
    Monster* Spawn(int type, eng::Vec3 at) {
        eng::Object* map = cs->battle().CurrentMap();
        Monster* m = game::MonsterSpawn(cs->enemy, cs->monsterdata, type, map->findChild("스폰1"), cs->battle().MonsterBattleNow());
        if (m) m->object().setPosition(at);
        return m;
    }
    // Counts by each object's own flag, whatever its parents' state; a null entry adds 0.
    int Active(const std::vector<eng::Object*>& pool) {
        int n = 0;
        for (eng::Object* o : pool) n += o && o->activeSelf();
        return n;
    }
    // Keeps every enemy building off the field but `keep`.
    void OnlyBuilding(const std::string& keep) {
        // The stage's other towers could hit the same tank and spoil an exact HP or debuff check.
        // Buildings are matched by name, so the stage's own ones of the kept kind stay, and
        // monsters that walk are not touched.
        for (eng::Object* e : cs->enemy)
            if (e && e->activeSelf())
                if (Monster* m = e->get<Monster>(); m && m->IsBuilding() && m->monstername != keep) e->setActive(false);
    }
};

TEST_F(ShippedUnits, APressHeldOnATankPicksItUpThroughThePointer) {
    Confirm();
    const std::string tank = std::string(kField) + " / 플레이어 / 플레이캐릭터1";
    // Held 10 frames (1/6 s) before the release comes: picked up by the last frame held.
    ASSERT_TRUE(g.run("press " + tank + "\nframes 9")) << g.error;
    EXPECT_TRUE(cs->movingtank);
    EXPECT_EQ(cs->movetank, 1);
    // Dragged away and let go: the tank is sent there, and the tap never reaches its panel.
    const eng::Vec3 before = TankObject(1)->position();
    ASSERT_TRUE(g.run("move 0 150\nrelease\nwait 2")) << g.error;
    EXPECT_FALSE(cs->movingtank);
    // Asks for a clear move upwards, not for arrival, so the tank may still be on its way after
    // the 2 seconds.
    EXPECT_GT(TankObject(1)->position().y - before.y, 60) << "the tank drives to where the finger let go";
    EXPECT_EQ(cs->selectintank, 0);

    // A shorter hold is a tap: the tank's panel, no pick-up.
    ASSERT_TRUE(g.run("press " + tank + "\nframes 5")) << g.error;
    // The press frame and 5 more make 6 frames, 0.1 s, which is short of the 10 frames that picked
    // the tank up above.
    EXPECT_FALSE(cs->movingtank);
    ASSERT_TRUE(g.run("release\nwait 0.2")) << g.error;
    EXPECT_EQ(cs->selectintank, 1);
}


TEST_F(ShippedUnits, ADamageTowersMissileLoopsBackAndHitsTheTankInRange) {
    Confirm();
    const eng::Vec3 tank = TankObject(1)->position();
    Monster* tower = Spawn(game::ctw::데미지타워, tank + eng::Vec3{250, 0, 0});
    ASSERT_NE(tower, nullptr);
    OnlyBuilding("데미지타워");
    // More HP than the tank can shoot away, so the tower lives until its missile has landed.
    tower->monsterhp = tower->monsterfullhp = 1e9f;
    // The start leaves this timer at kFrozen; zero lets the battle go on at once instead of
    // waiting out the time before the first wave.
    cs->readytime = 0;
    // Less than one frame (1/60 s, about 0.017), so the tower's next shot falls due on the next
    // frame.
    tower->skilltime = 0.01f;
    const float hp = Tank(1).plonhp;
    g.frames(2);
    game::MonsterMissile* shot = nullptr;
    for (eng::Object* o : cs->enemymissile)
        if (o->activeSelf()) shot = o->get<game::MonsterMissile>();
    ASSERT_NE(shot, nullptr) << "the tower fired";
    EXPECT_EQ(shot->mistarget, TankObject(1));
    const eng::Vec2 toTank = (TankObject(1)->position() - shot->object().position()).xy();
    const eng::Vec2 v = shot->object().get<eng::Collider>()->velocity;
    // A negative dot product means more than 90 degrees between the missile's velocity and the
    // direction to the tank.
    EXPECT_LT(v.x * toTank.x + v.y * toTank.y, 0) << "it leaves facing away from the tank";
    g.frames(12);
    Shot("tower-firing.png");
    // Gives the missile up to 2 seconds and stops on the first frame where the HP changes, so the
    // check below sees a single hit.
    for (int i = 0; i < 120 && Tank(1).plonhp == hp; ++i) g.frames(1);
    EXPECT_EQ(Tank(1).plonhp, hp - 1) << "it came back round and hit";
    EXPECT_FALSE(shot->object().activeSelf());
}

TEST_F(ShippedUnits, DebuffTowersSetTheSlotsDebuffAndItsIcon) {
    struct Case {
        int type;
        const char* name;
        // Index into playerdebuf[slot - 1], where the time left for this debuff is kept.
        int column;
        float seconds;
        const char* icon;
    };
    const Case cases[] = {
        {game::ctw::이속감소타워, "이속감소타워", 2, 4, "얼음"},
        {game::ctw::스턴타워, "스턴타워", 3, 2, "번개"},
        {game::ctw::공격력감소타워, "공격력감소타워", 4, 4, "독"},
    };
    Confirm();
    cs->readytime = 0;
    Tank(1).assist6 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the loop below could stop at once on a debuff left by the case before.
        cs->ClearDebuffs();
        Monster* tower = Spawn(c.type, TankObject(1)->position() + eng::Vec3{0, 200, 0});
        ASSERT_NE(tower, nullptr);
        OnlyBuilding(c.name);
        tower->monsterhp = tower->monsterfullhp = 1e9f;
        tower->skilltime = 0.01f;
        float seen = 0;
        for (int i = 0; i < 120 && seen == 0; ++i) {
            g.frames(1);
            // Keeps the first nonzero value, read on the frame it appears, before it has counted
            // down far. The tolerance of 0.05 s below is three frames.
            seen = cs->playerdebuf[0][static_cast<size_t>(c.column)];
        }
        EXPECT_NEAR(seen, c.seconds, 0.05f);
        // The status icon is given one more frame to follow the debuff value.
        g.frames(1);
        EXPECT_TRUE(g.active(std::string(kField) + " / 플레이어 / 플레이캐릭터1 / 상태바 / 디버프 / " + c.icon));
        tower->object().setActive(false);
    }
}

TEST_F(ShippedUnits, AMissileAtATankThatGoesVanishesAndDealsNothing) {
    Confirm();
    ASSERT_NE(TankObject(1), nullptr);
    game::MonsterMissile* shot = game::BattleLinks::CheckEnemyMissile();
    ASSERT_NE(shot, nullptr);
    // Tank 2 is deployed but was never summoned, so its object exists and is inactive: the missile
    // has a target that is not null and yet not on the field.
    shot->RespMTMissile(TankObject(2), (TankObject(1)->position() + eng::Vec3{300, 0, 0}).xy(), "데미지타워");
    g.frames(1);
    EXPECT_FALSE(shot->object().activeSelf()) << "slot 2 is not on the field";

    // Aimed at tank 1, which is destroyed before the shot lands.
    shot = game::BattleLinks::CheckEnemyMissile();
    shot->RespMTMissile(TankObject(1), (TankObject(1)->position() + eng::Vec3{60, 0, 0}).xy(), "스턴타워");
    // Both values are needed to make the tank count as destroyed here: no HP and no level in
    // battle. ingamelevel is indexed by the slot itself, while playerdebuf below uses slot - 1.
    Tank(1).plonhp = 0;
    cs->ingamelevel[1] = 0;
    g.frames(3);
    EXPECT_FALSE(shot->object().activeSelf());
    // Column 3 is the one a hit from this tower's missile would fill, as in the debuff test above.
    EXPECT_EQ(cs->playerdebuf[0][3], 0) << "nothing reached the destroyed tank";
}

TEST_F(ShippedUnits, AHealAreaHealsSmallMonstersOncePerEntryNeverAboveFull) {
    Confirm();
    const eng::Vec3 at = TankObject(1)->position() + eng::Vec3{600, 300, 0};
    Monster* hurt = Spawn(1, at);
    Monster* near = Spawn(1, at + eng::Vec3{10, 0, 0});
    Monster* building = Spawn(game::ctw::스턴타워, at + eng::Vec3{-10, 0, 0});
    ASSERT_TRUE(hurt && near && building);
    for (Monster* m : {hurt, near}) m->fmovespeed = m->monsterspeed = 0;  // they stay inside
    // The three gaps tell the rules apart. With a heal of 40, a gap of 100 shrinks to 60, a gap of
    // 10 closes and stops at full, and the building's gap of 100 stays.
    hurt->monsterhp = hurt->monsterfullhp - 100;
    near->monsterhp = near->monsterfullhp - 10;
    building->monsterhp = building->monsterfullhp - 100;
    game::MonsterSkill* area = game::BattleLinks::FindEmptyMS();
    ASSERT_NE(area, nullptr);
    area->MonsterSkillResp(game::mskill::heal, at.xy());
    // Several frames inside the area, so a heal repeated on every frame would show as more than
    // 40.
    g.frames(10);
    EXPECT_EQ(hurt->monsterhp, hurt->monsterfullhp - 60) << "40 once, however long it stays";
    EXPECT_EQ(near->monsterhp, near->monsterfullhp);
    EXPECT_EQ(building->monsterhp, building->monsterfullhp - 100);
}

TEST_F(ShippedUnits, AShieldAreaStopsDamageUntilJustAfterLeavingIt) {
    Confirm();
    const eng::Vec3 at = TankObject(1)->position() + eng::Vec3{600, -300, 0};
    Monster* m = Spawn(1, at);
    ASSERT_NE(m, nullptr);
    m->fmovespeed = m->monsterspeed = 0;
    m->monsterhp = m->monsterfullhp = 1000;
    game::MonsterSkill* area = game::BattleLinks::FindEmptyMS();
    area->MonsterSkillResp(game::mskill::shield, at.xy());
    // The area needs a frame or two to notice the monster in it; damage dealt before that would
    // not be held off.
    g.frames(2);
    m->GetDamaged(100, 0, "", game::emptyslot);
    EXPECT_EQ(m->monsterhp, 1000) << "inside";
    m->object().setPosition(at + eng::Vec3{500, 0, 0});
    g.frames(1);
    m->GetDamaged(100, 0, "", game::emptyslot);
    EXPECT_EQ(m->monsterhp, 1000) << "just out: the last 0.05 s";
    // Six more frames are 0.1 s, longer than the 0.05 s the protection outlasts the area, so the
    // same hit now takes its full 100.
    g.frames(6);
    m->GetDamaged(100, 0, "", game::emptyslot);
    EXPECT_EQ(m->monsterhp, 900);
}

TEST_F(ShippedUnits, AnAreaThatNeverReachesItsEndStillEnds) {
    Confirm();
    game::MonsterSkill* area = game::BattleLinks::FindEmptyMS();
    ASSERT_NE(area, nullptr);
    area->MonsterSkillResp(game::mskill::none, TankObject(1)->position().xy());  // no state: its animation never ends
    // Checked at 5 s and again at 11 s in total: the area must outlive the first and be gone by
    // the second, which leaves room for its exact longest life to change.
    g.frames(60 * 5);
    EXPECT_TRUE(area->object().activeSelf());
    g.frames(60 * 6);
    EXPECT_FALSE(area->object().activeSelf()) << "back in the pool after its longest life";
}

TEST_F(ShippedUnits, StrikesDamageAndStunWhatStandsInThemByTheUpgradeLevel) {
    struct Case {
        int level;
        float damage;
        float stun, empRange, empCool;
    };
    const Case cases[] = {{0, 50, 1, 100, 50}, {3, 220, 3, 150, 30}};
    Confirm();
    const eng::Vec3 at = TankObject(1)->position() + eng::Vec3{700, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // One upgrade level drives both strikes: damage for the artillery, and stun time, range
        // and cooldown for the EMP.
        cs->playerdata.skilllevel[1][2] = c.level;
        // The case before left both cooldowns running, and a strike that is cooling down is not
        // cast.
        cs->playerdata.skilltime1 = cs->playerdata.skilltime2 = 0;
        Monster* m = Spawn(1, at);
        ASSERT_NE(m, nullptr);
        m->fmovespeed = m->monsterspeed = 0;
        m->monsterhp = m->monsterfullhp = 1000;
        cs->selectplayerskill = game::pskill::artillery;
        cs->battle().UsePlayerSkill(at.xy());
        g.frames(3);
        if (c.level == 3) Shot("skill-strike.png");
        // 1000 - 50 = 950 at level 0 and 1000 - 220 = 780 at level 3, after a single hit.
        EXPECT_EQ(m->monsterhp, 1000 - c.damage);
        // skilltime1 counts down and has lost about three frames (0.05 s) by now, hence the
        // tolerance. fskilltime1 keeps the full length and is compared exactly.
        EXPECT_NEAR(cs->playerdata.skilltime1, 70, 0.1f);
        EXPECT_EQ(cs->playerdata.fskilltime1, 70);
        EXPECT_EQ(cs->selectplayerskill, game::pskill::none);

        // The cast has cleared the selection, so the second strike must be selected anew.
        cs->selectplayerskill = game::pskill::emp;
        cs->battle().UsePlayerSkill(at.xy());
        g.frames(3);
        EXPECT_NEAR(m->stuntime, c.stun, 0.1f);
        EXPECT_EQ(cs->playerdata.fskilltime2, c.empCool);
        game::PlayerSkill* emp = nullptr;
        // The artillery strike may still be active in the same pool, so the EMP is picked out by
        // its type.
        for (eng::Object* o : cs->playerskill)
            if (o->activeSelf())
                if (auto* p = o->get<game::PlayerSkill>(); p->skilltype == game::pskill::emp) emp = p;
        ASSERT_NE(emp, nullptr);
        EXPECT_EQ(emp->range, c.empRange);
        g.frames(60);
        EXPECT_EQ(Active(cs->playerskill), 0) << "both strikes are over";
        m->object().setActive(false);
    }
}

TEST_F(ShippedUnits, ATapOnTheFieldDuringTheCooldownOnlyDeselects) {
    Confirm();
    const std::string button = "전체오브젝트 / 게임컨트롤러 / 조작버튼 / 아래메뉴 / 스킬 / 스킬사용1";
    ASSERT_TRUE(g.run("tap " + button + "\nwait 0.2")) << g.error;
    EXPECT_EQ(cs->selectplayerskill, game::pskill::artillery);
    EXPECT_TRUE(g.active(button + " / 선택"));
    EXPECT_TRUE(g.active("전체오브젝트 / 게임컨트롤러 / skillwindow"));
    ASSERT_TRUE(g.run(std::string("tap ") + kField + " / 바닥\nwait 0.2")) << g.error;
    EXPECT_EQ(Active(cs->playerskill), 1) << "cast";
    EXPECT_EQ(cs->selectplayerskill, game::pskill::none);
    EXPECT_FALSE(g.active(button + " / 선택"));
    const float cooling = cs->playerdata.skilltime1;
    EXPECT_GT(cooling, 60);

    // Lets the first strike finish, so that an empty pool below means that the second tap cast
    // nothing.
    g.frames(60);
    ASSERT_TRUE(g.run("tap " + button + "\nwait 0.2\ntap " + std::string(kField) + " / 바닥\nwait 0.2")) << g.error;
    EXPECT_EQ(Active(cs->playerskill), 0) << "nothing cast while it cools down";
    EXPECT_EQ(cs->selectplayerskill, game::pskill::none);
    EXPECT_FALSE(g.active("전체오브젝트 / 게임컨트롤러 / skillwindow"));
    EXPECT_LT(cs->playerdata.skilltime1, cooling) << "the cooldown was not started again";
}

TEST_F(ShippedUnits, ABuffAreaHoldsOneTankAndLetsItGoWhenItLeaves) {
    Confirm();
    game::BuffSystem* area = nullptr;
    for (const game::BuffData& b : cs->playerdata.bufdata)
        if (b.bufobj && b.bufobj->activeSelf()) {
            area = b.bufobj->get<game::BuffSystem>();
            break;
        }
    ASSERT_NE(area, nullptr) << "stage 1 lays out its areas";
    EXPECT_EQ(area->buftype, game::buff::atbuf) << "the first area of a map attacks";
    const eng::Vec3 centre = area->object().position();
    // The goal is 50 from the centre (40 and 30 along the axes). Ending within 12 therefore shows
    // the area's pull and not just the drive.
    cs->battle().SetMovePoint(1, (centre + eng::Vec3{40, 30, 0}).xy());
    g.frames(240);
    // The hold is recorded in three places that must agree: the area keeps the slot number, and
    // the player data keeps the kind and the area object under slot - 1.
    EXPECT_EQ(area->buftank, 1);
    EXPECT_EQ(cs->playerdata.inbuf[0], game::buff::atbuf);
    EXPECT_EQ(cs->playerdata.tankbufobj[0], &area->object());
    EXPECT_LT((TankObject(1)->position() - centre).length(), 12) << "pulled to the centre";
    Shot("tank-in-buff-area.png");

    // Tank 2 drives in too: neither pulled nor buffed.
    cs->g_bolt = 10000;
    cs->battle().TankSummon(2);
    g.frames(30);
    ASSERT_TRUE(TankObject(2)->activeSelf());
    cs->battle().SetMovePoint(2, (centre + eng::Vec3{0, -30, 0}).xy());
    g.frames(240);
    EXPECT_EQ(area->buftank, 1);
    EXPECT_EQ(cs->playerdata.inbuf[1], game::buff::nobuf);

    // Tank 1 drives out: its bonus ends; the area is free again.
    cs->battle().SetMovePoint(1, (centre + eng::Vec3{-300, 250, 0}).xy());
    g.frames(240);
    EXPECT_EQ(cs->playerdata.inbuf[0], game::buff::nobuf);
    EXPECT_EQ(cs->playerdata.tankbufobj[0], nullptr);
}

TEST_F(ShippedUnits, EveryStageStartLaysItsAreasOutFreeAndOfTheirKind) {
    Confirm();
    game::BuffSystem* first = nullptr;
    for (const game::BuffData& b : cs->playerdata.bufdata)
        if (b.bufobj && b.bufobj->activeSelf() && !first) first = b.bufobj->get<game::BuffSystem>();
    ASSERT_NE(first, nullptr);
    cs->battle().SetMovePoint(1, first->object().position().xy());
    g.frames(240);
    ASSERT_EQ(first->buftank, 1);
    // An earlier battle's area: another kind, held.
    first->buftype = game::buff::dfbuf;

    // Follows the order between two battles: field objects are hidden first, then the player is
    // reset, then the next start runs. The tank is checked right after the first step, because
    // hiding the area must already release it.
    cs->battle().InGameObjReset();
    EXPECT_EQ(cs->playerdata.inbuf[0], game::buff::nobuf) << "a hidden area lets its tank go";
    cs->battle().PlayerReset();
    ASSERT_TRUE(cs->battle().GameStart());
    std::vector<game::buff> kinds;
    for (const game::BuffData& b : cs->playerdata.bufdata)
        if (b.bufobj && b.bufobj->activeSelf()) {
            auto* area = b.bufobj->get<game::BuffSystem>();
            EXPECT_EQ(area->buftank, 0);
            kinds.push_back(area->buftype);
        }
    // The order matters as well as the kinds. An area that kept the dfbuf written above would put
    // dfbuf first.
    EXPECT_EQ(kinds, (std::vector<game::buff>{game::buff::atbuf, game::buff::dfbuf}));
}

TEST_F(ShippedUnits, TheBattlePlaysItsOwnMusicAndTheMenusReturnsAfter) {
    ASSERT_TRUE(cs->sound);
    // Both tracks are told apart by their mute flags, so a switch of music has to flip the two
    // together.
    EXPECT_FALSE(cs->sound->bgm.ingamebgm->mute);
    EXPECT_TRUE(cs->sound->bgm.mainbgm->mute);
    // Needs no Confirm: the battle is ended while still frozen. The 150 frames let the gate close
    // and open again.
    cs->battle().GameEndAccept();
    g.frames(150);
    EXPECT_TRUE(cs->sound->bgm.ingamebgm->mute);
    EXPECT_FALSE(cs->sound->bgm.mainbgm->mute);
}

TEST_F(ShippedUnits, TheSkipButtonWaitsWhileTheBattleIsFrozen) {
    ASSERT_TRUE(g.run("tap 전체오브젝트 / 게임컨트롤러 / 스킵버튼 / 스킵버튼\nwait 3")) << g.error;
    // Tested against the kFrozenBreak threshold and not for equality with kFrozen, so the timer
    // need not hold its exact starting value.
    EXPECT_GE(cs->skiptime, game::kFrozenBreak);
    EXPECT_EQ(g.enemies(false), 0) << "no monster walks before the goal is confirmed";
}

TEST_F(ShippedUnits, TheEnemyPanelOpensOnATappedEnemyAndClosesWhenItDies) {
    Confirm();
    Monster* m = Spawn(1, TankObject(1)->position() + eng::Vec3{300, 100, 0});
    ASSERT_NE(m, nullptr);
    // Standing still keeps the monster under the tap point, and the large HP keeps the tank from
    // killing it before the panel is checked.
    m->fmovespeed = m->monsterspeed = 0;
    m->monsterhp = m->monsterfullhp = 1e6f;
    eng::Animator* panel = g.find("전체오브젝트 / 게임컨트롤러 / 조작버튼 / 아래메뉴 / 몬스터정보")->get<eng::Animator>();
    ASSERT_NE(panel, nullptr) << "the panel has its animator";
    // Pressed where the player sees it (its path is shared by every enemy of its type).
    const eng::Vec2 at = eng::Camera::main()->worldToScreen(m->object().findChild("적1")->position());
    eng::Input::injectPress(at);
    // Three frames of holding, released at the same point, make this a tap.
    g.frames(3);
    eng::Input::injectRelease(at);
    g.frames(20);
    EXPECT_EQ(cs->targetting, &m->object());
    EXPECT_TRUE(panel->isState("열림"));
    // With 1 HP left, the hit of 10 is sure to kill, and the kill must clear the target and close
    // the panel.
    m->monsterhp = 1;
    m->GetDamaged(10, 0, "", game::emptyslot);
    g.frames(30);
    EXPECT_EQ(cs->targetting, nullptr);
    EXPECT_TRUE(panel->isState("닫힘"));
}

TEST_F(ShippedUnits, AreasTouchOnlyWhatTheyActOn) {
    Confirm();
    g.frames(1);
    eng::CollisionWorld* world = eng::CollisionWorld::existing();
    ASSERT_NE(world, nullptr);
    // Far from everything, over the map's outer wall: two enemy areas, a strike and a buff area.
    const eng::Vec3 at = cs->battle().CurrentMap()->position() + eng::Vec3{-1190, 690, 0};
    // The scene has contacts of its own, so the checks below compare with this count and not with
    // zero.
    const size_t before = world->touchingCount();
    // Each area is started before the next one is asked for, so the second search finds a
    // different free area.
    game::BattleLinks::FindEmptyMS()->MonsterSkillResp(game::mskill::shield, at.xy());
    game::BattleLinks::FindEmptyMS()->MonsterSkillResp(game::mskill::heal, at.xy());
    cs->playerdata.skilllevel[1][2] = 0;
    cs->selectplayerskill = game::pskill::artillery;
    cs->battle().UsePlayerSkill(at.xy());
    eng::Object* buff = cs->playerdata.bufdata[static_cast<size_t>(cs->CheckBuf())].bufobj;
    buff->setActive(true);
    buff->setPosition(at);
    // Kept short because the strike must still be active when the contacts are counted, both here
    // and after the monster arrives.
    g.frames(2);
    EXPECT_EQ(world->touchingCount(), before) << "no pair among the areas, nor with the wall";
    // A monster there: each of the three areas that act on enemies touches its body, and only that.
    Monster* m = Spawn(1, at);
    ASSERT_NE(m, nullptr);
    m->fmovespeed = m->monsterspeed = 0;
    m->monsterhp = m->monsterfullhp = 1e6f;
    g.frames(2);
    // One contact each for the shield area, the heal area and the strike. The buff area acts on
    // tanks and adds none.
    EXPECT_EQ(world->touchingCount(), before + 3);
}

}  // namespace
