// The inventory and equipment screens on the controller: the rules of item_ops.h applied to
// the controller's records, then drawn (item_screens.h), with the sounds, popups, messages and
// save requests around them.
#include <cmath>
#include <string>

#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "progression/item_screens.h"
#include "ui/popups.h"
#include "ui/sound.h"
#include "ui/language.h"

namespace game {

namespace {

constexpr const char* kFitLabel = "장비장착text";
constexpr const char* kFit = "장비장착";
constexpr const char* kTakeOut = "장착해제";
constexpr const char* kPickAgain = "조합할 장비를 다시 선택하세요.";

// Warns only when the parent exists but the path does not; without a parent it does nothing.
void SetActiveAt(eng::Object* from, const std::string& path, bool on) {
    eng::Object* o = from ? from->find(path) : nullptr;
    if (o) o->setActive(on);
    else if (from) eng::logWarn("items: no \"%s\" under \"%s\"", path.c_str(), from->name().c_str());
}

}  // namespace

// The rules work on the controller's own records through this bundle. Capacity is read when the
// bundle is made, so each operation builds a new one.
ItemRecords CoreSystem::Items() { return ItemRecords{*this, playerdata, *this, items().mixstate, InvenCapacity()}; }

int CoreSystem::AddItem(int n, int) {
    // Numbers whose last three digits are below 100, such as 2050, have no item category and are
    // not put into the inventory.
    if (n % 1000 < 100) return 0;
    const int at = InventoryState::AddItem(n, InvenCapacity(), *this);
    InvenSort(playerdata.selecteqtype);
    return at;
}

void CoreSystem::InvenRenew() { items().InvenRenew(Allobj, InvenCapacity()); }

void CoreSystem::InventoryResize(eng::Object* placeholder) {
    // An expansion bought since the grid was last sized shows its cells from now on.
    if (items().ShownCells() != InvenCapacity()) InvenRenew();
    ItemScreen::InventoryResize(Allobj, placeholder);
}

// Sorts, redraws the cells and refreshes the selected tank, in that order: the sort moves entries
// and rewrites the tanks' slot references, so pictures drawn earlier could show the wrong items.
void CoreSystem::InvenSort(int mode) {
    ItemRecords r = Items();
    game::InvenSort(r, mode);
    items().DrawAll(r, mode);
    EqImgReflash(playerdata.selecteqplon);
}

void CoreSystem::ItemWindowRenew() {
    ItemRecords r = Items();
    ItemScreen::ItemWindowRenew(
        Allobj, r, [this](const std::string& s) { return language().LanguageNRenew(s); },
        [this](const std::string& s) { return language().LanguageIRenew(s); });
}

// Applies a pick of cell i and redraws what depends on it. On the mix tab a pick usually ends
// here, unless all three inputs are already set; then it only selects and the item window is
// refreshed as well.
void CoreSystem::ItemSlotPick(int i) {
    ItemRecords r = Items();
    const PickResult p = PickItem(r, i);
    if (p.mixtab) {
        // Changing the inputs can change the grade filter, so the inventory is sorted again. That
        // moves entries and makes i stale; later code has to use selectinv, which follows the
        // sort.
        if (p.mixchanged) ReturnMixGrade();
        ChangeMixImg();
        if (p.stopped) return;
    }
    PlayerData& pd = playerdata;
    // A nonzero selecteqnum means an equipment slot is being filled. The button offers taking out
    // when that slot already points at the picked entry.
    if (pd.selecteqnum != 0) {
        const PlonData* t = TankOf(pd, pd.selecteqplon);
        const int s = EqSlotIndex(pd.selecteqtype, pd.selecteqnum);
        const bool holds = t && s > 0 && s < kEqSlots && t->eqdata[static_cast<size_t>(s)].eqnum == pd.selectinv;
        eng::Object* panel = Allobj ? Allobj->find(kFittingPanel) : nullptr;
        if (eng::Object* label = panel ? panel->findDescendant(kFitLabel) : nullptr)
            if (auto* text = label->get<eng::Text>()) text->text = language().LanguageNRenew(holds ? kTakeOut : kFit);
    }
    ItemWindowRenew();
}

void CoreSystem::DelItem() {
    ItemRecords r = Items();
    const SaleResult sale = SellSelected(r);
    // Picking emptyslot clears the selection whether or not the sale went through, so the sold
    // item cannot stay selected.
    ItemSlotPick(emptyslot);
    InvenSort(playerdata.selecteqtype);
    if (popups().payconfobj) popups().payconfobj->setActive(false);
    if (sale.sold) DataSave();
}

void CoreSystem::ReturnMixGrade() {
    ItemRecords r = Items();
    // The grade is set before the sort because the sort keys of the mix tab read it.
    playerdata.selectgrade = MixGradeOf(r);
    InvenSort(playerdata.selecteqtype);
}

void CoreSystem::ChangeMixImg() {
    ItemRecords r = Items();
    ItemScreen::ChangeMixImg(Allobj, r);
}

void CoreSystem::MixItem() {
    ItemRecords r = Items();
    // The random pick chooses which of the inputs passes its kind on to the result.
    const MixResult m = game::MixItem(r, eng::Random::range(0, kMixInputs));
    if (m.outcome == MixOutcome::BadInputs) {
        // The inputs no longer hold what was picked: the player picks them again.
        items().mixstate.Clear();
        ReturnMixGrade();
        ChangeMixImg();
        if (popups().payconfobj) popups().payconfobj->setActive(false);
        Popups::PrintMent(language().LanguageNRenew(kPickAgain), mentobj, *this);
        return;
    }
    // The other outcomes (wrong tab, an unset input, too few cores) changed nothing, so there is
    // nothing to redraw or save.
    if (m.outcome != MixOutcome::Mixed) return;
    InvenSort(playerdata.selecteqtype);
    popups().PopupWindows("아이템강화결과", PopupSources::Of(playerdata, inventory, *this));
    // The popup has to be open before its result is drawn. The item number is passed instead of an
    // index, because the sort above may have moved the new entry.
    ItemScreen::ShowMixResult(popups().payconfobj, *this, m.item);
    // The mix has emptied its inputs, so this brings the grade back to -1 and lists every grade
    // again.
    ReturnMixGrade();
    ChangeMixImg();
    DataSave();
}

// Switches the panels to a tab, then sorts for it and clears the selection. Tabs 1 and 5 start
// with empty inputs, tab 4 hides the shared inventory, and tabs outside 1 to 3 sort with the
// special filter.
void CoreSystem::SelectItemManager(int tab) {
    const bool mixes = tab == 1 || tab == 5;
    if (mixes) {
        items().mixstate.Clear();
        // -1 accepts any grade, so the first input picked decides the grade of the mix.
        if (tab == 1) playerdata.selectgrade = -1;
        ChangeMixImg();
    }
    if (eng::Object* screen = Allobj ? Allobj->find(kEquipmentScreen) : nullptr) {
        SetActiveAt(screen, "아이템선택", tab != 4);
        SetActiveAt(screen, "스킬", tab == 4);
        SetActiveAt(screen, "아이템선택 / 아이템정보창", tab != 1 && tab != 4 && tab != 5);
        SetActiveAt(screen, "아이템선택 / 조합창", tab == 1);
        SetActiveAt(screen, "아이템선택 / 합성창", tab == 5);
    }
    SetActiveAt(Allobj, kSharedInventory, tab != 4);
    playerdata.selecteqtype = tab >= 1 && tab <= 3 ? tab : InvenFilter::special;
    InvenSort(playerdata.selecteqtype);
    ItemSlotPick(emptyslot);
}

// Opens the fitting picker for slot n of a kind and preselects what the slot holds. The kind and
// number are stored first, since the sorts and picks below read them.
void CoreSystem::SelectEqSlot(int kind, int n) {
    PlayerData& pd = playerdata;
    pd.selecteqtype = kind;
    pd.selecteqnum = n;
    InvenSort(kind);
    ItemSlotPick(emptyslot);
    SetActiveAt(Allobj, kFittingPanel, true);
    SetActiveAt(Allobj, kFittingPicker, true);
    InventoryResize(Allobj ? Allobj->find(std::string(kFittingPicker) + " / 인벤토리") : nullptr);
    SelectItemManager(kind);
    // Read only now: the calls above sort the inventory, which rewrites eqnum, and end by clearing
    // the selection. A value taken earlier could name another entry.
    const PlonData* t = TankOf(pd, pd.selecteqplon);
    const int s = EqSlotIndex(kind, n);
    const int held = t && s > 0 && s < kEqSlots ? t->eqdata[static_cast<size_t>(s)].eqnum : emptyslot;
    const InvenTory* e = held != emptyslot ? Entry(held) : nullptr;
    pd.selectinv = e ? held : emptyslot;
    pd.selectitem = e ? e->itemnum : 0;
    eng::Object* panel = Allobj ? Allobj->find(kFittingPanel) : nullptr;
    // ItemSlotPick wrote this label while nothing was selected, so it is set again for the entry
    // the slot holds.
    if (eng::Object* label = panel ? panel->findDescendant(kFitLabel) : nullptr)
        if (auto* text = label->get<eng::Text>()) text->text = language().LanguageNRenew(e ? kTakeOut : kFit);
    ItemScreen::FillItemPanel(
        Allobj ? Allobj->find(kFittingPicker) : nullptr, *this, pd.selectitem,
        [this](const std::string& x) { return language().LanguageNRenew(x); }, [this](const std::string& x) { return language().LanguageIRenew(x); });
}

// One button both fits and takes out; the rules decide which from the slot's present content.
void CoreSystem::SelectItemEq() {
    ItemRecords r = Items();
    const FitOutcome f = game::SelectItemEq(r);
    if (f == FitOutcome::NoSlot || f == FitOutcome::NoItem || f == FitOutcome::SameKind) return;
    if (f == FitOutcome::Fitted && sound)
        if (eng::AudioSource* fit = sound->eft.tieq) {
            // Rewinds first, so fitting several items quickly plays the sound from its start each
            // time.
            fit->setTime(0);
            fit->Play();
        }
    EqImgReflash(playerdata.selecteqplon);
    playerdata.CheckAssiset(ingamelevel, *this, *this);
    // Every deployed tank is refreshed, not just the selected one, so the battle slots show the
    // new values.
    for (int k : playerdata.batchtank) EqImgReflash(k);
}

void CoreSystem::EqImgReflash(int kind) {
    // The derivation keeps the maximum HP with its level step and skill bonus, so calling this
    // again and again never tops the current HP up past it.
    playerdata.CheckAssiset(ingamelevel, *this, *this);
    PlonData* t = TankOf(playerdata, kind);
    if (!t) return;
    // The stats above are derived before the lookup, so they are renewed even when the kind names
    // no tank.
    ItemRecords r = Items();
    ItemScreen::SlotPictures(*t, r);
    // The main gun of every battle slot holding this tank starts ready to fire.
    for (size_t i = 0; i < playerdata.batchtank.size(); ++i)
        if (playerdata.batchtank[i] == kind) nextattack[i] = 0;
}

}  // namespace game
