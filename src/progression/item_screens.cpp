/*
 * Writes sprites, texts, fills and visibility from the item records into the menu objects. The
 * grid is drawn through cells_, so BindCells has to run before InvenRenew or InputBoxToInv can
 * reach a cell. The panels, mix view and popup are instead looked up by path on each call, and a
 * part that isn't found is skipped. The item number decides most of the look: its thousands give
 * the grade, its hundreds digit the category. Besides the scene, ChangeMixImg updates the mix
 * gauge values and SlotPictures the slots' attime.
 */
#include "progression/item_screens.h"

#include <algorithm>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

namespace {

constexpr int kFirstPictureSlot = 10;  // slots 10..29 may have a button

// A null `from` returns nullptr without a warning, so looking below a lookup that already failed
// adds no second log line.
eng::Object* FindOrWarn(eng::Object* from, const std::string& path) {
    eng::Object* o = from ? from->find(path) : nullptr;
    if (!o && from) eng::logWarn("items: no \"%s\" under \"%s\"", path.c_str(), from->name().c_str());
    return o;
}

// A null object, or one without the component, is ignored here and in the two setters below, so
// callers can pass lookup results straight in.
void SetSprite(eng::Object* o, const std::string& sprite) {
    if (auto* img = o ? o->get<eng::Image>() : nullptr) img->setSprite(sprite);
}
void SetText(eng::Object* o, const std::string& text) {
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->text = text;
}
void SetFill(eng::Object* o, float amount) {
    if (auto* img = o ? o->get<eng::Image>() : nullptr) img->fillAmount = amount;
}

// Returns 0, meaning no item, for index 0, a negative index or one past the end, so a stale slot
// link is drawn as an empty slot.
int ItemAtIndex(const std::vector<InvenTory>& inventory, int i) {
    if (i < 1 || static_cast<size_t>(i) >= inventory.size()) return 0;
    return inventory[static_cast<size_t>(i)].itemnum;
}

std::string IconOf(const ItemTables& items, int n) {
    // The conditional yields a temporary string, which the const reference keeps alive until the
    // return.
    const std::string& icon = n > 0 ? items.ItemAt(n).itemimg : std::string();
    return icon.empty() ? kNoItemIcon : icon;
}

// Item 2105 has category 2105 % 1000 / 100 = 1 and grade 2105 / 1000 = 2, so the mix mode shows it
// when selectgrade is 2, or -1, which admits every grade. `all` accepts even item 0; InputBoxToInv
// rules out empty entries itself.
bool Shown(int mode, int itemnum, int selectgrade) {
    const int c = itemnum > 0 ? itemnum % 1000 / 100 : 0;
    switch (mode) {
        case InvenFilter::mix: return (c == 1 || c == 2) && (itemnum / 1000 == selectgrade || selectgrade == -1);
        case InvenFilter::special:
        case InvenFilter::support: return c == 1 || c == 2;
        case InvenFilter::onlyspecial: return c == 1;
        case InvenFilter::onlysupport: return c == 2;
        case InvenFilter::all: return true;
        default: return false;
    }
}

}  // namespace

const char* GradeLetter(int itemnum) {
    if (itemnum >= 3000 && itemnum <= 3999) return "S";
    if (itemnum >= 2000 && itemnum <= 2999) return "A";
    if (itemnum >= 1000 && itemnum <= 1999) return "B";
    if (itemnum >= 0 && itemnum <= 999) return "C";
    return "";
}

std::string GradeFrameOf(const ItemTables& items, int itemnum) {
    // Frame 0 is the empty frame, so grades are shifted up by one: item 2105 uses frame 3. A
    // number beyond the table falls back to frame 0, which means itemgradeimg must hold at least
    // one entry.
    const int g = itemnum > 0 ? itemnum / 1000 + 1 : 0;
    if (g < 0 || static_cast<size_t>(g) >= items.itemgradeimg.size()) return items.itemgradeimg[0];
    return items.itemgradeimg[static_cast<size_t>(g)];
}

void ItemScreen::BindCells(const std::vector<InvenTory>& inventory) {
    // Drops every pointer cached earlier. Element 0 stays blank so that cell and inventory indexes
    // match. The pointers are not owned, so bind again whenever the cell objects are rebuilt.
    cells_.assign(inventory.size(), Cell{});
    for (size_t i = 1; i < inventory.size(); ++i) {
        Cell& c = cells_[i];
        c.cell = inventory[i].invenslot;
        if (!c.cell) continue;
        c.frame = c.cell->get<eng::Image>();
        c.iconobj = c.cell->findChild("아이템이미지");
        c.icon = c.iconobj ? c.iconobj->get<eng::Image>() : nullptr;
        eng::Object* level = c.cell->findChild("레벨");
        c.level = level ? level->get<eng::Text>() : nullptr;
        c.fitted = c.cell->findChild("사용중이미지");
        c.chosen = c.cell->findChild("선택중이미지");
    }
}

void ItemScreen::InvenRenew(eng::Object* Allobj, int capacity) {
    if (eng::Object* grid = FindOrWarn(Allobj, kInventoryGrid))
        if (auto* rt = grid->get<eng::RectTransform>())
            rt->sizeDelta = {600, static_cast<float>(capacity / kInventoryColumns) * kInventoryCell};
    int shown = 0;
    for (size_t i = 1; i < cells_.size(); ++i) {
        if (!cells_[i].cell) continue;
        const bool on = static_cast<int>(i) <= capacity;
        cells_[i].cell->setActive(on);
        shown += on;
    }
    // Counts cells that exist, so a capacity above the bound cells doesn't raise it further.
    shown_ = shown;
}

void ItemScreen::InputBoxToInv(ItemRecords& r, int i, int mode) {
    // Both sizes are checked because cells_ keeps the size the inventory had when it was bound.
    if (i < 1 || static_cast<size_t>(i) >= cells_.size() || static_cast<size_t>(i) >= r.inv.inventory.size()) return;
    const Cell& c = cells_[static_cast<size_t>(i)];
    if (!c.cell) return;
    const InvenTory& e = r.inv.inventory[static_cast<size_t>(i)];
    const bool shown = e.itemnum != 0 && Shown(mode, e.itemnum, r.playerdata.selectgrade);
    if (c.icon) c.icon->setSprite(shown ? IconOf(r.items, e.itemnum) : kNoItemIcon);
    if (c.level) c.level->text = shown ? std::to_string(e.itemlevel) : "";
    if (c.frame) c.frame->setSprite(shown ? GradeFrameOf(r.items, e.itemnum) : r.items.itemgradeimg[0]);
    if (c.fitted) c.fitted->setActive(shown && e.eqlink != 0);
    if (!c.chosen) return;
    if (mode == InvenFilter::mix) {
        const auto& m = r.mix.mix;
        // Compares inventory indexes, not item numbers, so of two entries with the same item only
        // the picked one is marked. The onlyspecial and onlysupport modes fall through both
        // branches and leave the marker as it was.
        c.chosen->setActive(shown && std::find(m.begin(), m.end(), i) != m.end());
    } else if (mode != InvenFilter::onlyspecial && mode != InvenFilter::onlysupport) {
        c.chosen->setActive(false);
    }
}

void ItemScreen::DrawAll(ItemRecords& r, int mode) {
    for (size_t i = 1; i < cells_.size(); ++i) InputBoxToInv(r, static_cast<int>(i), mode);
}

void ItemScreen::InventoryResize(eng::Object* Allobj, eng::Object* placeholder) {
    eng::Object* panel = FindOrWarn(Allobj, kSharedInventory);
    if (!panel) return;
    panel->setActive(true);
    // Without a placeholder the panel is still shown, keeping its last size and position.
    if (!placeholder) return;
    // A screen opened in this frame has not been laid out yet: its placeholder would still
    // stand where the scene file put it.
    if (eng::Scene* scene = placeholder->scene()) eng::layoutUI(*scene, eng::Renderer::screenSize());
    const auto* from = placeholder->get<eng::RectTransform>();
    if (from) {
        const eng::Vec2 size = from->sizeDelta;
        if (auto* rt = panel->get<eng::RectTransform>()) rt->sizeDelta = size;
        if (eng::Object* inner = panel->findChild("내부창"))
            if (auto* rt = inner->get<eng::RectTransform>()) rt->sizeDelta = size;
    }
    panel->setPosition(placeholder->position());
}

void ItemScreen::FillItemPanel(eng::Object* panel, const ItemTables& items, int n, const Translate& N,
                               const Translate& I) {
    if (!panel) return;
    eng::Object* name = panel->findChild("아이템이름창");
    eng::Object* info = panel->find("아이템선택창 / 아이템정보");
    // Handled before the grade is worked out, since GradeLetter would call item 0 a "C".
    if (n == 0) {
        SetText(info, "");
        if (name) {
            SetText(name->findChild("아이템이름"), "");
            SetText(name->findChild("아이템레벨"), "");
            SetSprite(name, items.itemgradeimg[0]);
            SetSprite(name->findChild("아이템이미지"), kNoItemIcon);
        }
        return;
    }
    const ItemData& row = items.ItemAt(n);
    SetText(info, I ? I(row.iteminfo) : row.iteminfo);
    if (!name) return;
    SetText(name->findChild("아이템이름"), row.itemnt);
    // Item 1203 gives c = 2 and grade B, so the line starts with "B Class" and ends in the support
    // category. Other categories show the class alone.
    const int c = n % 1000 / 100;
    const std::string category = c == 1 ? "특수무기" : c == 2 ? "보조장비" : "";
    std::string level = std::string(GradeLetter(n)) + " Class  ";
    if (!category.empty()) level += N ? N(category) : category;
    SetText(name->findChild("아이템레벨"), level);
    SetSprite(name, GradeFrameOf(items, n));
    SetSprite(name->findChild("아이템이미지"), IconOf(items, n));
}

void ItemScreen::ItemWindowRenew(eng::Object* Allobj, ItemRecords& r, const Translate& N, const Translate& I) {
    const int n = r.playerdata.selectitem;
    FillItemPanel(FindOrWarn(Allobj, kFittingPicker), r.items, n, N, I);
    FillItemPanel(FindOrWarn(Allobj, std::string(kEquipmentPicker) + " / 아이템정보창"), r.items, n, N, I);
}

void ItemScreen::ChangeMixImg(eng::Object* Allobj, ItemRecords& r) {
    eng::Object* view = FindOrWarn(Allobj, kMixView);
    for (int k = 0; k < kMixInputs; ++k) {
        eng::Object* input = view ? view->findChild("조합" + std::to_string(k + 1)) : nullptr;
        // Inputs are inventory indexes; one outside 1..capacity gives no entry, so n is 0 and the
        // input is drawn empty.
        const InvenTory* e = UsableEntry(r, r.mix.mix[static_cast<size_t>(k)]);
        const int n = e ? e->itemnum : 0;
        SetSprite(input ? input->findChild("아이템이미지") : nullptr, IconOf(r.items, n));
        SetSprite(input, GradeFrameOf(r.items, n));  // an empty input shows the empty frame
    }
    const MixGauge g = MixGaugeOf(r);
    // Stored before the early return below, so the gauge values are current even when the view is
    // missing.
    r.mix.mixscore = g.score;
    r.mix.mixper = g.per;
    eng::Object* result = view ? view->findChild("조합결과") : nullptr;
    if (!result) return;
    SetText(result->find("등급1 / 등급text"), g.from);
    SetText(result->find("등급2 / 등급text"), g.to);
    // The two bars always add up to one: a per of 0.25 fills them to 0.75 and 0.25.
    SetFill(result->findChild("게이지1"), 1 - g.per);
    SetFill(result->findChild("게이지2"), g.per);
}

void ItemScreen::ShowMixResult(eng::Object* payconfobj, const ItemTables& items, int n) {
    eng::Object* popup = FindOrWarn(payconfobj, "종류 / 아이템강화결과");
    eng::Object* item = popup ? popup->findChild("아이템") : nullptr;
    SetSprite(item, GradeFrameOf(items, n));
    SetSprite(item ? item->findChild("아이템이미지") : nullptr, IconOf(items, n));
}

void ItemScreen::SlotPictures(PlonData& tank, ItemRecords& r) {
    for (int s = kFirstPictureSlot; s < kEqSlots; ++s) {
        EqSlotData& slot = tank.eqdata[static_cast<size_t>(s)];
        // A slot without a button is skipped entirely, so its attime isn't refreshed either.
        if (!slot.eqslot) continue;
        const int n = slot.eqnum == emptyslot ? 0 : ItemAtIndex(r.inv.inventory, slot.eqnum);
        // Derived from the tank's interval and the fitted item, so run this again after either
        // changes.
        slot.attime = SlotAttackTime(tank, slot, r.inv.inventory, r.items);
        SetSprite(slot.eqslot->findChild("장착이미지"), IconOf(r.items, n));
        SetSprite(slot.eqslot, GradeFrameOf(r.items, n));
    }
}

}  // namespace game
