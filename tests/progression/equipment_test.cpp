// The item screens on the shipped game, loaded from a saved game written by hand.
#include <gtest/gtest.h>

#include "battle/battle_director.h"
#include "engine/ui.h"
#include "persistence/save_state.h"
#include "progression/item_screens.h"
#include "support/hand_save.h"
#include "support/shipped_game.h"

using gamesupport::FinishedPlayer;
using gamesupport::SaveEntries;
using gamesupport::ShippedGame;
using gamesupport::WriteHandSave;

namespace {

// Every key and value of the saved game in the user folder, in file order.
SaveEntries ReadHandSave(const std::string& userDir) {
    std::ifstream in(std::filesystem::path(userDir) / "Resources" / "SaveData.json", std::ios::binary);
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    SaveEntries out;
    if (!table.is_array()) return out;
    for (const auto& group : table)
        for (const auto& e : group.value("savedata", nlohmann::json::array()))
            out.emplace_back(e.value("Savecode", ""), e.value("Savevelu", ""));
    return out;
}

std::string SavedValue(const SaveEntries& saved, const std::string& key) {
    for (const auto& [k, v] : saved)
        if (k == key) return v;
    return "";
}

int ShownCells(const game::CoreSystem& cs) {
    int shown = 0, last = 0;
    for (size_t i = 1; i < cs.inventory.size(); ++i)
        if (cs.inventory[i].invenslot && cs.inventory[i].invenslot->activeSelf()) ++shown, last = static_cast<int>(i);
    return shown == last ? shown : -1;  // -1: the shown cells are not the first ones
}

TEST(EquipmentShipped, TheGridFollowsTheCapacityAndFittedSlotsGetTheirItemsStats) {
    ShippedGame game("equipment_load");
    WriteHandSave(game.userDir(), {FinishedPlayer({{"g_invenadd", "2"}}),
                                   {{"playerdata.plon[1].tgrade", "1"}, {"playerdata.plon[1].eqdata[12].eqnum", "1"}},
                                   {{"inventory[1].itemnum", "101"}, {"inventory[1].eqlink", "112"},
                                    {"inventory[1].itemlevel", "2"}}});
    ASSERT_TRUE(game.boot()) << game.error;
    game::CoreSystem& cs = *game.cs;
    EXPECT_EQ(ShownCells(cs), 80) << "two expansions after the load";

    const game::ItemData& row = cs.ItemAt(101);
    const game::EqSlotData& slot = cs.playerdata.tank[1].eqdata[12];
    EXPECT_FLOAT_EQ(slot.damage, row.damage + 2 * row.updamage);
    EXPECT_FLOAT_EQ(slot.speed, row.speed + 2 * row.bspeed);

    // An expansion bought: the next time the inventory shows, so do its cells.
    cs.g_invenadd = 3;
    ASSERT_TRUE(game.run("tap 전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT장비관리\nframes 2")) << game.error;
    EXPECT_EQ(ShownCells(cs), 100);
    cs.g_invenadd = 8;
    cs.InvenRenew();
    EXPECT_EQ(ShownCells(cs), 200);
}

TEST(EquipmentShipped, RefreshingNeverTopsUpHpAndABattleStartsAtLevelOne) {
    ShippedGame game("equipment_battle");
    WriteHandSave(game.userDir(), {FinishedPlayer(),
                                   {{"playerdata.plon[1].tgrade", "1"}, {"playerdata.plon[1].level", "4"},
                                    {"playerdata.plon[1].eqdata[21].eqnum", "1"}},
                                   {{"inventory[1].itemnum", "203"}, {"inventory[1].eqlink", "121"}}});
    ASSERT_TRUE(game.boot()) << game.error;
    game::CoreSystem& cs = *game.cs;
    game::PlonData& t = cs.playerdata.tank[1];
    cs.playerdata.skilllevel[0][0] = 2;
    cs.EqImgReflash(1);
    EXPECT_EQ(t.plonlasthp, t.plonfullhp + 1 + 2) << "level 4's HP step and the HP skill";
    t.plonhp = static_cast<float>(t.plonlasthp);
    for (int i = 0; i < 3; ++i) cs.EqImgReflash(1);
    EXPECT_FLOAT_EQ(t.plonhp, static_cast<float>(t.plonlasthp));

    // The last battle ended with every slot at level 5: its telescope (slot 21) must not count
    // at the start of the next one, where the tank is at level 1.
    cs.ingamelevel.fill(5);
    cs.nextattack.fill(7);
    ASSERT_TRUE(cs.battle().GameStart());
    EXPECT_EQ(cs.ingamelevel[1], 1);
    EXPECT_FLOAT_EQ(t.assist3, 40);
    EXPECT_FLOAT_EQ(cs.nextatheal[0], 40);
    EXPECT_FLOAT_EQ(cs.nextattack[0], 0) << "the deployed tank's gun starts ready";
    EXPECT_FLOAT_EQ(t.plonhp, static_cast<float>(t.plonlasthp));
}

}  // namespace

namespace {

// Fitting through the panel's buttons, then the battle: the barrel counts once slot 12 opens.
TEST(EquipmentShipped, AFittedBarrelRaisesTheBattleDamageOnceItsSlotOpens) {
    ShippedGame game("equipment_fit");
    WriteHandSave(game.userDir(), {FinishedPlayer(), {{"playerdata.plon[1].tgrade", "1"}},
                                   {{"inventory[1].itemnum", "100"}, {"inventory[2].itemnum", "1201"}}});
    ASSERT_TRUE(game.boot()) << game.error;
    game::CoreSystem& cs = *game.cs;
    cs.playerdata.selecteqplon = 1;
    cs.MenuOpen("탱크관리");
    cs.SelectEqSlot(2, 1);  // what the slot button "seq1" of tank 1 does
    game.frames(2);
    ASSERT_TRUE(game.active("전체오브젝트 / 메뉴모음 / 탱크관리 / 장착창"));
    ASSERT_TRUE(game.active("전체오브젝트 / 메뉴모음 / 인벤토리"));
    eng::Object* fit = game.find("전체오브젝트 / 메뉴모음 / 탱크관리 / 장착창")->findDescendant("MBT장비장착");
    ASSERT_NE(fit, nullptr);
    // The grade-B barrel sorts first.
    const int saves = cs.savecount;
    ASSERT_TRUE(game.run("tap 전체오브젝트 / 메뉴모음 / 인벤토리 / 내부창 / 슬라이드 / 인벤토리0\nwait 0.3\ntap " +
                         fit->path() + "\nwait 0.3"))
        << game.error;
    const game::PlonData& t = cs.playerdata.tank[1];
    const int at = t.eqdata[12].eqnum;
    ASSERT_NE(cs.Entry(at), nullptr);
    EXPECT_EQ(cs.Entry(at)->itemnum, 1201);
    EXPECT_EQ(cs.Entry(at)->eqlink, 112);
    EXPECT_EQ(t.eqdata[12].eqslot->findChild("장착이미지")->get<eng::Image>()->sprite, cs.ItemAt(1201).itemimg);
    // The fit button asks for one save, and the saved game holds both ends of the link.
    EXPECT_EQ(cs.savecount, saves + 1);
    cs.saved().savestore.Flush();
    const SaveEntries saved = ReadHandSave(game.userDir());
    const std::string entry = "inventory[" + std::to_string(at) + "]";
    EXPECT_EQ(SavedValue(saved, entry + ".eqlink"), "112");
    EXPECT_EQ(SavedValue(saved, entry + ".itemnum"), "1201");
    EXPECT_EQ(SavedValue(saved, "playerdata.plon[1].eqdata[12].eqnum"), std::to_string(at));

    ASSERT_TRUE(cs.battle().GameStart());
    game.frames(2);
    EXPECT_FLOAT_EQ(t.lastdamage, t.damage) << "slot 12 is locked at level 1";
    const std::string panel = "전체오브젝트 / 게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크1 / 탱크정보가림 / 탱크정보 / ";
    EXPECT_EQ(game.find(panel + "장비1 / 아이콘")->get<eng::Image>()->sprite, cs.ItemAt(1201).itemimg);
    EXPECT_FALSE(game.find(panel + "장비1 / 빈칸")->activeSelf());
    cs.g_bolt = 10000;
    cs.battle().IngameTankUpgrade(1);
    ASSERT_EQ(cs.ingamelevel[1], 2);
    const float derived = t.damage * (1 + 0.15f);  // level 0, no skills, the barrel's 15 %
    EXPECT_FLOAT_EQ(t.lastdamage, derived);
    cs.battle().IngameTankShow(1);
    game.frames(2);
    const float shot = derived + derived * t.updamage * 0.01f;  // one in-battle level above 1
    EXPECT_EQ(cs.gt_tdmg->text, std::to_string(static_cast<int>(shot)));
}

}  // namespace

namespace {

// The mix confirm on the shipped screens: before the mix tab was ever opened it finds no
// inputs; with an input changed since it was picked it pays nothing, makes nothing, tells the
// player and lets them pick again.
TEST(EquipmentShipped, AMixConfirmPaysNothingWithoutInputsOrWithAnInputChangedSincePicked) {
    ShippedGame game("equipment_mix");
    WriteHandSave(game.userDir(), {FinishedPlayer({{"playerdata.cash", "1000"}}), {{"playerdata.plon[1].tgrade", "1"}},
                                   {{"inventory[1].itemnum", "100"},
                                    {"inventory[2].itemnum", "201"},
                                    {"inventory[3].itemnum", "202"}}});
    ASSERT_TRUE(game.boot()) << game.error;
    game::CoreSystem& cs = *game.cs;
    const auto items = [&] {
        std::vector<int> out;
        for (int i = 1; i <= 4; ++i) out.push_back(cs.inventory[static_cast<size_t>(i)].itemnum);
        return out;
    };
    const std::vector<int> before = items();
    const std::string line = "전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자";
    const int saves = cs.savecount;

    cs.MixItem();
    game.frames(2);
    EXPECT_EQ(cs.playerdata.Getcash(), 1000);
    EXPECT_EQ(items(), before);
    EXPECT_FALSE(game.active("전체오브젝트 / 최상위 / 팝업창 / 종류 / 아이템강화결과"));
    EXPECT_NE(game.find(line)->get<eng::Text>()->text, "조합할 장비를 다시 선택하세요.")
        << "missing inputs are refused without a message";

    const std::string cell = "전체오브젝트 / 메뉴모음 / 인벤토리 / 내부창 / 슬라이드 / 인벤토리";
    ASSERT_TRUE(game.run("tap 전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT장비관리\nwait 0.5\n"
                         "tap 전체오브젝트 / 메뉴모음 / 장비관리 / 탭 / BT장비조합\nwait 0.3\n"
                         "tap " + cell + "0\nwait 0.3\ntap " + cell + "1\nwait 0.3\ntap " + cell + "2\nwait 0.3\n"
                         "tap 전체오브젝트 / 메뉴모음 / 장비관리 / 아이템선택 / 조합창 / MBT조합\nwait 0.3\n"
                         "expect-active 전체오브젝트 / 최상위 / 팝업창 / 종류 / 아이템강화확인"))
        << game.error;
    ASSERT_EQ(cs.items().mixstate.mix, (std::array<int, 3>{1, 2, 3}));
    // Behind the open popup, the second input is fitted to a tank.
    cs.inventory[2].eqlink = 121;
    ASSERT_TRUE(game.run("tap BT강화하기확인\nwait 0.3")) << game.error;
    EXPECT_EQ(cs.playerdata.Getcash(), 1000);
    EXPECT_EQ(items(), before);
    EXPECT_EQ(cs.savecount, saves);
    EXPECT_EQ(cs.items().mixstate.mix, (std::array<int, 3>{game::emptyslot, game::emptyslot, game::emptyslot}));
    EXPECT_FALSE(game.active("전체오브젝트 / 최상위 / 팝업창 / 종류 / 아이템강화확인"));
    EXPECT_TRUE(game.active(line));
    EXPECT_EQ(game.find(line)->get<eng::Text>()->text, "조합할 장비를 다시 선택하세요.");
    EXPECT_FALSE(game.active(cell + "0 / 선택중이미지"));
}

}  // namespace
