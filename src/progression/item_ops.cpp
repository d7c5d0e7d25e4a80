/*
 * Holds the rules for sorting, selling, mixing and fitting items, working on the records passed in
 * and drawing nothing. Items are referred to by their index in the inventory, from the selection,
 * the mix inputs and the tanks' slots, so a sort has to carry these references along. A fitted
 * item is linked both ways: its eqlink names tank and slot, and the slot's eqnum names the entry.
 * Fitting writes both sides, and selling and mixing refuse entries that are still linked.
 */
#include "progression/item_ops.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/log.h"

namespace game {

namespace {

constexpr int kSortedLast = kInventoryEntries - 2;  // entries 1..898 take part in a sort

// The hundreds digit is the category and the thousands are the grade: 2150 is category 1 of grade
// 2.
int CategoryOf(int itemnum) { return itemnum % 1000 / 100; }  // 1 special, 2 support, 0 main or none

bool IsMixInput(const MixState& m, int i) { return std::find(m.mix.begin(), m.mix.end(), i) != m.mix.end(); }

// The entry that a slot's eqnum points at, when it is an entry at all (emptyslot reads as
// entry 888, which stays empty).
const InvenTory* SlotEntry(const std::vector<InvenTory>& inventory, const EqSlotData& slot) {
    if (slot.eqnum < 1 || static_cast<size_t>(slot.eqnum) >= inventory.size()) return nullptr;
    return &inventory[static_cast<size_t>(slot.eqnum)];
}

int SlotItem(const std::vector<InvenTory>& inventory, const EqSlotData& slot) {
    const InvenTory* e = SlotEntry(inventory, slot);
    return e ? e->itemnum : 0;
}

}  // namespace

// Accepts 1 to the current capacity, which can be less than the vector holds; entry 0 is never a
// cell. The pointer leads into the vector and sees a different item after a sort.
InvenTory* UsableEntry(ItemRecords& r, int i) {
    if (i < 1 || i > r.capacity || static_cast<size_t>(i) >= r.inv.inventory.size()) return nullptr;
    return &r.inv.inventory[static_cast<size_t>(i)];
}

bool IsGear(int itemnum) {
    const int c = itemnum > 0 ? CategoryOf(itemnum) : 0;
    return c == 1 || c == 2;
}

bool DelItem(std::vector<InvenTory>& inventory, const ItemTables& items, int i) {
    if (i < 1 || static_cast<size_t>(i) >= inventory.size()) return false;
    InvenTory& e = inventory[static_cast<size_t>(i)];
    // A fitted entry is kept, or the tank's slot would go on pointing at a blank cell.
    if (e.eqlink != 0) return false;
    e.itemnum = 0;
    e.itemlevel = 0;
    e.sortingnum = 0;
    e.iseq = 0;
    e.Setimg(items.ItemAt(0).itemimg);
    return true;
}

// --- sorting ------------------------------------------------------------------------------------

int SortKey(const InvenTory& e, int mode, int selectgrade) {
    const int n = e.itemnum;
    const int k = n % 1000;
    // Empty cells get the lowest key and so gather at the end.
    if (n <= 0 || k == 0) return 0;
    const int c = CategoryOf(n);
    const int g = n / 1000;
    // Level outweighs grade, and grade outweighs the number: one level adds 10000, one grade 1000.
    const int base = g * 1000 + e.itemlevel * 10000;
    // The extra million puts items that match the filter ahead of the rest, which keep only 999 -
    // k.
    const int fit = base + 1000000;
    const bool gear = c == 1 || c == 2;
    int key = 0;
    switch (mode) {
        case InvenFilter::mix: key = gear && (g == selectgrade || selectgrade == -1) ? fit : 0; break;
        case InvenFilter::special:
        case InvenFilter::support: key = gear ? fit : 0; break;
        case InvenFilter::onlyspecial: key = c == 1 ? fit : 0; break;
        case InvenFilter::onlysupport: key = c == 2 ? fit : 0; break;
        // Groups are a million apart, so special gear leads, then support, then category 3. This
        // order holds while levels stay below 100.
        case InvenFilter::all: key = base + (c == 3 ? 1000000 : c == 2 ? 2000000 : c == 1 ? 3000000 : 0); break;
        default: break;
    }
    // Lower numbers come first among equals. Item 1205 at level 3 under the special filter: 1000 +
    // 30000 + 1000000 + 999 - 205 = 1031794.
    return key + 999 - k;
}

void SetSrotingnum(std::vector<InvenTory>& inventory, int mode, int selectgrade) {
    for (size_t i = 1; i < inventory.size(); ++i) inventory[i].sortingnum = SortKey(inventory[i], mode, selectgrade);
}

int GetSrotingnum(const std::vector<InvenTory>& inventory, int i) {
    if (i < 0 || static_cast<size_t>(i) >= inventory.size()) return 0;
    return inventory[static_cast<size_t>(i)].sortingnum;
}

// Points a tank's slot at the entry's new index. The link is tank * 100 + slot, so 312 is slot 12
// of tank 3; 0 means not fitted.
bool ChangePlonEq(PlayerData& playerdata, int link, int index) {
    if (link == 0) return false;
    PlonData* t = link > 0 ? TankOf(playerdata, link / 100) : nullptr;
    const int s = link % 100;
    if (!t || s < 0 || s >= kEqSlots) {
        eng::logWarn("inventory: fitting link %d names no tank slot; entry %d keeps it unfollowed", link, index);
        return false;
    }
    t->eqdata[static_cast<size_t>(s)].eqnum = index;
    return true;
}

void InvenSort(ItemRecords& r, int mode) {
    std::vector<InvenTory>& inv = r.inv.inventory;
    // The sort always touches entries 1 to 898, so a shorter inventory is left as it is.
    if (inv.size() <= static_cast<size_t>(kSortedLast)) return;
    SetSrotingnum(inv, mode, r.playerdata.selectgrade);
    // A stable sort, highest key first, is what the pairwise passes that swap only on a
    // strictly smaller key produce; `from` says which old entry each position now takes.
    std::vector<int> from(kSortedLast);
    std::iota(from.begin(), from.end(), 1);
    std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
        return inv[static_cast<size_t>(a)].sortingnum > inv[static_cast<size_t>(b)].sortingnum;
    });
    // The reverse of `from`: old index to new index. For three entries with keys 5, 9, 9, `from`
    // is 2, 3, 1, so old entry 1 goes to position 3.
    std::vector<int> to(static_cast<size_t>(kSortedLast) + 1, 0);
    std::vector<InvenTory> moved(from.size());
    for (size_t p = 0; p < from.size(); ++p) {
        // Entries pass through a second vector, because writing them in place would overwrite some
        // that have not moved yet.
        moved[p] = std::move(inv[static_cast<size_t>(from[p])]);
        to[static_cast<size_t>(from[p])] = static_cast<int>(p) + 1;
    }
    for (size_t p = 0; p < moved.size(); ++p) {
        InvenTory& e = inv[p + 1];
        eng::Object* cell = e.invenslot;  // the cells stay where they are
        e = std::move(moved[p]);
        e.invenslot = cell;
        // Keeps the two-way link intact: the slot learns the index the item has now.
        if (e.eqlink != 0) ChangePlonEq(r.playerdata, e.eqlink, static_cast<int>(p) + 1);
    }
    // Each reference moves once, with its item.
    auto follow = [&](int& i) {
        // Looks up the old index exactly once; a second pass would move it again. An emptyslot
        // value also goes through the map and comes out as 888 as long as no item lies beyond that
        // entry, since empties keep their order.
        if (i >= 1 && i <= kSortedLast) i = to[static_cast<size_t>(i)];
    };
    for (int& m : r.mix.mix) follow(m);
    follow(r.playerdata.selectinv);
}

// --- selling ------------------------------------------------------------------------------------

SaleResult SellSelected(ItemRecords& r) {
    PlayerData& pd = r.playerdata;
    if (pd.selectitem == 0) return {};
    InvenTory* e = UsableEntry(r, pd.selectinv);
    // The selection may be stale: only the item it names, still in its cell and not fitted, sells.
    if (!e || e->itemnum == 0 || e->itemnum != pd.selectitem || e->eqlink != 0) return {};
    // The price is taken before DelItem, which clears the number and level it depends on.
    const int price = ItemSalePrice(e->itemnum, e->itemlevel);
    if (!DelItem(r.inv.inventory, r.items, pd.selectinv)) return {};
    pd.Addcash(price);
    return {true, price};
}

// --- picking and mixing -------------------------------------------------------------------------

int MixGradeOf(ItemRecords& r) {
    // The first input that still holds an item decides the grade: 2150 gives 2. With none, -1
    // stands for any grade.
    for (int i : r.mix.mix) {
        const InvenTory* e = UsableEntry(r, i);
        if (e && e->itemnum != 0) return e->itemnum / 1000;
    }
    return -1;
}

PickResult PickItem(ItemRecords& r, int i) {
    PlayerData& pd = r.playerdata;
    const InvenTory* e = UsableEntry(r, i);
    // A cell outside the usable ones (or emptyslot) clears the selection.
    pd.selectinv = e ? i : emptyslot;
    pd.selectitem = e ? e->itemnum : 0;
    PickResult out;
    const int n = pd.selectitem;
    switch (pd.selecteqtype) {
        case InvenFilter::mix: {
            out.mixtab = true;
            out.stopped = true;
            // Only unfitted gear below grade 3 can be an input. IsGear rejects 0, so `e` is not
            // null once the test reaches eqlink.
            if (!IsGear(n) || n >= 3000 || e->eqlink != 0) return out;
            auto& inputs = r.mix.mix;
            if (auto at = std::find(inputs.begin(), inputs.end(), i); at != inputs.end()) {
                *at = emptyslot;
                // Picking an input again takes it out. The grade is worked out anew, since
                // removing the last one opens the mix to any grade.
                pd.selectgrade = MixGradeOf(r);
                out.mixchanged = true;
                return out;
            }
            pd.selectgrade = MixGradeOf(r);
            auto free = std::find(inputs.begin(), inputs.end(), emptyslot);
            if (free == inputs.end()) {
                out.stopped = false;  // all three set: the pick only selects
                break;
            }
            // All inputs share one grade: after 1105, item 1203 is accepted and 2101 is not. A
            // rejected pick leaves the inputs alone and reports no change.
            if (n / 1000 == pd.selectgrade || pd.selectgrade == -1) {
                *free = i;
                pd.selectgrade = MixGradeOf(r);
                out.mixchanged = true;
            }
            return out;
        }
        case InvenFilter::onlyspecial:
            if (CategoryOf(n) != 1) pd.selectitem = 0;
            break;
        case InvenFilter::onlysupport:
            if (CategoryOf(n) != 2) pd.selectitem = 0;
            break;
        default: break;
    }
    return out;
}

// Grades 0, 1 and 2 cost 50, 200 and 450.
int MixCost(int grade) { return (grade + 1) * (grade + 1) * 50; }

// Turns three inputs of one grade into one item of the next. Every check comes before the first
// change, so any outcome other than Mixed leaves cores, inputs and inventory as they were.
MixResult MixItem(ItemRecords& r, int pick) {
    PlayerData& pd = r.playerdata;
    MixResult out;
    if (pd.selecteqtype != InvenFilter::mix) {
        out.outcome = MixOutcome::NotMixTab;
        return out;
    }
    const auto inputs = r.mix.mix;
    if (IsMixInput(r.mix, emptyslot)) return out;
    // The inputs were checked when picked, but the inventory may have changed since.
    const InvenTory* first = UsableEntry(r, inputs[0]);
    // A first input that is no longer usable gives -1; the loop then stops at that input with
    // BadInputs.
    const int grade = first ? first->itemnum / 1000 : -1;
    for (size_t k = 0; k < inputs.size(); ++k) {
        const InvenTory* e = UsableEntry(r, inputs[k]);
        const bool repeated = std::count(inputs.begin(), inputs.end(), inputs[k]) > 1;
        if (!e || !IsGear(e->itemnum) || e->itemnum >= 3000 || e->eqlink != 0 || e->itemnum / 1000 != grade ||
            repeated) {
            out.outcome = MixOutcome::BadInputs;
            return out;
        }
    }
    out.cost = MixCost(grade);
    if (pd.Getcash() < out.cost) {
        out.outcome = MixOutcome::TooFewCores;
        return out;
    }
    const int chosen = inputs[static_cast<size_t>(std::clamp(pick, 0, kMixInputs - 1))];
    // Read before the inputs are deleted. Inputs 1105, 1203, 1110 with pick 1 give 2203. The clamp
    // keeps a pick outside 0 to 2 on a real input.
    out.item = r.inv.inventory[static_cast<size_t>(chosen)].itemnum + 1000;
    pd.Addcash(-out.cost);
    // The inputs go before the result is added, so their cells are free for it even when the
    // inventory was full.
    for (int i : inputs) DelItem(r.inv.inventory, r.items, i);
    r.mix.Clear();
    out.index = r.inv.AddItem(out.item, r.capacity, r.items);
    out.outcome = MixOutcome::Mixed;
    return out;
}

MixGauge MixGaugeOf(ItemRecords& r) {
    // Points by grade, spaced so that three inputs of one grade at level 0 end a range: 3, 24, 45
    // and 66. Item levels add one point each.
    static constexpr int kPoints[] = {1, 8, 15, 22};
    MixGauge g;
    for (int i : r.mix.mix) {
        const InvenTory* e = UsableEntry(r, i);
        if (!e || e->itemnum == 0) continue;
        const int grade = e->itemnum / 1000;
        if (grade >= 0 && grade < 4) g.score += kPoints[grade];
        g.score += e->itemlevel;
    }
    const int s = g.score;
    // Each range is 21 points wide. Three grade 1 items with seven levels between them score 24 +
    // 7 = 31, a third of the way from B to A.
    if (s < 4) g.per = 0;
    else if (s <= 24) g.per = static_cast<float>(s - 3) / 21;
    else if (s <= 45) g.per = static_cast<float>(s - 24) / 21, g.from = "B", g.to = "A";
    else if (s <= 66) g.per = static_cast<float>(s - 45) / 21, g.from = "A", g.to = "S";
    else g.per = 1, g.from = "A", g.to = "S";
    return g;
}

// --- equipment slots ----------------------------------------------------------------------------

int EqSlotIndex(int kind, int n) {
    switch (kind) {
        case 1: return n + 5;
        case 2: return n + 11;
        case 3: return n + 20;
        default: return 0;
    }
}


// Refuses an entry that is linked to any slot, so one item cannot serve two tanks, and one that
// this slot already points at.
bool CheckCanEq(const std::vector<InvenTory>& inventory, const PlayerData& playerdata, int inv, int s, int k) {
    if (inv < 1 || static_cast<size_t>(inv) >= inventory.size()) return false;
    if (k < 0 || static_cast<size_t>(k) >= playerdata.tank.size() || s < 0 || s >= kEqSlots) return false;
    return inventory[static_cast<size_t>(inv)].eqlink == 0 &&
           playerdata.tank[static_cast<size_t>(k)].eqdata[static_cast<size_t>(s)].eqnum != inv;
}

void SetSlotStats(EqSlotData& slot, const InvenTory& entry, const ItemTables& items) {
    const ItemData& row = items.ItemAt(entry.itemnum);
    // Base plus one step for each item level: damage 10 with updamage 2 at level 3 gives 16.
    slot.damage = row.damage + row.updamage * static_cast<float>(entry.itemlevel);
    slot.speed = row.speed + row.bspeed * static_cast<float>(entry.itemlevel);
}

FitOutcome SelectItemEq(ItemRecords& r) {
    PlayerData& pd = r.playerdata;
    const int T = pd.selecteqplon;
    PlonData* tank = pd.selecteqnum != 0 ? TankOf(pd, T) : nullptr;
    const int s = EqSlotIndex(pd.selecteqtype, pd.selecteqnum);
    if (!tank || s <= 0 || s >= kEqSlots) return FitOutcome::NoSlot;
    EqSlotData& slot = tank->eqdata[static_cast<size_t>(s)];
    InvenTory* sel = UsableEntry(r, pd.selectinv);
    // An empty cell would be linked to the slot as if it were an item.
    if (!sel || sel->itemnum == 0) return FitOutcome::NoItem;
    // One tank never carries the same kind twice in its gear slots.
    for (int g : kGearSlots)
        if (g != s && SlotItem(r.inv.inventory, tank->eqdata[static_cast<size_t>(g)]) % 1000 == sel->itemnum % 1000)
            return FitOutcome::SameKind;
    // Choosing the fitted entry again takes it out, and both sides of the link are cleared
    // together.
    if (slot.eqnum == pd.selectinv) {
        sel->eqlink = 0;
        slot.eqnum = emptyslot;
        return FitOutcome::TakenOut;
    }
    if (!CheckCanEq(r.inv.inventory, pd, pd.selectinv, s, T)) return FitOutcome::FittedElsewhere;
    SetSlotStats(slot, *sel, r.items);
    // The previous item is released before the slot takes the new one; otherwise it would count as
    // fitted and could be neither sold nor mixed.
    if (slot.eqnum >= 1 && static_cast<size_t>(slot.eqnum) < r.inv.inventory.size())
        r.inv.inventory[static_cast<size_t>(slot.eqnum)].eqlink = 0;
    // Tank 3, slot 12 is stored as 312, the form ChangePlonEq and RebuildFittedSlots read back.
    sel->eqlink = T * 100 + s;
    slot.eqnum = pd.selectinv;
    return FitOutcome::Fitted;
}

// Works out the slot stats again from the item table. Only slots whose link agrees on both sides
// are rewritten; others keep the values they have.
void RebuildFittedSlots(PlayerData& playerdata, const std::vector<InvenTory>& inventory, const ItemTables& items) {
    for (size_t k = 0; k < playerdata.tank.size(); ++k) {
        for (int s = 0; s < kEqSlots; ++s) {
            EqSlotData& slot = playerdata.tank[k].eqdata[static_cast<size_t>(s)];
            const InvenTory* e = SlotEntry(inventory, slot);
            if (e && e->itemnum != 0 && e->eqlink == static_cast<int>(k) * 100 + s) SetSlotStats(slot, *e, items);
        }
    }
}

// The tank's own attack time sets the pace; the item only decides whether the slot fires at all. A
// row without positive speed or a tank time that is not finite gives kNeverFires.
float SlotAttackTime(const PlonData& tank, const EqSlotData& slot, const std::vector<InvenTory>& inventory,
                     const ItemTables& items) {
    const int n = SlotItem(inventory, slot);
    if (items.ItemAt(n).speed > 0 && std::isfinite(tank.attime)) return tank.attime;
    return kNeverFires;
}

}  // namespace game
