// The player's side on the field: tanks and the base hit by monsters and tower missiles, a tank's
// death and removal, blocked areas, the tutorial goal, and the drag marker's move rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "scene/shipped_scene.h"
#include "ui/panel_fixture.h"
#include "units/monster.h"
#include "units/player_move.h"
#include "persistence/save_state.h"

using game::CoreSystem;
using game::Monster;
using game::PlayerMove;
using paneltest::AddAnimator;
using paneltest::Make;

namespace {

// OnBegin is emptied so that the first frame does not run CoreSystem's own begin step over the
// scene. The state the tests see is what SetUp assigns by hand.
struct Core : CoreSystem {
    void OnBegin() override {}
};

// A tower missile as the tank sees it.
struct Missile : eng::Component<Missile, game::TowerMissileAim> {
    static constexpr const char* kType = "TestTowerMissile";
};

// Lacks the slot number at its end: SetUp appends 1 to 5 when it builds the panels, and the death
// test appends "1" to look one up. A change to this path must suit both uses.
constexpr const char* kSlotPanel = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";

// The base and two battle tanks with their markers, the hit flashes, the slot panels and a tank
// effect; tank kind 1 in slot 1, kind 2 in slot 2.
class Side : public ::testing::Test {
protected:
    gametest::GameFrame f;
    // Scratch directory that SetUp installs as the save location and TearDown deletes, so saves
    // made during a test stay out of the real user directory.
    std::string user = gametest::scratchDir("side");
    CoreSystem* cs = nullptr;
    eng::Object* all = nullptr;
    eng::Object* field = nullptr;
    eng::Object* player = nullptr;
    eng::Object* markers = nullptr;
    eng::Object* base = nullptr;
    eng::Object* effect = nullptr;
    std::vector<eng::Object*> enemies;

    // Builds the objects first and hands them to the core as it goes. The single frame at the end
    // runs only once tanks, levels and lives are set, so components get their first frame with the
    // wiring complete.
    void SetUp() override {
        all = f.scene.createRoot("전체오브젝트");
        field = f.scene.createRoot("인게임드래그");
        player = field->createChild("플레이어");
        markers = player->createChild("플레이어이동지점");
        base = field->createChild(game::kBaseName);
        base->tag = "playerbase";
        base->add<PlayerMove>();
        base->add<eng::Collider>()->size = {150, 150};
        cs = f.scene.createRoot("GameSystem")->add<Core>();
        cs->Allobj = all;
        cs->ingame = field;
        cs->playingplayer = player;
        cs->saved().savehooks.userDir = user;
        const std::string hit = R"(<state name="대기"/><state name="피격"/>)";
        cs->playerhit = AddAnimator(Make(all, "탱크피격"), R"(default="대기")", hit);
        cs->basehit = AddAnimator(Make(all, "기지피격"), R"(default="대기")", hit);
        effect = field->createChild("플레이어이펙트");
        // Hidden at the start, so finding it active in the death test proves that the death
        // switched it on.
        effect->setActive(false);
        AddAnimator(effect->createChild("애니메이션"), "", R"(<state name="대기"/><state name="죽음"/>)");
        cs->playereffect = {effect};
        for (int n = 1; n <= 5; ++n) {
            const std::string s = std::to_string(n);
            AddAnimator(Make(all, kSlotPanel + s), "", R"(<state name="대기"/><state name="닫기"/>)");
            // Move markers carry the same tag as blocked areas. Code handling a contact therefore
            // has to tell them apart by something else, and the tests below rely on their names.
            markers->createChild("이동지점" + s)->tag = "notmovepoint";
            eng::Object* t = player->createChild(CoreSystem::kTankName + s);
            t->tag = "Player";
            t->add<PlayerMove>();
            t->add<eng::Collider>()->shape = eng::ColliderShape::Circle;
            Make(t, "상태바 / 레벨업확인 / 레벨업확인" + s);
            Make(t, "상태바 / 탱크수리 / 탱크수리" + s);
            cs->playingtank[static_cast<size_t>(n - 1)] = t;
            // All five slots exist, but only 1 and 2 are on the field, in step with the two
            // nonzero entries of batchtank below.
            t->setActive(n <= 2);
        }
        // Each entry is the tank kind placed in that slot, 0 for an empty slot. Slots 1 and 2 hold
        // kinds 1 and 2, so slot number and kind coincide here; tankOf and the ingamelevel and
        // ingamerestime checks depend on that.
        cs->playerdata.batchtank = {1, 2, 0, 0, 0};
        for (int k : {1, 2}) {
            tankOf(k).plonlasthp = 30;
            tankOf(k).plonhp = 30;
            // Comes back as the heal countdown: after a hit the first test expects nextatheal[0]
            // to be 4.
            tankOf(k).assist3 = 4;
            cs->ingamelevel[static_cast<size_t>(k)] = 1;
        }
        cs->g_playerhp = 20;
        f.step();
    }
    void TearDown() override { std::filesystem::remove_all(user); }

    // Indexes by kind without a shift, while tank(n) below subtracts one. Passing a slot works
    // only because of the batchtank set up above.
    game::PlonData& tankOf(int slot) { return cs->playerdata.tank[static_cast<size_t>(slot)]; }
    eng::Object* tank(int n) { return cs->playingtank[static_cast<size_t>(n - 1)]; }
    // Dereferences without a check, so it may only be used on the base and the tanks, which SetUp
    // gives a PlayerMove.
    PlayerMove& moveOf(eng::Object* o) { return *o->get<PlayerMove>(); }
    eng::Object* marker(int n) { return markers->findChild("이동지점" + std::to_string(n)); }

    // An object that only carries a tag and a collider, as the other side of a contact.
    eng::Collider& thing(const std::string& name, const std::string& tag, eng::Vec3 at = {}) {
        eng::Object* o = field->createChild(name);
        o->tag = tag;
        o->setPosition(at);
        return *o->add<eng::Collider>();
    }
    // The object is also entered in the core's enemy list, as a fielded monster would be. The
    // defaults describe a small ordinary monster; the tower case overrides both size and name.
    Monster& monster(float size, float damage, const std::string& name = "일반") {
        eng::Object* e = field->createChild("적");
        e->tag = "monsterS";
        e->createChild("적1")->add<eng::SpriteRenderer>()->size = {60, 60};  // sizes its body
        e->add<eng::Collider>()->shape = eng::ColliderShape::Capsule;
        Monster* m = e->add<Monster>();
        m->monstername = name;
        m->monstersize = size;
        m->monsterdamage = damage;
        m->monsterhp = 10;
        cs->enemy.push_back(e);
        return *m;
    }
    // Missiles share one name and tag. Only the target and the name of the firing tower differ, so
    // those two fields decide what a contact does.
    Missile& missile(eng::Object* target, const char* tower) {
        eng::Collider& c = thing("몬스터미사일", "monstermissile");
        Missile* m = c.object().add<Missile>();
        m->mistarget = target;
        m->monname = tower;
        return *m;
    }
    // Takes the slot counted from 1 and shifts it: debuf(2, kind) reads debuff(1, kind). Writes in
    // the tests use the zero-based call directly.
    float debuf(int slot, game::Debuff kind) const { return cs->debuff(slot - 1, kind); }
};

// --- what reaches the player's side ----------------------------------------------------------------

TEST_F(Side, AMonsterReachingTheBaseTakesOneLifeAndATankItsDamage) {
    Monster& atBase = monster(1, 3);
    // The handler is called directly, so exactly one contact happens and no physics step is
    // involved. A damage of 3 keeps the loss of one life distinguishable from a loss by damage.
    moveOf(base).OnContactEnter(*atBase.object().get<eng::Collider>());
    EXPECT_EQ(cs->g_playerhp, 19) << "one life, whatever the damage";
    EXPECT_TRUE(cs->basehit->isState("피격"));
    EXPECT_FALSE(atBase.object().activeSelf());

    Monster& atTank = monster(1, 3);
    moveOf(tank(1)).OnContactEnter(*atTank.object().get<eng::Collider>());
    EXPECT_EQ(tankOf(1).plonhp, 27);
    EXPECT_TRUE(cs->playerhit->isState("피격"));
    EXPECT_EQ(cs->nextatheal[0], 4) << "a hit restarts the heal countdown";
    EXPECT_FALSE(atTank.object().activeSelf());
    EXPECT_EQ(cs->g_playerhp, 19);
    EXPECT_EQ(cs->g_monsterkill, 0) << "no kill and no reward";
    EXPECT_EQ(cs->g_bolt, 0);

    // A building next to a tank is no monster reaching it.
    Monster& tower = monster(100, 3, "데미지타워");
    // HP is still 27 from the hit above, so an unchanged 27 shows that the contact was ignored.
    moveOf(tank(1)).OnContactEnter(*tower.object().get<eng::Collider>());
    EXPECT_EQ(tankOf(1).plonhp, 27);
    EXPECT_TRUE(tower.object().activeSelf());
}

TEST_F(Side, TheCollisionStepCarriesAMonsterIntoTheBase) {
    Monster& m = monster(1, 5);
    m.object().setPosition({500, 0, 0});
    base->setPosition({0, 0, 0});
    // The base's box is 150 wide, reaching 75 to either side of its centre. At x = 500 the monster
    // is clear of it; at x = 40 it overlaps, and the contact comes from the engine instead of a
    // direct call.
    eng::Physics::step(f.scene);
    EXPECT_EQ(cs->g_playerhp, 20);
    m.object().setPosition({40, 0, 0});
    f.step();
    EXPECT_EQ(cs->g_playerhp, 19);
    EXPECT_FALSE(m.object().activeSelf());
}

// The test presets and checks this whole list for each case, so a missile that writes the wrong
// debuff is caught as well as one that writes none.
constexpr game::Debuff kTowerDebuffs[] = {game::Debuff::Slow, game::Debuff::Stun, game::Debuff::AttackDown};

TEST_F(Side, TowerMissilesHitOrDebuffThroughTheTanksResistance) {
    struct Case {
        const char* tower;
        float resistance;
        std::optional<game::Debuff> column;  // none: no debuff expected
        float seconds;
        float hp;
    };
    // The expected times shrink with resistance: at 0.25 three quarters remain, so 1.5 fits a full
    // stun of 2 seconds and 3 fits a full 4 seconds. At 1 nothing remains, yet the old value is
    // still overwritten with 0. The damage tower takes one HP, 30 to 29, and sets no debuff; the
    // main tower does neither.
    const Case cases[] = {
        {"스턴타워", 0.25f, game::Debuff::Stun, 1.5f, 30},
        {"이속감소타워", 0.25f, game::Debuff::Slow, 3, 30},
        {"공격력감소타워", 0.25f, game::Debuff::AttackDown, 3, 30},
        {"스턴타워", 1, game::Debuff::Stun, 0, 30},
        {"데미지타워", 0.25f, std::nullopt, 0, 29},
        {"메인타워", 0.25f, std::nullopt, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tower) + " resistance " + std::to_string(c.resistance));
        // The cases share one tank, so HP is restored before each of them.
        tankOf(1).plonhp = 30;
        tankOf(1).assist6 = c.resistance;
        for (game::Debuff d : kTowerDebuffs) cs->debuff(0, d) = 9;  // replaced, not added to
        Missile& m = missile(tank(1), c.tower);
        moveOf(tank(1)).OnContactEnter(*m.object().get<eng::Collider>());
        EXPECT_FALSE(m.object().activeSelf()) << "the missile is spent whatever its tower";
        EXPECT_EQ(tankOf(1).plonhp, c.hp);
        // Comparing with an empty optional is always false, so rows without a column expect the
        // preset 9 in each debuff. No row expects 9 as a result, which keeps untouched and written
        // values apart.
        for (game::Debuff d : kTowerDebuffs)
            EXPECT_FLOAT_EQ(debuf(1, d), d == c.column ? c.seconds : 9) << "debuff " << static_cast<int>(d);
    }
}

TEST_F(Side, AMissileAimedElsewhereFliesOn) {
    // Aimed at tank 2 but touching tank 1: neither the tank in the way nor the intended target may
    // be stunned by this contact.
    Missile& m = missile(tank(2), "스턴타워");
    moveOf(tank(1)).OnContactEnter(*m.object().get<eng::Collider>());
    EXPECT_TRUE(m.object().activeSelf());
    EXPECT_EQ(debuf(1, game::Debuff::Stun), 0);
    EXPECT_EQ(debuf(2, game::Debuff::Stun), 0);

    // At the base a missile aimed at it would only be spent.
    Missile& atBase = missile(base, "데미지타워");
    moveOf(base).OnContactEnter(*atBase.object().get<eng::Collider>());
    EXPECT_FALSE(atBase.object().activeSelf());
    EXPECT_EQ(cs->g_playerhp, 20);
}

// --- a tank's death ----------------------------------------------------------------------------------

TEST_F(Side, ADeadTankCountsDownItsRespawnAndLeavesTheFieldOnce) {
    // Switched on first, so that finding it off at the end shows it was removed along with the
    // tank.
    marker(1)->setActive(true);
    // 45 is more than the 30 HP left. The respawn time still comes from full HP, 30 x 10 = 300,
    // and not from the size of the hit.
    moveOf(tank(1)).PlayerDamaged(45);
    EXPECT_EQ(cs->ingamelevel[1], 0);
    EXPECT_EQ(cs->ingamerestime[1], 300) << "ten seconds per point of full HP";
    EXPECT_EQ(debuf(1, game::Debuff::Stun), 0.5f);
    EXPECT_TRUE(all->find(kSlotPanel + std::string("1"))->get<eng::Animator>()->isState("닫기"));
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(effect->findChild("애니메이션")->get<eng::Animator>()->isState("죽음"));
    EXPECT_FALSE(tank(1)->find("상태바 / 레벨업확인")->activeSelf()) << "no upgrade for a dead tank";
    EXPECT_FALSE(tank(1)->find("상태바 / 탱크수리")->activeSelf()) << "no repair for a dead tank";

    // Hit again before it is gone: no second death.
    cs->ingamerestime[1] = 290;
    // 290 and 0.3 differ from the 300 and 0.5 that a death writes, so a second death would show up
    // in either value.
    cs->debuff(0, game::Debuff::Stun) = 0.3f;
    moveOf(tank(1)).PlayerDamaged(5);
    EXPECT_EQ(cs->ingamerestime[1], 290);
    EXPECT_EQ(debuf(1, game::Debuff::Stun), 0.3f);
    // Only one pending removal may exist; a second hit must not start another.
    EXPECT_EQ(moveOf(tank(1)).routines().count(), 1u);

    // The tank stays for a short while after dying: still there after 0.1 seconds, gone by 0.21.
    f.step(0.1);
    EXPECT_TRUE(tank(1)->activeSelf());
    f.step(0.11);
    EXPECT_FALSE(tank(1)->activeSelf());
    EXPECT_FALSE(marker(1)->activeSelf());
    EXPECT_TRUE(tank(2)->activeSelf());
}

TEST_F(Side, ATankBoughtBackBeforeItLeavesStaysOnTheField) {
    moveOf(tank(2)).PlayerDamaged(30);
    // Restores level and HP while the removal is still pending. The removal has to look at the
    // tank's state again when its wait ends, or it would take a living tank off the field.
    cs->ingamelevel[2] = 1;  // paid for at once
    tankOf(2).plonhp = 30;
    // Longer than the 0.21 seconds within which the tank in the previous test was gone, so the
    // pending removal has had its chance to act.
    f.step(0.3);
    EXPECT_TRUE(tank(2)->activeSelf());
}

// --- blocked areas -------------------------------------------------------------------------------------

TEST_F(Side, ATankBacksOutOfABlockedAreaAndStopsWhereItLeftIt) {
    PlayerMove& mv = moveOf(tank(1));
    tank(1)->setPosition({0, 0, 0});
    eng::Collider& far = thing("이동불가", "notmovepoint", {50, 0, 0});
    eng::Collider& near = thing("이동불가", "notmovepoint", {30, 0, 0});

    // Distances from the tank at the origin are 50 and 30. The nearer area replaces the farther
    // one on a stay, and the farther one cannot take the place back on a new enter.
    mv.OnContactEnter(far);
    EXPECT_TRUE(mv.outhere);
    EXPECT_EQ(mv.notmovement, &far.object());
    mv.OnContactStay(near);
    EXPECT_EQ(mv.notmovement, &near.object()) << "the nearer area is kept";
    mv.OnContactEnter(far);
    EXPECT_EQ(mv.notmovement, &near.object());

    tank(1)->setPosition({70, 10, 0});
    // Leaving the far area ends the backing out even though the near one is remembered. The tank's
    // marker is put at the tank's own position, (70, 10), so it has no farther to go.
    mv.OnContactExit(far);
    EXPECT_FALSE(mv.outhere);
    EXPECT_EQ(marker(1)->position().x, 70);
    EXPECT_EQ(marker(1)->position().y, 10);

    // Leaving an area while not backing out moves nothing.
    tank(1)->setPosition({-5, -5, 0});
    mv.OnContactExit(near);
    EXPECT_EQ(marker(1)->position().x, 70);

    // A move marker is no blocked area.
    mv.OnContactEnter(far);
    // Entering the far area has set the tank backing out again; staying on a move marker cancels
    // that, although the marker has the same tag as the area.
    mv.OnContactStay(*marker(2)->add<eng::Collider>());
    EXPECT_TRUE(mv.anyplayermovepoint);
    EXPECT_FALSE(mv.outhere);

    // The base never backs out.
    moveOf(base).OnContactEnter(far);
    EXPECT_FALSE(moveOf(base).outhere);
}

TEST_F(Side, TheTutorialGoalIsReachedOnlyAtItsStep) {
    eng::Object* goal = Make(field, "맵모음 / 맵1 / 목표지점");
    goal->tag = "T5";
    eng::Collider& c = *goal->add<eng::Collider>();
    cs->playerdata.tutorial = 4;
    // At step 4 the contact must leave both the goal and the tutorial alone. The same contact at
    // step 5 hides the goal and advances the tutorial to 6.
    moveOf(tank(1)).OnContactEnter(c);
    EXPECT_TRUE(goal->activeSelf());
    EXPECT_EQ(cs->playerdata.tutorial, 4);
    cs->playerdata.tutorial = 5;
    moveOf(tank(1)).OnContactEnter(c);
    EXPECT_FALSE(goal->activeSelf());
    EXPECT_EQ(cs->playerdata.tutorial, 6);
}

// --- the drag marker -------------------------------------------------------------------------------------

TEST_F(Side, TheDragMarkerRefusesTheBaseAndMarkedAreasButNotTheOwnMarker) {
    struct Case {
        const char* what;
        const char* tag;
        const char* name;
        // Slot being dragged, 0 for none. It is compared with the number in a marker's name to
        // find the dragged tank's own marker.
        int movetank;
        char event;  // e enter, s stay, x exit
        // Flags expected after the event, not before it.
        bool canmove, stopmove;
    };
    // The two tags drive separate flags. notmovepoint sets stopmove on enter and clears it on exit
    // without touching canmove; notmovepointP and the base clear canmove and leave stopmove alone.
    // Marker 2 under the no-drop tag is ignored while tank 2 is dragged but refuses tank 3.
    const Case cases[] = {
        {"blocked area: straight route", "notmovepoint", "이동불가", 1, 'e', true, true},
        {"a move marker too", "notmovepoint", "이동지점1", 1, 'e', true, true},
        {"no-drop area", "notmovepointP", "금지", 1, 'e', false, false},
        {"no-drop area, no drag", "notmovepointP", "금지", 0, 'e', false, false},
        {"the base", "playerbase", game::kBaseName, 1, 'e', false, false},
        {"own marker exempt", "notmovepointP", "이동지점2", 2, 'e', true, false},
        {"another slot's marker", "notmovepointP", "이동지점2", 3, 's', false, false},
        {"staying on the base", "playerbase", game::kBaseName, 2, 's', false, false},
        {"leaving a blocked area", "notmovepoint", "이동불가", 1, 'x', false, false},
        {"leaving a no-drop area", "notmovepointP", "금지", 1, 'x', true, true},
        {"untagged", "", "바닥", 1, 'e', true, false},
    };
    eng::Object* focus = Make(markers, "이동라인 / 포커스");
    auto* check = focus->add<game::movecheck>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cs->movetank = c.movetank;
        // Each event starts from the other state, so the row shows what it changed.
        cs->canmove = c.event != 'x';
        // Enter and stay start from canmove true and stopmove false, exit from the reverse. The
        // untagged row expects the starting pair, meaning nothing was changed.
        cs->stopmove = c.event == 'x';
        // Objects from earlier rows stay in the scene, but no frame is stepped in this loop, so
        // the only contacts are the calls below.
        eng::Collider& other = thing(c.name, c.tag);
        if (c.event == 'e') check->OnContactEnter(other);
        if (c.event == 's') check->OnContactStay(other);
        if (c.event == 'x') check->OnContactExit(other);
        EXPECT_EQ(cs->canmove, c.canmove);
        EXPECT_EQ(cs->stopmove, c.stopmove);
    }
}

// --- the shipped scene -----------------------------------------------------------------------------------

using ShippedSide = ShippedQz;

// The other tests add these components by hand; this one checks that the shipped scene carries
// them, without which the contact rules above would not apply in the game.
TEST_F(ShippedSide, TanksBaseAndDragMarkerCarryTheirContactBehaviours) {
    const std::string field = "게임화면 / 드래그 / 인게임드래그";
    for (const char* p : {" / 플레이어 / 플레이캐릭터1", " / 플레이어기지"}) {
        eng::Object* o = find(field + p);
        // Asserts instead of expecting, because the next lines dereference the object.
        ASSERT_NE(o, nullptr) << p;
        EXPECT_NE(o->get<PlayerMove>(), nullptr) << p;
        EXPECT_NE(o->get<eng::Collider>(), nullptr) << p;
    }
    eng::Object* focus = find(field + " / 플레이어 / 플레이어이동지점 / 이동라인 / 포커스");
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(focus->get<game::movecheck>(), nullptr);
    EXPECT_NE(focus->get<eng::Collider>(), nullptr);
    EXPECT_EQ(focus->get<eng::SpriteRenderer>(), nullptr) << "a picture of its own would take touches";
}

}  // namespace
