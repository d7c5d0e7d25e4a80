/*
 * Checks how the inventory and the equipment slots are tied to scene objects. One fixture holds a
 * cell template and a grid, from which InitInventory makes one cell for each entry after the
 * first; the other holds the slot buttons of a single tank model, which EqSlotSet finds by name.
 * Both are also run with objects absent, where the data must remain usable and only the links to
 * the scene stay null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/inventory.h"
#include "core/player_data.h"
#include "core/table_fixture.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"

using namespace game;

namespace {

// SetUp points all, cell and grid at a newly built tree, so a test may call it again to get an
// undamaged one.
class Inventory : public ::testing::Test {
protected:
    void SetUp() override {
        all = scene.createRoot("전체오브젝트");
        cell = all->createChild("프리팹모음")->createChild("인벤토리박스");
        cell->add<eng::Image>();
        cell->createChild("아이템이미지");
        grid = all->createChild("메뉴모음")->createChild("인벤토리")->createChild("내부창")->createChild("슬라이드");
        grid->add<eng::RectTransform>();
    }
    eng::Scene scene{"inventory"};
    eng::Object* all = nullptr;
    eng::Object* cell = nullptr;
    eng::Object* grid = nullptr;
    InventoryState inv;
};

TEST_F(Inventory, EveryEntryGetsANamedCellInFourColumns) {
    std::string err;
    ASSERT_TRUE(inv.InitInventory(all, &err)) << err;
    ASSERT_EQ(inv.inventory.size(), 900u);
    // Entry 0 has no cell, so 900 entries give 899 cells and a cell's name is one behind its
    // entry.
    EXPECT_EQ(inv.inventory[0].invenslot, nullptr);
    EXPECT_EQ(grid->childCount(), 899u);
    // With i = entry - 1, the column is i % 4 and the row i / 4, each 150 apart, starting at x
    // -300. Entry 899 gives i = 898: column 2 and row 224, so x = 0 and y = -33600.
    const struct {
        int entry;
        const char* name;
        float x, y;
    } cases[] = {
        {1, "인벤토리0", -300, 0}, {4, "인벤토리3", 150, 0}, {5, "인벤토리4", -300, -150}, {899, "인벤토리898", 0, -33600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        eng::Object* o = inv.inventory[static_cast<size_t>(c.entry)].invenslot;
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), c.name);
        EXPECT_EQ(o->parent(), grid);
        EXPECT_FLOAT_EQ(o->localPosition().x, c.x);
        EXPECT_FLOAT_EQ(o->localPosition().y, c.y);
        EXPECT_NE(o->findChild("아이템이미지"), nullptr) << "a full copy of the template";
    }
    const auto* rt = grid->get<eng::RectTransform>();
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 600);
    // The last row starts at 224 * 150 and needs one more row height, 33750 in all, or the bottom
    // cells would lie outside the grid.
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 224 * 150 + 150);
    for (const InvenTory& e : inv.inventory) {
        EXPECT_EQ(e.itemnum, 0);
        EXPECT_EQ(e.eqlink, 0);
    }
}

// Equipment slots and mix inputs use 888 as "empty"; the entry must exist and stay empty.
TEST_F(Inventory, TheEmptyMarkerEntryIsReadableAndEmpty) {
    ASSERT_TRUE(inv.InitInventory(all));
    const InvenTory* e = inv.Entry(emptyslot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->itemnum, 0);
    EXPECT_EQ(e->eqlink, 0);
    // An index outside the table answers null instead of reading past either end.
    EXPECT_EQ(inv.Entry(-1), nullptr);
    EXPECT_EQ(inv.Entry(kInventoryEntries), nullptr);
}

// Entries are made even when the call fails, so code that reads items by index still works. The
// error gives the whole path of the absent object, which tells the template and grid cases apart.
TEST_F(Inventory, WithoutTheSceneObjectsEntriesExistWithoutCells) {
    const struct {
        const char* what;
        std::function<void()> breakTree;
        bool nullRoot;
        const char* expect;
    } cases[] = {
        {"no template", [this] { cell->setName("다른상자"); }, false, "전체오브젝트 / 프리팹모음 / 인벤토리박스"},
        {"no grid", [this] { grid->setName("다른판"); }, false, "전체오브젝트 / 메뉴모음 / 인벤토리 / 내부창 / 슬라이드"},
        {"no root", [] {}, true, "no object 전체오브젝트"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new tree for this case, since the one before it renamed a part of its own.
        SetUp();
        c.breakTree();
        InventoryState s;
        std::string err;
        EXPECT_FALSE(s.InitInventory(c.nullRoot ? nullptr : all, &err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        ASSERT_EQ(s.inventory.size(), 900u);
        EXPECT_EQ(s.inventory[1].invenslot, nullptr);
    }
}

// The cell belongs to the entry's place in the grid, not to the item. If it moved along with the
// item, two entries would share one cell and the other cell would have no entry.
TEST(InvenTory, SetItemTakesEverythingButTheCell) {
    eng::Object a("a"), b("b");
    InvenTory to, from;
    to.invenslot = &a;
    from = {&b, "Imagekr/아이템/보조장비/아이콘/엔진", 3207, 4, 12, 1, 905};
    to.SetItem(from);
    EXPECT_EQ(to.invenslot, &a);
    EXPECT_EQ(to.itemimg, from.itemimg);
    EXPECT_EQ(to.itemnum, 3207);
    EXPECT_EQ(to.itemlevel, 4);
    EXPECT_EQ(to.sortingnum, 12);
    EXPECT_EQ(to.iseq, 1);
    EXPECT_EQ(to.eqlink, 905);
}

// Only the model 메인T is built, so tank kind 1 is the one that can bind.
class SlotButtons : public ::testing::Test {
protected:
    void SetUp() override {
        player.initdata(nullptr, nullptr);
        all = scene.createRoot("전체오브젝트");
        eng::Object* holder = all->createChild("메뉴모음")
                                  ->createChild("탱크관리")
                                  ->createChild("장착준비창")
                                  ->createChild("장착내부창")
                                  ->createChild("장비장착");
        eng::Object* turret = holder->createChild("메인T")->createChild("포탑");
        for (const char* folder : {"주무기", "특수무기", "보조장비"}) {
            eng::Object* f = turret->createChild(folder);
            const std::string prefix = folder == std::string("주무기") ? "meq" : folder == std::string("특수무기") ? "seq" : "ieq";
            // Support gets five buttons instead of six, so that one slot has no button to find.
            for (int n = 1; n <= 6; ++n)
                if (!(prefix == "ieq" && n == 6)) f->createChild(prefix + std::to_string(n));
        }
    }
    tabletest::ScratchData data;
    tabletest::LogLines log;
    eng::Scene scene{"slots"};
    eng::Object* all = nullptr;
    PlayerData player;
    InventoryState inv;
};

// Each category has its own run of slots: meq buttons start at slot 6, seq at 12 and ieq at 21.
// Slot 25 is therefore ieq5, and slot 26 looks for ieq6, which is not there, so it stays null and
// is logged.
TEST_F(SlotButtons, SlotsBindToTheButtonsOfTheirKindsModel) {
    inv.EqSlotSet(player, all);
    const auto& eq = player.tank[1].eqdata;
    const struct {
        int slot;
        const char* button;
    } bound[] = {{6, "meq1"}, {11, "meq6"}, {12, "seq1"}, {17, "seq6"}, {21, "ieq1"}, {25, "ieq5"}};
    for (const auto& b : bound) {
        ASSERT_NE(eq[static_cast<size_t>(b.slot)].eqslot, nullptr) << b.slot;
        EXPECT_EQ(eq[static_cast<size_t>(b.slot)].eqslot->name(), b.button);
    }
    // Slots before, between and after the three runs, plus 26 with its absent button.
    for (int s : {0, 5, 18, 20, 26, 27, 29}) EXPECT_EQ(eq[static_cast<size_t>(s)].eqslot, nullptr) << s;
    EXPECT_TRUE(log.contains("no slot button 포탑 / 보조장비 / ieq6"));
    // A kind without a model object and the placeholders stay unbound.
    EXPECT_TRUE(log.contains("tank kind 2: no model \"단발T\""));
    for (int k : {2, 10})
        for (const EqSlotData& s : player.tank[static_cast<size_t>(k)].eqdata) EXPECT_EQ(s.eqslot, nullptr) << k;
    // A placeholder kind is passed over without a log line, unlike kind 2, whose absent model is
    // reported.
    EXPECT_FALSE(log.contains("tank kind 10"));
}

// A null root must leave every slot of every tank null rather than be followed.
TEST_F(SlotButtons, NoRootBindsNothing) {
    inv.EqSlotSet(player, nullptr);
    for (const PlonData& t : player.tank)
        for (const EqSlotData& s : t.eqdata) EXPECT_EQ(s.eqslot, nullptr);
}

}  // namespace
