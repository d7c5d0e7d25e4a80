// The inventory grid, the mix view and the slot pictures drawn from the records.
#include <gtest/gtest.h>

#include "core/game_fixture.h"
#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "progression/item_screens.h"

using namespace game;

namespace {

// Gives each test a small scene with one cell template and an inventory built from it. Tests write
// item numbers into the records, call a draw method of ItemScreen, then read back sprites, texts
// and active flags.
class ItemDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        all = scene.createRoot("전체오브젝트");
        eng::Object* cell = all->createChild("프리팹모음")->createChild("인벤토리박스");
        cell->add<eng::Image>();
        cell->createChild("아이템이미지")->add<eng::Image>();
        cell->createChild("레벨")->add<eng::Text>();
        cell->createChild("사용중이미지");
        cell->createChild("선택중이미지");
        grid = gametest::MakePath(all, "메뉴모음 / 인벤토리 / 내부창 / 슬라이드");
        grid->add<eng::RectTransform>();
        items.itemdata.assign(kItemTableSize, ItemData{});
        // Row 0 has an icon of its own, yet an entry with itemnum 0 is expected to draw
        // kNoItemIcon, so the empty case must be caught before the table is read.
        items.itemdata[0].itemimg = "basic-shell";
        for (int n : {100, 1200, 2201}) items.itemdata[static_cast<size_t>(n)].itemimg = "icon" + std::to_string(n);
        // Frame 0 is for empty or hidden cells and an item takes frame itemnum / 1000 + 1, so 100
        // gets frame1, 1200 frame2 and 2201 frame3.
        for (size_t g = 0; g < 5; ++g) items.itemgradeimg[g] = "frame" + std::to_string(g);
        // The template and the grid path have to exist before this call, and the cells it makes
        // have to exist before BindCells takes them.
        ASSERT_TRUE(inv.InitInventory(all));
        screen.BindCells(inv.inventory);
    }
    eng::Object* Cell(int i) { return inv.inventory[static_cast<size_t>(i)].invenslot; }
    // A missing object or image reads as "?", so a wrong path fails the comparison instead of
    // dereferencing null.
    std::string Sprite(eng::Object* o) { return o && o->get<eng::Image>() ? o->get<eng::Image>()->sprite : "?"; }

    eng::Scene scene{"item_drawing"};
    eng::Object* all = nullptr;
    eng::Object* grid = nullptr;
    ItemTables items;
    InventoryState inv;
    PlayerData pd;
    MixState mix;
    ItemScreen screen;
    // Members are initialised in declaration order, so this stays below the records it is given.
    // It is built before SetUp fills them, and the draws still have to see the later values.
    ItemRecords r{inv, pd, items, mix, 40};
};

TEST_F(ItemDrawing, TheGridShowsExactlyTheCapacitysCells) {
    for (int expansions : {0, 1, 8, 12}) {
        const int capacity = InventoryCapacity(expansions);
        SCOPED_TRACE(capacity);
        screen.InvenRenew(all, capacity);
        int active = 0, last = 0;
        // Entry 0 is not counted as a grid cell. A count and a highest index that both equal the
        // capacity leave no room for a gap, so exactly cells 1 to capacity are active.
        for (int i = 1; i < kInventoryEntries; ++i)
            if (Cell(i)->activeSelf()) ++active, last = i;
        EXPECT_EQ(active, capacity);
        EXPECT_EQ(last, capacity);
        EXPECT_EQ(screen.ShownCells(), capacity);
        // Four cells make a row of height 150, so 40 cells would need 10 rows and a height of
        // 1500.
        EXPECT_FLOAT_EQ(grid->get<eng::RectTransform>()->sizeDelta.y, static_cast<float>(capacity / 4) * 150);
    }
}

TEST_F(ItemDrawing, CellsAreDrawnByFilterMode) {
    inv.inventory[1].itemnum = 100;
    inv.inventory[1].itemlevel = 2;
    inv.inventory[1].eqlink = 112;
    inv.inventory[2].itemnum = 1200;
    // A nonzero eqlink marks the item as in use, which is why only entry 1 may show 사용중이미지 below,
    // and only while it is drawn.
    inv.inventory[3].itemnum = 0;
    // The mix holds inventory entry numbers, not item numbers: 2 means entry 2, which holds item
    // 1200.
    mix.mix = {2, emptyslot, emptyslot};
    // The selected grade filters in mix mode only, by itemnum / 1000: grade 1 keeps 1200 and hides
    // 100, and -1 keeps both. In special mode the same grade hides neither, while onlysupport
    // drops kind 100 and keeps kind 200.
    const struct {
        int mode, grade, entry;
        bool shown, chosen;
    } cases[] = {
        {InvenFilter::mix, 1, 1, false, false},  // grade C hidden while B is being mixed
        {InvenFilter::mix, 1, 2, true, true},
        {InvenFilter::mix, -1, 1, true, false},
        {InvenFilter::special, 1, 1, true, false},
        {InvenFilter::special, 1, 2, true, false},
        {InvenFilter::onlysupport, 1, 1, false, false},
        {InvenFilter::onlysupport, 1, 2, true, false},
        {InvenFilter::special, 1, 3, false, false},  // empty: the empty frame, no icon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " entry " + std::to_string(c.entry));
        pd.selectgrade = c.grade;
        // The same cells are redrawn for each case, so a draw must also undo the previous one:
        // entry 1 is hidden by the first case and has to come back in the third.
        screen.DrawAll(r, c.mode);
        eng::Object* cell = Cell(c.entry);
        const int n = inv.inventory[static_cast<size_t>(c.entry)].itemnum;
        EXPECT_EQ(Sprite(cell), c.shown ? "frame" + std::to_string(n / 1000 + 1) : "frame0");
        EXPECT_EQ(Sprite(cell->findChild("아이템이미지")), c.shown ? "icon" + std::to_string(n) : kNoItemIcon);
        EXPECT_EQ(cell->findChild("레벨")->get<eng::Text>()->text,
                  c.shown ? std::to_string(inv.inventory[static_cast<size_t>(c.entry)].itemlevel) : "");
        EXPECT_EQ(cell->findChild("사용중이미지")->activeSelf(), c.shown && c.entry == 1);
        // Entry 2 stays in the mix throughout, but its marker is expected in mix mode only. For
        // onlysupport the marker is left unchecked.
        if (c.mode != InvenFilter::onlysupport) {
            EXPECT_EQ(cell->findChild("선택중이미지")->activeSelf(), c.chosen);
        }
    }
}

TEST_F(ItemDrawing, TheMixViewShowsInputsAndAnEmptyInputShowsTheEmptyFrame) {
    eng::Object* view = gametest::MakePath(all, "메뉴모음 / 장비관리 / 아이템선택 / 조합창");
    for (const char* name : {"조합1", "조합2", "조합3"}) {
        eng::Object* in = view->createChild(name);
        in->add<eng::Image>();
        in->createChild("아이템이미지")->add<eng::Image>();
    }
    eng::Object* g1 = gametest::MakePath(view, "조합결과 / 게이지1");
    g1->add<eng::Image>();
    gametest::MakePath(view, "조합결과 / 등급1 / 등급text")->add<eng::Text>();
    inv.inventory[5].itemnum = 2201;
    mix.mix = {emptyslot, 5, emptyslot};
    // The inputs are looked up by path from the root, so the names built above must match. The
    // call also writes mixscore into the mix record, besides drawing the gauge and the grade text.
    ItemScreen::ChangeMixImg(all, r);
    EXPECT_EQ(Sprite(view->findChild("조합1")), "frame0");
    EXPECT_EQ(Sprite(view->find("조합1 / 아이템이미지")), kNoItemIcon);
    EXPECT_EQ(Sprite(view->findChild("조합2")), "frame3");
    EXPECT_EQ(Sprite(view->find("조합2 / 아이템이미지")), "icon2201");
    EXPECT_EQ(mix.mixscore, 15);
    EXPECT_FLOAT_EQ(g1->get<eng::Image>()->fillAmount, 1 - 12.f / 21);
    EXPECT_EQ(view->find("조합결과 / 등급1 / 등급text")->get<eng::Text>()->text, "C");
}

TEST_F(ItemDrawing, SlotButtonsShowTheFittedItemAndTakeTheirShotInterval) {
    PlonData& t = pd.tank[2];
    t.attime = 0.5f;
    items.itemdata[100].speed = 1;
    eng::Object* seq = all->createChild("seq1");
    seq->add<eng::Image>();
    seq->createChild("장착이미지")->add<eng::Image>();
    eng::Object* ieq = all->createChild("ieq1");
    ieq->add<eng::Image>();
    ieq->createChild("장착이미지")->add<eng::Image>();
    t.eqdata[12].eqslot = seq;
    t.eqdata[21].eqslot = ieq;
    inv.inventory[4].itemnum = 100;
    // eqnum is an inventory entry number: slot 12 points to entry 4, and that entry's item 100
    // supplies the frame and the icon. Slot 21 gets no item.
    t.eqdata[12].eqnum = 4;
    ItemScreen::SlotPictures(t, r);
    EXPECT_EQ(Sprite(seq), "frame1");
    EXPECT_EQ(Sprite(seq->findChild("장착이미지")), "icon100");
    EXPECT_FLOAT_EQ(t.eqdata[12].attime, 0.5f);
    EXPECT_EQ(Sprite(ieq), "frame0");
    EXPECT_EQ(Sprite(ieq->findChild("장착이미지")), kNoItemIcon);
    // An empty slot must not inherit the tank's 0.5, or it would be timed like a fitted weapon.
    EXPECT_FLOAT_EQ(t.eqdata[21].attime, kNeverFires);
}

}  // namespace
