/*
 * Builds the inventory entries with their grid cells, ties tank equipment slots to scene buttons,
 * and finds room for new items. InitInventory has to run first, because the other inventory
 * methods work on the vector it sizes. AddItem picks an index and InputInvToItem fills that entry.
 * Index 0 stays out of the searches, so AddItem can return 0 for "nothing stored".
 */
#include "core/inventory.h"

#include <algorithm>

#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace game {

// The cell pointer stays behind because it belongs to the index; copying it would leave two
// entries sharing one cell.
void InvenTory::SetItem(const InvenTory& other) {
    itemimg = other.itemimg;
    itemnum = other.itemnum;
    itemlevel = other.itemlevel;
    sortingnum = other.sortingnum;
    iseq = other.iseq;
    eqlink = other.eqlink;
}

void InvNum::load(const eng::Fields& f, eng::SceneLoadContext&) { invnum = f.integer("invnum", invnum); }

bool InventoryState::InitInventory(eng::Object* Allobj, std::string* error) {
    // Runs before the scene checks, so indexes stay valid even when the call fails. A repeated
    // call drops the stored items.
    inventory.assign(kInventoryEntries, InvenTory{});
    eng::Object* cell = Allobj ? Allobj->find(kInventoryCellTemplate) : nullptr;
    eng::Object* grid = Allobj ? Allobj->find(kInventoryGrid) : nullptr;
    if (!cell || !grid) {
        if (error) {
            const std::string missing = !Allobj ? "전체오브젝트"
                                        : !cell ? std::string("전체오브젝트 / ") + kInventoryCellTemplate
                                                : std::string("전체오브젝트 / ") + kInventoryGrid;
            *error = "inventory: no object " + missing + "; the entries have no cells";
        }
        return false;
    }
    for (int k = 1; k < kInventoryEntries; ++k) {
        const int i = k - 1;
        InvenTory& e = inventory[static_cast<size_t>(k)];
        e.invenslot = cell->cloneInto(grid);
        e.invenslot->setName(kInventoryCellName + std::to_string(i));
        e.invenslot->setLocalScale({1, 1, 1});
        // Entry 6 has i = 5: column 1, row 1, so x = 150 - 300 = -150 and y = -150.
        e.invenslot->setLocalPosition({static_cast<float>(i % kInventoryColumns) * kInventoryCell - 300,
                                       -static_cast<float>(i / kInventoryColumns) * kInventoryCell, 0});
    }
    // The last i is 898, in row 898 / 4 = 224; one more cell height makes 225 rows, 33750 high.
    if (auto* rt = grid->get<eng::RectTransform>())
        rt->sizeDelta = {600, static_cast<float>((kInventoryEntries - 2) / kInventoryColumns) * kInventoryCell +
                                  kInventoryCell};
    return true;
}

void InventoryState::EqSlotSet(PlayerData& playerdata, eng::Object* Allobj) {
    struct Group {
        int first;
        const char* folder;
        const char* prefix;
    };
    static constexpr Group kGroups[] = {
        {kMainWeaponSlot0, "포탑 / 주무기", "meq"},
        {kSpecialWeaponSlot0, "포탑 / 특수무기", "seq"},
        {kSupportSlot0, "포탑 / 보조장비", "ieq"},
    };
    for (PlonData& t : playerdata.tank) {
        if (t.modelname == kPlaceholderModel || t.modelname.empty()) continue;
        eng::Object* model = t.ManagementModel(Allobj);
        if (!model) {
            eng::logWarn("tank kind %d: no model \"%s\" on the tank-management screen; its slots stay unbound",
                         t.plonnum, t.modelname.c_str());
            continue;
        }
        for (const Group& g : kGroups) {
            eng::Object* folder = model->find(g.folder);
            for (int n = 1; n <= 6; ++n) {
                eng::Object* button = folder ? folder->findChild(g.prefix + std::to_string(n)) : nullptr;
                if (!button)
                    eng::logWarn("tank \"%s\": no slot button %s / %s%d", t.modelname.c_str(), g.folder,
                                 g.prefix, n);
                // Button numbers start at 1, so "ieq3" goes to kSupportSlot0 + 2. A missing button
                // stores null over an earlier binding, whereas a missing model leaves its bindings
                // untouched.
                t.eqdata[static_cast<size_t>(g.first + n - 1)].eqslot = button;
            }
        }
    }
}

// Three expansions give 100 cells; the eighth reaches 200 and further ones add nothing.
int InventoryCapacity(int invenadd) { return std::min(40 + 20 * invenadd, 200); }

int InventoryState::AddItem(int n, int capacity, const ItemTables& items) {
    // The kind is the last three digits: 1203 gives 203 and passes, 2045 gives 45 and is turned
    // away.
    if (n % 1000 < 100) return 0;
    // With no entries built this is -1 at most, so the loop is skipped.
    const int last = std::min(capacity, static_cast<int>(inventory.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        if (inventory[static_cast<size_t>(i)].itemnum != 0) continue;
        InputInvToItem(i, n, items);
        return i;
    }
    return 0;
}

void InventoryState::InputInvToItem(int i, int n, const ItemTables& items) {
    InvenTory* e = Entry(i);
    if (!e) return;
    e->itemnum = n;
    e->iseq = 0;
    e->eqlink = 0;  // a new item is fitted nowhere, whatever the entry held before
    e->itemlevel = 0;
    e->sortingnum = 0;
    e->Setimg(items.ItemAt(n).itemimg);
    // Entries made without cells still take the item; only the picture is skipped.
    if (e->invenslot)
        if (eng::Object* picture = e->invenslot->findChild("아이템이미지")) picture->setActive(true);
}

// Uses the same limits as AddItem, so a positive count means a storable item will find room.
int InventoryState::GetImptyInvCount(int capacity) const {
    const int last = std::min(capacity, static_cast<int>(inventory.size()) - 1);
    int free = 0;
    for (int i = 1; i <= last; ++i)
        if (inventory[static_cast<size_t>(i)].itemnum == 0) ++free;
    return free;
}

// The pointer aims into the vector and goes stale once InitInventory refills it.
InvenTory* InventoryState::Entry(int index) {
    if (index < 0 || static_cast<size_t>(index) >= inventory.size()) return nullptr;
    return &inventory[static_cast<size_t>(index)];
}

const InvenTory* InventoryState::Entry(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= inventory.size()) return nullptr;
    return &inventory[static_cast<size_t>(index)];
}

}  // namespace game
