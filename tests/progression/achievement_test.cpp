// The achievement table: counters from the records, levels reached one per check, claims that
// pay their cores, and what the boxes of the shipped window show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/player_data.h"
#include "engine/ui.h"
#include "progression/achievement.h"
#include "support/shipped_game.h"

namespace {

using game::Achievement;

struct Table {
    game::PlayerData player;
    std::vector<game::InvenTory> inventory = std::vector<game::InvenTory>(game::kInventoryEntries);
    Achievement acv;
    Table() {
        for (auto& t : player.tank) t.modelname = game::kPlaceholderModel;
        for (int k = 1; k <= 9; ++k) player.tank[static_cast<size_t>(k)].modelname = "T" + std::to_string(k);
        acv.src.player = &player;
        acv.src.inventory = &inventory;
    }
};

TEST(Achievements, TheFirstBattleLadderIsReachedOneLevelPerCheckAndClaimedOncePerLevel) {
    Table t;
    t.player.killpoint = 150;
    t.acv.CheckAll();
    EXPECT_EQ(t.acv.acvclear[1], 1);
    t.acv.Tap(1);  // reaches level 2, claims level 1
    EXPECT_EQ(t.acv.acvclear[1], 2);
    EXPECT_EQ(t.acv.acv[1], 1);
    EXPECT_EQ(t.player.cash, 10);
    t.acv.Tap(1);
    EXPECT_EQ(t.acv.acv[1], 2);
    EXPECT_EQ(t.player.cash, 30);
    t.acv.Tap(1);
    EXPECT_EQ(t.player.cash, 30) << "level 3 needs 1000 kills";
    EXPECT_EQ(t.acv.acvs[1], "베테랑");
    EXPECT_EQ(t.acv.acvinfocount[1], " 150/1000");
    EXPECT_EQ(t.acv.acvget[1], 30);
    // Fewer kills in a later battle lower nothing.
    t.player.killpoint = 3;
    t.acv.CheckAll();
    EXPECT_EQ(t.acv.acvclear[1], 2);
}

TEST(Achievements, CountersReadTheRosterAndEveryInventoryEntry) {
    struct Case {
        int n;
        int expected;
    };
    Table t;
    t.player.tank[1].tgrade = 1;
    t.player.tank[2].tgrade = 2;
    t.player.tank[3].level = 10;
    t.player.tank[4].level = 10;
    t.player.tank[4].tgrade = 4;
    t.player.tank[50].tgrade = 1;   // a placeholder counts for nothing
    t.player.tank[50].level = 10;
    const std::vector<int> items = {105, 199, 1100, 2150, 200, 1250, 1250, 2201, 3100, 3299, 3300, 99};
    for (size_t i = 0; i < items.size(); ++i) t.inventory[i + 1].itemnum = items[i];
    t.inventory[899].itemnum = 3200;  // past the usable cells, and fitted: still counted
    t.inventory[899].eqlink = 421;
    t.inventory[0].itemnum = 150;     // entry 0 holds no item
    const Case cases[] = {{2, 10}, {3, 3}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 1}, {11, 1}, {12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(t.acv.RenewAcvcount(c.n), c.expected);
    }
}

TEST(Achievements, LaddersCarryTheirKeysThresholdsAndRewards) {
    EXPECT_EQ(Achievement::Levels(2).size(), 3u);
    EXPECT_EQ(Achievement::Levels(3).size(), 5u);
    EXPECT_EQ(Achievement::Levels(13).size(), 0u);
    const auto& s = Achievement::Levels(12);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[5].title, "S등급 보조장비 수집가 6");
    EXPECT_EQ(s[5].condition, "S등급 보조장비 25개 소유");
    EXPECT_EQ(s[5].reward, 65);
    const auto& b = Achievement::Levels(9);
    EXPECT_EQ(b[0].condition, "B등급 보조장비 1개 소유");
    EXPECT_EQ(b[2].reward, 24);
    EXPECT_EQ(Achievement::Levels(7)[5].title, "A등급 특수무기 수집가 6");
    EXPECT_EQ(Achievement::Levels(4)[5].reward, 100);
}

TEST(Achievements, AFullyClaimedLadderKeepsShowingItsLastLevel) {
    Table t;
    t.acv.acv[2] = 3;
    t.acv.acvclear[2] = 3;
    t.player.tank[5].level = 10;
    t.acv.Clearacv(2);
    EXPECT_EQ(t.acv.acvs[2], "탱크 전문가");
    EXPECT_EQ(t.acv.acvinfocount[2], " 10/10");
    EXPECT_EQ(t.acv.acvget[2], 50);
    t.acv.LevelUpacv(2);
    EXPECT_EQ(t.player.cash, 0);
}

// The shipped window: twelve boxes in two columns, refreshed on opening after a load,
// including the ladders at their top and achievement 9's last steps.
TEST(AchievementWindow, EveryBoxShowsItsStateAfterALoad) {
    gamesupport::ShippedGame g("acv");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem& cs = *g.cs;
    // A finished tutorial: no hint lies over the window.
    cs.playerdata.tutorial = 9999;
    g.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
    const std::string list = "전체오브젝트 / 메뉴모음 / 업적 / 업적슬라이드 / 내부창 / 슬라이드 / 업적박스";
    for (int k = 1; k <= 12; ++k) ASSERT_NE(g.find(list + std::to_string(k)), nullptr) << k;
    EXPECT_EQ(g.find(list + "1")->localPosition().x, -640);
    EXPECT_EQ(g.find(list + "4")->localPosition().x, 36);
    EXPECT_EQ(g.find(list + "12")->localPosition().y, -1050);

    // As loaded: achievement 5 reached and claimed to its top, achievement 9 reached to 5
    // with 25 grade-B support items, achievement 3 reached 1 and not claimed.
    cs.acvdata->acv[5] = 6;
    cs.acvdata->acvclear[5] = 6;
    cs.acvdata->acvclear[9] = 5;
    cs.acvdata->acv[9] = 4;
    for (int i = 1; i <= 25; ++i) cs.inventory[static_cast<size_t>(i)].itemnum = 1201;
    cs.acvdata->acvclear[3] = 1;
    ASSERT_TRUE(g.run("tap 전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT업적\nwait 0.3\n")) << g.error;
    auto text = [&](int k, const char* child) { return g.find(list + std::to_string(k) + " / " + child)->get<eng::Text>()->text; };
    EXPECT_EQ(text(5, "이름text"), "C등급 특수무기 수집가 6");
    EXPECT_EQ(text(5, "내용text"), "C등급 특수무기 25개 소유 0/25");
    EXPECT_FALSE(g.active(list + "5 / 버튼on"));
    EXPECT_EQ(cs.acvdata->acvclear[9], 6);
    EXPECT_TRUE(g.active(list + "9 / 버튼on")) << "the marker shows as the level is reached";
    EXPECT_EQ(text(9, "이름text"), "B등급 보조장비 수집가 5");
    EXPECT_TRUE(g.active(list + "3 / 버튼on"));
    EXPECT_EQ(text(3, "획득아이콘 / 획득량text"), "10");

    const int cash = cs.playerdata.Getcash();
    ASSERT_TRUE(g.run("tap " + list + "3\nwait 0.3\n")) << g.error;
    EXPECT_EQ(cs.playerdata.Getcash(), cash + 10);
    EXPECT_FALSE(g.active(list + "3 / 버튼on"));
}

}  // namespace
