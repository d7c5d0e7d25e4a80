// The object pools: filled once from the templates, then searched for a free object. A finder
// that finds nothing answers -1 (or nullptr) so its caller skips the spawn.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "core/game_fixture.h"
#include "core/pools.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "units/battle_links.h"
#include "units/monster.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"
#include "units/player_missile.h"
#include "units/player_skill.h"

using game::CoreSystem;
using game::PoolPlan;

namespace {

// A component only the template of one pool carries, to tell the component finder's answer.
struct Marker : eng::Component<Marker> {
    static constexpr const char* kType = "Marker";
};

// Every plan here gets a template from SetUp, so the length of this list is also the number of
// templates that must still be in the folder after the pools are filled.
const std::array<PoolPlan, 10> kAllPools{game::kEnemyMissilePool, game::kPlayerMissilePool, game::kBeamEffectPool,
                                         game::kEnemyPool,        game::kCorpsePool,        game::kHitEffectPool,
                                         game::kTankEffectPool,   game::kPlayerSkillPool,   game::kBuffAreaPool,
                                         game::kMonsterSkillPool};

// A hand-built scene with a folder of templates on one side and the empty pool groups under the
// play field on the other. InitObject is left to the tests, so each can first add components to a
// template or remove objects.
struct Pools : ::testing::Test {
    gametest::GameFrame f;
    CoreSystem* cs = nullptr;
    eng::Object* all = nullptr;
    eng::Object* templates = nullptr;
    eng::Object* field = nullptr;

    void SetUp() override {
        all = f.scene.createRoot("전체오브젝트");
        templates = all->createChild(game::kTemplateFolder);
        templates->setActive(false);  // the templates never take part in play
        // The odd places and the scale of 2 are there to be noticed: a pool object that kept its
        // template's scale, or a missile that kept its template's place, would fail the checks for
        // (1, 1, 1) and (0, 0, 0).
        templates->setLocalPosition({-3000, 0, 0});
        field = f.scene.createRoot("게임화면")->createChild("드래그")->createChild("인게임드래그");
        field->setLocalPosition({100, 50, 0});
        for (const PoolPlan& p : kAllPools) {
            eng::Object* t = templates->createChild(p.templ);
            t->setLocalPosition({7, 8, 0});
            t->setLocalScale({2, 2, 1});
            // A child inside the template shows whether the pool copies the whole object or just
            // its top.
            t->createChild("그림");
            // A plan may have an empty group name. No group is made for it, and its object is
            // expected at the top of the scene.
            if (p.group[0]) field->createChild(p.group);
        }
        cs = f.addController();  // not stepped: no start-up, only the pools
        // The controller has not been stepped, so the two roots that InitObject works from are
        // handed over here.
        cs->Allobj = all;
        cs->ingame = field;
    }
    eng::Object* group(const char* name) { return field->findChild(name); }
};

TEST_F(Pools, EachPoolIsFilledOnceParkedUnderItsGroup) {
    cs->battle().InitObject();
    struct Case { const std::vector<eng::Object*>* pool; PoolPlan plan; };
    std::vector<eng::Object*> areas;
    // The buff areas are kept inside bufdata records rather than in a list of objects, so they are
    // gathered into one to go through the same checks as the other pools.
    for (const auto& b : cs->playerdata.bufdata) areas.push_back(b.bufobj);
    const Case cases[] = {
        {&cs->enemymissile, game::kEnemyMissilePool}, {&cs->playermissile, game::kPlayerMissilePool},
        {&cs->enemy, game::kEnemyPool},               {&cs->enemydeath, game::kCorpsePool},
        {&cs->enemyhit, game::kHitEffectPool},        {&cs->playereffect, game::kTankEffectPool},
        {&cs->playerskill, game::kPlayerSkillPool},   {&areas, game::kBuffAreaPool},
        {&cs->monsterskill, game::kMonsterSkillPool},
    };
    // The count starts with the beam pool because it has no group and so no row in the table
    // below. The total of 821 is that 1 beam object plus 820 from the nine grouped pools, among
    // them 50 enemy missiles and 200 monster skills.
    size_t made = cs->playermissilebeam.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan.templ);
        ASSERT_EQ(c.pool->size(), static_cast<size_t>(c.plan.size));
        made += c.pool->size();
        eng::Object* g = group(c.plan.group);
        // The groups start empty, so a child count equal to the plan's size rules out both a
        // second fill and stray objects.
        EXPECT_EQ(g->childCount(), static_cast<size_t>(c.plan.size)) << "made once, nothing else under the group";
        for (eng::Object* o : *c.pool) {
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->parent(), g);
            EXPECT_FALSE(o->activeSelf());
            EXPECT_EQ(o->localScale(), eng::Vec3(1, 1, 1));
            EXPECT_NE(o->findChild("그림"), nullptr) << "the whole template is copied";
            EXPECT_TRUE(o->pooled()) << "given back by switching off: handles to it end there";
        }
    }
    EXPECT_EQ(made, 821u);
    // Every enemy answers to the one name the units look for.
    for (eng::Object* e : cs->enemy) EXPECT_EQ(e->name(), "적");
    // Parked at the group's origin, except the buff areas, which keep the template's place.
    EXPECT_EQ(cs->playermissile[0]->localPosition(), eng::Vec3(0, 0, 0));
    // World positions are compared because the area hangs under a different parent than the
    // template. With the folder at x -3000 and the template at 7, 8 inside it, under a root at the
    // origin, this is (-2993, 8, 0).
    const eng::Vec3 templatePlace = templates->findChild("버프지역")->position();
    EXPECT_EQ(cs->playerdata.bufdata[49].bufobj->position(), templatePlace);
    // The beam object stands alone at the top of the scene.
    ASSERT_EQ(cs->playermissilebeam.size(), 1u);
    EXPECT_EQ(cs->playermissilebeam[0]->parent(), nullptr);
    EXPECT_EQ(f.scene.findRoot("빔형총알"), cs->playermissilebeam[0]);
    // The templates stay where they were.
    EXPECT_EQ(templates->childCount(), kAllPools.size());
}

TEST_F(Pools, AMissingTemplateOrGroupLeavesThatPoolEmptyAndItsFinderAnswersNone) {
    templates->findChild("총알")->destroy();
    group("적묶음")->destroy();
    // The removals are run before InitObject so that the filling meets a scene from which the
    // template and the group are really gone.
    f.scene.runRemovals();
    cs->battle().InitObject();
    EXPECT_TRUE(cs->playermissile.empty());
    EXPECT_TRUE(cs->enemy.empty());
    // An empty pool must give the same -1 as a full one, so callers need just one check before
    // using the index.
    EXPECT_EQ(cs->CheckPlayerMissile(), -1);
    EXPECT_EQ(cs->CheckMonster(), -1);
    EXPECT_TRUE(f.log.contains("전체오브젝트 / 프리팹모음 / 총알")) << "the missing template is named";
    EXPECT_TRUE(f.log.contains("적묶음")) << "the missing group is named";
    EXPECT_EQ(cs->enemymissile.size(), 50u) << "the other pools are made all the same";
    EXPECT_EQ(cs->monsterskill.size(), 200u);
}

// One table drives the index finders through the same four states: all free, first taken, all
// taken, last returned. The lists are copies, but they hold pointers, so switching an object here
// changes what the finder sees.
TEST_F(Pools, FindersAnswerTheFirstInactiveObjectAndMinusOneWhenAllAreTaken) {
    cs->battle().InitObject();
    struct Case { const char* name; std::vector<eng::Object*> objects; int (*find)(const CoreSystem&); };
    std::vector<eng::Object*> areas;
    for (const auto& b : cs->playerdata.bufdata) areas.push_back(b.bufobj);
    const Case cases[] = {
        {"CheckPE", cs->playereffect, [](const CoreSystem& c) { return c.CheckPE(); }},
        {"CheckEnemyhit", cs->enemyhit, [](const CoreSystem& c) { return c.CheckEnemyhit(); }},
        {"CheckEnemydeath", cs->enemydeath, [](const CoreSystem& c) { return c.CheckEnemydeath(); }},
        {"CheckPlayerMissile", cs->playermissile, [](const CoreSystem& c) { return c.CheckPlayerMissile(); }},
        {"CheckPlayerBeamMissile", cs->playermissilebeam, [](const CoreSystem& c) { return c.CheckPlayerBeamMissile(); }},
        {"CheckMonster", cs->enemy, [](const CoreSystem& c) { return c.CheckMonster(); }},
        {"CheckEmptyMS", cs->monsterskill, [](const CoreSystem& c) { return c.CheckEmptyMS(); }},
        {"CheckBuf", areas, [](const CoreSystem& c) { return c.CheckBuf(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.find(*cs), 0);
        c.objects[0]->setActive(true);
        // The beam pool holds a single object, so taking it leaves nothing and the answer goes
        // straight from 0 to -1. Larger pools move on to index 1.
        EXPECT_EQ(c.find(*cs), c.objects.size() > 1 ? 1 : -1);
        for (eng::Object* o : c.objects) o->setActive(true);
        EXPECT_EQ(c.find(*cs), -1) << "every object taken";
        // Freeing the last object makes the search run the full length of the list: for the 200
        // monster skills the answer must be 199.
        c.objects.back()->setActive(false);
        EXPECT_EQ(c.find(*cs), static_cast<int>(c.objects.size()) - 1) << "a returned object is found again";
    }
}

TEST_F(Pools, PlayerMissilesNeverHandOutTheBeamOrAReservedOne) {
    cs->battle().InitObject();
    // The beam object, even while inactive, is not a free missile.
    cs->beamobj = cs->playermissile[0];
    // Missile 0 is inactive and would be the first answer, but it is the beam object now, so the
    // search has to pass over it to 1.
    EXPECT_EQ(cs->CheckPlayerMissile(), 1);
    cs->beamobj = nullptr;

    // Three different missiles for one shot, each answer stored back.
    std::array<int, 3> mi{-1, -1, -1};
    // The last two arguments are positions in mi whose stored indexes must not be handed out. At
    // first they hold -1 and reserve nothing, giving 0; then 0 is reserved, giving 1; then 0 and 1
    // are reserved, giving 2. The missiles stay inactive throughout, so the reservation alone
    // keeps the answers apart.
    mi[0] = cs->CheckPlayerMissile(mi, 1, 2);
    mi[1] = cs->CheckPlayerMissile(mi, 0, 2);
    mi[2] = cs->CheckPlayerMissile(mi, 0, 1);
    EXPECT_EQ(mi, (std::array<int, 3>{0, 1, 2}));
    // Positions outside the list reserve nothing, and never read past it.
    EXPECT_EQ(cs->CheckPlayerMissile(mi, 5, -1), 0);
    // With the rest taken, the reserved two are all that is left: none.
    for (size_t i = 2; i < cs->playermissile.size(); ++i) cs->playermissile[i]->setActive(true);
    // Missiles 0 and 1 are still inactive, but mi reserves both and the loop above has taken the
    // others.
    EXPECT_EQ(cs->CheckPlayerMissile(mi, 0, 1), -1);
}

TEST_F(Pools, ComponentFinderAnswersNothingWhenThePoolIsExhausted) {
    // The component goes on the template before the pools are filled, because the pool objects get
    // it by being copied from there.
    templates->findChild("플레이어스킬")->add<Marker>();
    cs->battle().InitObject();
    using P = game::ObjectPools;
    EXPECT_EQ(P::FirstInactiveComponent<Marker>(cs->playerskill), cs->playerskill[0]->get<Marker>());
    for (eng::Object* o : cs->playerskill) o->setActive(true);
    EXPECT_EQ(P::FirstInactiveComponent<Marker>(cs->playerskill), nullptr);
    // The hit effects are all inactive here, so it is the lack of a Marker and not the active flag
    // that rules them out.
    EXPECT_EQ(P::FirstInactiveComponent<Marker>(cs->enemyhit), nullptr) << "objects without it are passed over";
}

// The three named finders of the units: the first free object, never a live one.
TEST_F(Pools, NamedFindersHandOutFreeObjectsOnlyAndNothingFromAFullPool) {
    templates->findChild("몬스터미사일")->add<game::MonsterMissile>();
    templates->findChild("몬스터스킬")->add<game::MonsterSkill>();
    templates->findChild("플레이어스킬")->add<game::PlayerSkill>();
    cs->battle().InitObject();
    struct Case {
        const char* what;
        std::vector<eng::Object*>* pool;
        // The three finders return different component types. The common base Behaviour lets one
        // table hold them, and the object behind the answer is what gets compared.
        std::function<eng::Behaviour*()> find;
    };
    const Case cases[] = {
        {"CheckEnemyMissile", &cs->enemymissile, [] { return game::BattleLinks::CheckEnemyMissile(); }},
        {"FindEmptyMS", &cs->monsterskill, [] { return game::BattleLinks::FindEmptyMS(); }},
        {"FindEmptyPS", &cs->playerskill, [] { return game::BattleLinks::FindEmptyPS(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.find(), nullptr);
        EXPECT_EQ(&c.find()->object(), (*c.pool)[0]);
        (*c.pool)[0]->setActive(true);
        // With the first object live, the answer must move to the second one, which shows that the
        // active state is read anew on each call.
        EXPECT_EQ(&c.find()->object(), (*c.pool)[1]);
        for (eng::Object* o : *c.pool) o->setActive(true);
        EXPECT_EQ(c.find(), nullptr);
    }
}

// The enemies' behaviours are looked up once, beside them; the beam effect starts serving no tank.
TEST_F(Pools, EnemiesKeepTheirMonsterBesideThemAndTheBeamServesNoTank) {
    templates->findChild("적")->add<game::Monster>();
    // The template starts with 7 so that the -1 expected below can come only from the filling, not
    // from a copied value.
    templates->findChild("빔형총알")->add<game::beaminspector>()->eqlink = 7;
    cs->battle().InitObject();
    ASSERT_EQ(cs->monsters.size(), cs->enemy.size());
    // Both lists share one index: monsters[i] is the component of enemy[i], so an index from
    // CheckMonster fits either list.
    for (size_t i = 0; i < cs->enemy.size(); ++i) ASSERT_EQ(cs->monsters[i], cs->enemy[i]->get<game::Monster>());
    EXPECT_NE(cs->monsters[0], cs->monsters[1]);
    EXPECT_EQ(cs->playermissilebeam[0]->get<game::beaminspector>()->eqlink, -1);
}

TEST_F(Pools, TakesTheInBattleTextsAndLogsTheMissingOnes) {
    const std::string window = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보 / 윈도우 / ";
    // Walks a path of names from the root, reusing the children that exist and creating the rest,
    // then puts a Text on the last one.
    auto text = [&](const std::string& path) {
        eng::Object* o = all;
        size_t start = 0;
        while (start < path.size()) {
            // The separator is three characters long, hence the step of 3 past it. Without another
            // separator the rest of the path is the last name, and start jumps to the end to
            // finish the loop.
            size_t end = path.find(" / ", start);
            const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            o = o->findChild(name) ? o->findChild(name) : o->createChild(name);
            start = end == std::string::npos ? path.size() : end + 3;
        }
        return o->add<eng::Text>();
    };
    eng::Text* hp = text(window + "체력 / 체력text");
    eng::Text* n100 = text("메뉴모음 / 메인메뉴 / 숫자100");
    cs->battle().InitObject();
    EXPECT_EQ(cs->gt_thp, hp);
    EXPECT_EQ(cs->menunumtext[1], n100);
    EXPECT_EQ(cs->gt_tlv, nullptr);
    // A label that was not found leaves its slot null without shifting the others: the text for
    // slot 1 stays in slot 1.
    EXPECT_EQ(cs->menunumtext[0], nullptr);
    EXPECT_TRUE(f.log.contains("윈도우 / 레벨 / 레벨text"));
}

TEST_F(Pools, TheSummonTimelineLogsIntoTheLiveController) {
    cs->battle().InitObject();
    EXPECT_EQ(cs->rounddata.smondata.size(), 1500u);
    // A copy of the controller (the engine clones behaviours) must not write into a log that
    // is not the live one's.
    CoreSystem copy(*cs);
    // The second argument, 12, is what shows up as text in the log. The call goes through the
    // copy, yet the entry must land in the live controller's log and leave the copy's last entry
    // empty.
    copy.rounddata.AddMonster(3, 12, 0);
    EXPECT_EQ(cs->info().debugslog.back(), "12");
    EXPECT_EQ(copy.info().debugslog.back(), "");
}

}  // namespace
