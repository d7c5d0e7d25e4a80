#pragma once
// Inventory entries (900, entry 0 unused) with their cells in the inventory grid, and the
// binding of every playable tank's equipment slots to their buttons.
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace eng {
class Object;
}

namespace game {

struct ItemTables;
struct PlayerData;

inline constexpr int kInventoryEntries = 900;  // indexes 1..899 hold entries
inline constexpr int kInventoryColumns = 4;
inline constexpr float kInventoryCell = 150;
inline constexpr const char* kInventoryCellTemplate = "프리팹모음 / 인벤토리박스";
inline constexpr const char* kInventoryGrid = "메뉴모음 / 인벤토리 / 내부창 / 슬라이드";
inline constexpr const char* kInventoryCellName = "인벤토리";  // + (index − 1)

// Usable cells 1..C: 40, and 20 more per expansion bought (g_invenadd), at most 200.
int InventoryCapacity(int invenadd);

struct InvenTory {
    eng::Object* invenslot = nullptr;  // the entry's cell
    std::string itemimg;
    int itemnum = 0;  // item number; 0 = empty
    int itemlevel = 0;
    int sortingnum = 0;
    int iseq = 0;
    int eqlink = 0;   // tank kind × 100 + equipment-slot index; 0 = not fitted

    // Takes every value of the other entry except the cell.
    void SetItem(const InvenTory& other);
    void Setimg(const std::string& sprite) { itemimg = sprite; }
};

// Scene component carrying a number set in the scene.
class InvNum : public eng::Component<InvNum> {
public:
    static constexpr const char* kType = "InvNum";
    int invnum = 0;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

// The controller's inventory (CoreSystem inherits it: the field keeps its name inventory).
struct InventoryState {
    std::vector<InvenTory> inventory;

    // Makes the 900 entries and a cell for each of 1..899, cloned from Allobj / "프리팹모음" /
    // "인벤토리박스" into Allobj / "메뉴모음" / "인벤토리" / "내부창" / "슬라이드" (4 columns
    // of 150). Without the template or the grid the entries are made without cells and the
    // answer is false with a message naming the missing object. The caller then sizes the
    // grid to the capacity (InvenRenew).
    bool InitInventory(eng::Object* Allobj, std::string* error = nullptr);
    // Binds eqslot of slots 6..17 and 21..26 of every kind with a model to the buttons
    // "meq1".."meq6", "seq1".."seq6", "ieq1".."ieq6" of its model on the tank-management
    // screen. A missing model or button leaves the slot unbound (logged).
    void EqSlotSet(PlayerData& playerdata, eng::Object* Allobj);

    // Stores item number n in the first empty entry among the usable cells 1..capacity and
    // answers its index; 0 when nothing was stored: n is no special weapon or support item
    // (n mod 1000 below 100), or every usable cell is full and the item is lost. The re-sort
    // for the current filter belongs to the inventory screen, which sorts whenever it shows.
    int AddItem(int n, int capacity, const ItemTables& items);
    // Entry i becomes a fresh item n (level 0, not counted as fitting, fitted nowhere) with
    // its icon, and its cell's picture switches on.
    void InputInvToItem(int i, int n, const ItemTables& items);
    // Empty entries among the usable cells 1..capacity.
    int GetImptyInvCount(int capacity) const;

    // The entry at an inventory index, or nullptr outside 0..899.
    InvenTory* Entry(int index);
    const InvenTory* Entry(int index) const;
};

}  // namespace game
