#pragma once
// The drawing side of the items: the shared inventory grid and its cells, the item panels of
// the equipment and fitting screens, the mix view and the mix-result popup, and a tank's slot
// buttons on the tank-management screen. It draws from the records (item_ops.h) and changes
// none of them except the slots' shot intervals.
#include <functional>
#include <string>
#include <vector>

#include "progression/item_ops.h"

namespace eng {
class Image;
class Object;
class Text;
}  // namespace eng

namespace game {

inline constexpr const char* kSharedInventory = "메뉴모음 / 인벤토리";
inline constexpr const char* kEquipmentScreen = "메뉴모음 / 장비관리";
inline constexpr const char* kEquipmentPicker = "메뉴모음 / 장비관리 / 아이템선택";
inline constexpr const char* kFittingPanel = "메뉴모음 / 탱크관리 / 장착창";
inline constexpr const char* kFittingPicker = "메뉴모음 / 탱크관리 / 장착창 / 장착내부창 / 아이템선택";
inline constexpr const char* kMixView = "메뉴모음 / 장비관리 / 아이템선택 / 조합창";
// What an empty cell, input or slot shows instead of an item's icon.
inline constexpr const char* kNoItemIcon = "Imagekr/아군유닛/탱크/투명";

// Texts through the language packs: general (N) and item (I).
using Translate = std::function<std::string(const std::string&)>;

// The grade letter of an item number ("S", "A", "B", "C" for 3000s .. 0..999; none above).
const char* GradeLetter(int itemnum);
// The grade frame sprite of an item number; the empty frame for no item.
std::string GradeFrameOf(const ItemTables& items, int itemnum);

// The item screens' part of the controller: the mix inputs and the grid as drawn.
class ItemScreen {
public:
    MixState mixstate;  // the three mix inputs (mix), mixscore and mixper

    // The parts of one cell, found once so a redraw of the whole grid looks nothing up.
    struct Cell {
        eng::Object* cell = nullptr;
        eng::Image* frame = nullptr;
        eng::Image* icon = nullptr;
        eng::Object* iconobj = nullptr;
        eng::Text* level = nullptr;
        eng::Object* fitted = nullptr;
        eng::Object* chosen = nullptr;
    };

    // Finds the cells' parts (after the inventory is built).
    void BindCells(const std::vector<InvenTory>& inventory);
    // Sizes the grid "슬라이드" to the capacity (600 × (capacity / 4) × 150) and shows exactly
    // the cells of entries 1..capacity.
    void InvenRenew(eng::Object* Allobj, int capacity);
    // Cells shown now: entries 1..this.
    int ShownCells() const { return shown_; }
    // Draws cell i for filter mode `mode`.
    void InputBoxToInv(ItemRecords& r, int i, int mode);
    // Draws every cell.
    void DrawAll(ItemRecords& r, int mode);
    // Lays the shared inventory panel (and its "내부창") over a screen's placeholder and shows it.
    static void InventoryResize(eng::Object* Allobj, eng::Object* placeholder);
    // Both item panels from the selection.
    static void ItemWindowRenew(eng::Object* Allobj, ItemRecords& r, const Translate& N, const Translate& I);
    // One item panel (holding "아이템선택창" and "아이템이름창") for item number n.
    static void FillItemPanel(eng::Object* panel, const ItemTables& items, int n, const Translate& N,
                              const Translate& I);
    // The three inputs, their frames and the gauge; writes mixscore and mixper.
    static void ChangeMixImg(eng::Object* Allobj, ItemRecords& r);
    // The result popup's picture of item n.
    static void ShowMixResult(eng::Object* payconfobj, const ItemTables& items, int n);
    // Tank k's slot buttons 10..29: icon and grade frame of the fitted item, and each slot's
    // shot interval.
    static void SlotPictures(PlonData& tank, ItemRecords& r);

private:
    std::vector<Cell> cells_;  // index = inventory entry
    int shown_ = -1;           // -1: never sized
};

}  // namespace game
