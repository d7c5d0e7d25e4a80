/*
 * Runs GameStart on a small built scene and reads the controller back. A start without a map or a
 * wave script must return false and leave life, bolts and menus alone; a good one fills the
 * battle's state and then stays frozen. The fixture adds the menus and the wave label that a start
 * touches, and time is run on afterwards because the menus switch off only behind the gate.
 */
#include <gtest/gtest.h>

#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "engine/time.h"

namespace {

class BattleStart : public battletest::BattleScene {
protected:
    eng::Object* menus = nullptr;
    void SetUp() override {
        // Has to come first: the lines below create objects under `all` and write through `cs`.
        BattleScene::SetUp();
        menus = all->createChild("메뉴모음");
        menus->createChild("메인메뉴");
        menus->createChild("상점");
        cs->wavetext = all->createChild("웨이브text")->add<eng::Text>();
        // The start derives each deployed tank's maximum HP from its own.
        for (int k : {1, 2}) cs->playerdata.tank[static_cast<size_t>(k)].plonfullhp = 40;
    }
};

TEST_F(BattleStart, MissingMapOrWaveScriptRefusesTheStart) {
    struct Case { const char* what; int stage; bool script; const char* logged; };
    for (Case c : {Case{"no map", 4, true, "has no map"}, Case{"no wave script", 0, false, "no complete wave script"}}) {
        SCOPED_TRACE(c.what);
        cs->g_gamelevel = c.stage;
        if (c.script) LoadScript();
        else cs->round_nodes[0].clear();
        // Stage 4 gets a copy of stage 0's script, so the missing map is the only reason left to
        // refuse.
        if (c.stage != 0 && c.script) cs->round_nodes[static_cast<size_t>(c.stage)] = cs->round_nodes[0];
        EXPECT_FALSE(cs->battle().GameStart());
        EXPECT_TRUE(f.log.contains(c.logged));
        EXPECT_EQ(cs->g_gamestart, 0);
        EXPECT_EQ(cs->g_bolt, 0);
        f.seconds(1.5);
        EXPECT_TRUE(menus->activeSelf()) << "the menus stay";
    }
}

TEST_F(BattleStart, StartsFrozenWithUpgradedBoltsAndLife) {
    LoadScript({{0, 1}, {320, 2}});
    cs->playerdata.skilllevel[1][1] = 2;
    cs->playerdata.skilllevel[1][0] = 3;
    cs->g_playerfullhp = 10;
    // Leftovers of an earlier battle, nonzero so that the zeros expected below prove the reset.
    cs->ingamerestime[2] = 40;
    cs->debuff(3, game::Debuff::AttackDown) = 1;
    ASSERT_TRUE(cs->battle().GameStart());
    EXPECT_EQ(cs->g_bolt, 600);
    EXPECT_EQ(cs->g_playerhp, 13);
    EXPECT_EQ(cs->g_gamestart, 1);
    EXPECT_EQ(cs->g_gameload, 1);
    EXPECT_EQ(cs->skiptime, game::kFrozen);
    EXPECT_EQ(cs->shootchecktimer, game::kFrozen);
    EXPECT_EQ(cs->readytime, game::kFrozen);
    EXPECT_EQ(cs->ingamelevel[1], 1);
    EXPECT_EQ(cs->ingamelevel[2], 0);
    EXPECT_EQ(cs->ingamerestime[2], 0);
    EXPECT_EQ(cs->debuff(3, game::Debuff::AttackDown), 0);
    EXPECT_EQ(cs->lastmonstervel, 400);
    EXPECT_EQ(cs->rounddata.mapnum, 1);
    EXPECT_EQ(cs->mapsize, (eng::Vec2{3200, 1800}));
    EXPECT_TRUE(cs->playingtank[0]->activeSelf());
    EXPECT_FALSE(cs->playingtank[1]->activeSelf()) << "slot 2 waits to be summoned";
    EXPECT_EQ(cs->playingtank[0]->position(), (eng::Vec3{100, -50, 0}));
    EXPECT_EQ(Tank(2).plonhp, 40) << "every deployed tank starts with full HP";
    EXPECT_EQ(cs->camera_s->position(), (eng::Vec3{100, -50, 0}));
    EXPECT_EQ(cs->wavetext->text, "1");

    // Frozen until the goal panel: the clock runs but no timeline step is taken.
    f.seconds(2);
    EXPECT_EQ(cs->monstertimeline, 0);
    EXPECT_TRUE(maps->findChild("맵1")->activeSelf());
    // activeSelf is an object's own flag, so the main menu stays on under a switched-off parent
    // and shows when that returns.
    EXPECT_TRUE(menus->find("메인메뉴")->activeSelf());
    EXPECT_FALSE(menus->activeSelf()) << "the menus switch off behind the gate";
    EXPECT_FALSE(menus->findChild("상점")->activeSelf());
}

}  // namespace
