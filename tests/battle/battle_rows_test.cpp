// The battle's rows of the name table, tapped through the button bridge and the dispatcher.
#include <gtest/gtest.h>

#include "app/menu_manager.h"
#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "ui/button_handler.h"

namespace {

class BattleRows : public battletest::BattleScene {
protected:
    // mapnum 1 selects the fixture's one map, whose spawn points a summon needs. The extra step
    // lets the newly added manager begin before the first tap.
    void SetUp() override {
        BattleScene::SetUp();
        f.scene.findRoot("GameSystem")->add<game::MenuManager>();
        cs->rounddata.mapnum = 1;
        f.step();
    }
    // Half a second covers both the frames of the dispatcher and the summon delay of about 0.25 s.
    void tap(const std::string& name) {
        battletest::TapNamed(f.scene, name);
        f.seconds(0.5);
    }
};

// Slot 2 holds kind 2 at a first price of 100, so 100 bolts pay for it exactly.
TEST_F(BattleRows, SummonButtonOfASlotSummonsThatSlot) {
    cs->g_bolt = 100;
    tap("탱크소환2");
    EXPECT_EQ(cs->ingamelevel[2], 1);
    EXPECT_EQ(cs->g_bolt, 0);
    tap("탱크소환6");
    EXPECT_EQ(cs->g_bolt, 0);
}

// The same tap is refused with an empty roster and accepted with one tank.
TEST_F(BattleRows, RoundStartNeedsADeployedTank) {
    LoadScript();
    cs->playerdata.batchtank = {0, 0, 0, 0, 0};
    tap("BT라운드시작");
    EXPECT_EQ(cs->g_gamestart, 0);
    cs->playerdata.batchtank = {1, 0, 0, 0, 0};
    tap("BT라운드시작");
    EXPECT_EQ(cs->g_gamestart, 1);
}

TEST_F(BattleRows, SkipButtonEndsTheOpeningCountdownAtOnce) {
    cs->battle().SetMonsterSkip(5);
    tap("스킵버튼");
    EXPECT_EQ(cs->skiptime, -1);
    EXPECT_EQ(cs->monstertimeline, 0) << "the first wave starts at step 0";
}

}  // namespace
