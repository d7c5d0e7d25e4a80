// The inventory grid: 899 cells built from a cell like the shipped one, 200 usable entries
// full of items. Timed: a redraw of every cell for the mix filter (the drawing each sort
// ends with), and the whole re-sort with its redraw that every pick, sale and tab switch runs.
#include <benchmark/benchmark.h>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "progression/item_screens.h"

namespace {

using namespace game;

struct Grid {
    eng::Scene scene{"inventory_bench"};
    ItemTables items;
    InventoryState inv;
    PlayerData pd;
    MixState mix;
    ItemScreen screen;
    ItemRecords r{inv, pd, items, mix, 200};

    Grid() {
        eng::Object* all = scene.createRoot("전체오브젝트");
        eng::Object* cell = all->createChild("프리팹모음")->createChild("인벤토리박스");
        cell->add<eng::Image>();
        cell->createChild("아이템이미지")->add<eng::Image>();
        cell->createChild("레벨")->add<eng::Text>();
        cell->createChild("사용중이미지")->add<eng::Image>();
        cell->createChild("선택중이미지")->add<eng::Image>();
        all->createChild("메뉴모음")->createChild("인벤토리")->createChild("내부창")->createChild("슬라이드")->add<eng::RectTransform>();
        items.itemdata.assign(kItemTableSize, ItemData{});
        for (int n = 0; n < kItemTableSize; ++n) items.itemdata[static_cast<size_t>(n)].itemimg = "icon" + std::to_string(n);
        for (size_t g = 0; g < 5; ++g) items.itemgradeimg[g] = "frame" + std::to_string(g);
        inv.InitInventory(all);
        screen.BindCells(inv.inventory);
        screen.InvenRenew(all, 200);
        // Mixed grades and kinds, some fitted, so every branch of the drawing runs.
        for (int i = 1; i <= 200; ++i) {
            InvenTory& e = inv.inventory[static_cast<size_t>(i)];
            e.itemnum = (i % 4) * 1000 + (i % 2 ? 100 + i % 5 : 200 + i % 8);
            e.itemlevel = i % 3;
        }
        pd.selecteqtype = InvenFilter::mix;
        pd.selectgrade = 1;
        mix.mix = {3, 7, emptyslot};
    }
};

void BM_InventoryRedraw(benchmark::State& state) {
    Grid g;
    for (auto _ : state) {
        g.screen.DrawAll(g.r, InvenFilter::mix);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InventoryRedraw)->Unit(benchmark::kMicrosecond);

void BM_InventorySortAndRedraw(benchmark::State& state) {
    Grid g;
    int mode = 0;
    for (auto _ : state) {
        // Alternate two filters so every pass really reorders.
        g.pd.selectgrade = (mode++ % 2) ? 1 : 2;
        InvenSort(g.r, InvenFilter::mix);
        g.screen.DrawAll(g.r, InvenFilter::mix);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InventorySortAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
