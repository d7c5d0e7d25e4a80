#pragma once
// The rules of the inventory, mixing and fitting over the records alone: what a sort, a sale,
// a pick, a mix and a fitting do to the inventory entries, the tank slots, the mix inputs and
// the menus' selections. Nothing here touches the scene; the screens
// (progression/item_screens.cpp) draw from what these leave behind.
//
// Every index that comes from a record (a selection, a mix input, a slot's eqnum, a fitting
// link) is checked before it is followed: a stale or broken one is refused, never written
// through.
#include <array>
#include <vector>

#include "core/constants.h"

namespace game {

struct InvenTory;
struct InventoryState;
struct ItemTables;
struct PlayerData;
struct PlonData;
struct EqSlotData;

// Filter modes of the inventory (selecteqtype).
struct InvenFilter {
    static constexpr int mix = 1;       // mix inputs and main-weapon slots
    static constexpr int special = 2;   // special-weapon slots: special and support items
    static constexpr int support = 3;   // support slots: special and support items
    static constexpr int onlyspecial = 22;
    static constexpr int onlysupport = 33;
    static constexpr int all = 4;
};

inline constexpr int kMixInputs = 3;
inline constexpr float kNeverFires = 999999;  // attime of a slot whose item does not shoot

// The mix inputs and the gauge of the mix tab. The inputs hold inventory indexes; emptyslot
// is an empty input, which is also how they start, so a mix confirmed before the tab was
// ever opened finds nothing to mix.
struct MixState {
    std::array<int, kMixInputs> mix{emptyslot, emptyslot, emptyslot};
    int mixscore = 0;
    float mixper = 0;
    void Clear() { mix.fill(emptyslot); }
};

// Everything an item operation reads and writes.
struct ItemRecords {
    InventoryState& inv;
    PlayerData& playerdata;
    const ItemTables& items;
    MixState& mix;
    int capacity;  // usable entries 1..capacity
};

// --- the entries --------------------------------------------------------------------------------

// The entry at i when it is a usable one (1..capacity), else nullptr.
InvenTory* UsableEntry(ItemRecords& r, int i);
// An item that may go into the inventory, a mix or a slot: a special weapon or support item.
bool IsGear(int itemnum);
// Empties entry i without pay (DelItem with an index). A fitted entry is kept: false.
bool DelItem(std::vector<InvenTory>& inventory, const ItemTables& items, int i);

// --- sorting ------------------------------------------------------------------------------------

// The sort key of one entry for a filter mode: items that the mode shows first (by level, then
// grade, then lower kind), then the others by kind, empty entries (0) last.
int SortKey(const InvenTory& e, int mode, int selectgrade);
void SetSrotingnum(std::vector<InvenTory>& inventory, int mode, int selectgrade);
int GetSrotingnum(const std::vector<InvenTory>& inventory, int i);
// Points the slot that a fitting link names (tank kind × 100 + slot index) at inventory index
// `index`. A link of 0 (not fitted) or one naming no tank or slot of the roster writes nothing:
// false.
bool ChangePlonEq(PlayerData& playerdata, int link, int index);
// Orders entries 1..898 by key, highest first, equal keys keeping their order (entry 899 stays
// put). The fitting links, the mix inputs and the selection follow their items.
void InvenSort(ItemRecords& r, int mode);

// --- selling ------------------------------------------------------------------------------------

struct SaleResult {
    bool sold = false;
    int price = 0;  // cores paid
};
// Sells the selection for the price its popup shows (ItemSalePrice with the entry's level).
// Refused, with nothing paid: no selection, a selected entry outside the usable cells, empty,
// holding another item than selectitem, or fitted.
SaleResult SellSelected(ItemRecords& r);

// --- picking and mixing -------------------------------------------------------------------------

// The grade of the first mix input that holds an item, or −1 (ReturnMixGrade without its sort).
int MixGradeOf(ItemRecords& r);

struct PickResult {
    bool mixchanged = false;  // an input was added or removed: re-sort and redraw the mix view
    bool mixtab = false;      // the pick happened on the mix tab
    bool stopped = false;     // the mix tab kept the pick: no label or window refresh follows
};
// A cell picked (ItemSlotPick, emptyslot to clear): the selection, and on the mix tab the
// toggling of the inputs. An item of the wrong grade, of grade S, fitted, or no gear changes
// no input.
PickResult PickItem(ItemRecords& r, int i);

enum class MixOutcome {
    NotMixTab,      // the confirm came from the item-upgrade popup: no mix
    MissingInputs,  // fewer than three inputs set
    BadInputs,      // an input is gone, empty, fitted, S, of another grade or picked twice
    TooFewCores,
    Mixed,
};
struct MixResult {
    MixOutcome outcome = MixOutcome::MissingInputs;
    int item = 0;   // the item made
    int index = 0;  // where it went
    int cost = 0;
};
// Cores a mix of inputs of grade g costs: (g + 1)² × 50.
int MixCost(int grade);
// Mixes the three inputs: every input is checked again first, and only then are the cores
// paid, the inputs cleared and the item of input `pick` (0..2) one grade up added. The inputs
// are emptied after a mix.
MixResult MixItem(ItemRecords& r, int pick);

struct MixGauge {
    int score = 0;
    float per = 0;
    const char* from = "C";
    const char* to = "B";
};
// The gauge of the current inputs: grade points (C 1, B 8, A 15, S 22) plus levels.
MixGauge MixGaugeOf(ItemRecords& r);

// --- equipment slots ----------------------------------------------------------------------------

// Index into eqdata of slot n of a kind (1 main 6..11, 2 special 12..17, 3 support 21..26);
// 0 for any other kind.
int EqSlotIndex(int kind, int n);
// Entry `inv` may go into slot s of tank k: it is not fitted anywhere and the slot does not
// already hold it.
bool CheckCanEq(const std::vector<InvenTory>& inventory, const PlayerData& playerdata, int inv, int s, int k);

enum class FitOutcome {
    NoSlot,      // no slot chosen, or no such tank or slot
    NoItem,      // the selection is an empty cell or no usable entry
    SameKind,    // the tank already carries this kind in another gear slot
    TakenOut,
    Fitted,
    FittedElsewhere,
};
// The fit button (SelectItemEq) for tank selecteqplon: takes the selection out of the chosen
// slot when the slot holds it, else fits it there, freeing what the slot held.
FitOutcome SelectItemEq(ItemRecords& r);
// Damage and speed of a slot from the item it holds (item value plus its per-level steps).
void SetSlotStats(EqSlotData& slot, const InvenTory& entry, const ItemTables& items);
// After a load: every fitted slot's damage and speed from its item again.
void RebuildFittedSlots(PlayerData& playerdata, const std::vector<InvenTory>& inventory, const ItemTables& items);
// The seconds between shots of slot s of a tank: the tank's interval when the slot's item
// shoots (speed above 0), else kNeverFires (an empty slot included).
float SlotAttackTime(const PlonData& tank, const EqSlotData& slot, const std::vector<InvenTory>& inventory,
                     const ItemTables& items);

}  // namespace game
