#include "ui/popups.h"

#include <cstdio>
#include <string_view>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/number_text.h"
#include "core/player_data.h"
#include "core/table_util.h"
#include "engine/animator.h"
#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace game {

namespace {

eng::Object* Part(eng::Object* popup, std::string_view path) {
    eng::Object* o = popup->find(path);
    // A string_view need not end in a zero byte, so its length is passed along with the pointer.
    if (!o) eng::logWarn("popup \"%s\": \"%.*s\" is missing", popup->name().c_str(), static_cast<int>(path.size()), path.data());
    return o;
}

void SetText(eng::Object* popup, std::string_view path, const std::string& value) {
    eng::Object* o = Part(popup, path);
    if (!o) return;
    if (auto* t = o->get<eng::Text>()) t->setText(value);
    else eng::logWarn("popup \"%s\": \"%s\" has no text", popup->name().c_str(), o->name().c_str());
}

void SetSprite(eng::Object* popup, std::string_view path, const std::string& sprite) {
    eng::Object* o = Part(popup, path);
    if (!o) return;
    if (auto* i = o->get<eng::Image>()) i->setSprite(sprite);
    else eng::logWarn("popup \"%s\": \"%s\" has no image", popup->name().c_str(), o->name().c_str());
}

// An index outside the table gives an empty name instead of reading past the end.
std::string GradeFrame(const ItemTables& items, int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.itemgradeimg.size()) return {};
    return items.itemgradeimg[static_cast<size_t>(index)];
}

// The caller must have checked playerdata first. The result points into the inventory vector, so
// use it only while that vector is unchanged.
const InvenTory* SelectedEntry(const PopupSources& src) {
    const int i = src.playerdata->selectinv;
    if (!src.inventory || i < 0 || static_cast<size_t>(i) >= src.inventory->size()) return nullptr;
    return &(*src.inventory)[static_cast<size_t>(i)];
}

// Each filler says which sources it missed, so a popup shown without them is logged.
bool Need(const std::string& popup, bool ok, const char* what) {
    // Passes ok through, so a filler can either return on false or log the gap and carry on, as
    // FillSale does.
    if (!ok) eng::logWarn("popup \"%s\": no %s to fill it from", popup.c_str(), what);
    return ok;
}

void FillTankUpgrade(eng::Object* p, const std::string& name, const PopupSources& src) {
    if (!Need(name, src.playerdata != nullptr, "player record")) return;
    const int k = src.playerdata->selecteqplon;
    if (!Need(name, k >= 0 && static_cast<size_t>(k) < src.playerdata->tank.size(), "selected tank")) return;
    const PlonData& t = src.playerdata->tank[static_cast<size_t>(k)];
    const int L = t.level;
    const float d = t.damage;
    const int f = t.plonfullhp;
    // Levels as the tank-management screen shows them (stored level + 1).
    SetText(p, "강화표 / 레벨강화전", std::to_string(L + 1));
    SetText(p, "강화표 / 레벨강화후", std::to_string(L + 2));
    SetText(p, "강화표 / 공격력강화전", ShortDecimal(d + TankDamageFactor(L) * d));
    SetText(p, "강화표 / 공격력강화후", ShortDecimal(d + TankDamageFactor(L + 1) * d));
    SetText(p, "강화표 / 체력강화전", std::to_string(f + TankExtraHp(L)));
    SetText(p, "강화표 / 체력강화후", std::to_string(f + TankExtraHp(L + 1)));
    SetText(p, "강화표 / 슬롯강화전", std::to_string(TankSlots(L)));
    SetText(p, "강화표 / 슬롯강화후", std::to_string(TankSlots(L + 1)));
    if (Need(name, static_cast<bool>(src.GetTupPrice), "upgrade price"))
        SetText(p, "MBT탱크강화 / 구매가격text", std::to_string(src.GetTupPrice()));
}

// Two popups share this filler; withPrice is false for "탱크지급확인", so no price part is looked up
// there.
void FillTankPicture(eng::Object* p, const std::string& name, const PopupSources& src, bool withPrice) {
    if (!Need(name, src.playerdata != nullptr, "player record")) return;
    const int k = src.playerdata->selecteqplon;
    if (!Need(name, k >= 0 && static_cast<size_t>(k) < src.playerdata->tank.size(), "selected tank")) return;
    const PlonData& t = src.playerdata->tank[static_cast<size_t>(k)];
    SetSprite(p, "구매아이콘", t.fullimg);
    if (withPrice) SetText(p, "SBT탱크구매확인 / 구매가격text", std::to_string(t.price));
}

void FillItemUpgrade(eng::Object* p, const std::string& name, const PopupSources& src) {
    if (!Need(name, src.playerdata && src.items, "player record or item table")) return;
    const InvenTory* e = SelectedEntry(src);
    if (!Need(name, e != nullptr, "selected inventory entry")) return;
    const int n = e->itemnum;
    const int v = e->itemlevel;
    // Grade frames are taken from index 1 up, one per thousand item numbers: item 2500 gives 2500
    // / 1000 + 1 = 3.
    SetSprite(p, "아이템", GradeFrame(*src.items, n / 1000 + 1));
    SetSprite(p, "아이템 / 아이템이미지", src.items->ItemAt(n).itemimg);
    SetText(p, "강화표 / 레벨강화전", std::to_string(v));
    SetText(p, "강화표 / 레벨강화후", std::to_string(v + 1));
    SetText(p, "구매가격text", std::to_string(ItemUpgradePrice(n)));
}

void FillSale(eng::Object* p, const std::string& name, const PopupSources& src) {
    if (!Need(name, src.playerdata && src.items, "player record or item table")) return;
    // The item number comes from selectitem but the level from the entry at selectinv, so both
    // selections must mean the same item for the price to fit.
    const int n = src.playerdata->selectitem;
    const InvenTory* e = SelectedEntry(src);
    // The result is ignored on purpose: a missing entry is logged and the sale is priced at level
    // 0.
    Need(name, e != nullptr, "selected inventory entry (its level is taken as 0)");
    const int v = e ? e->itemlevel : 0;
    const ItemData& row = src.items->ItemAt(n);
    SetSprite(p, "아이템", GradeFrame(*src.items, n / 1000 + 1));
    SetSprite(p, "아이템 / 아이템이미지", row.itemimg);
    SetText(p, "아이템 / 정보", src.LanguageIRenew ? src.LanguageIRenew(row.itemname) : row.itemname);
    SetText(p, "구매가격text", std::to_string(ItemSalePrice(n, v)));
}

// No source check is needed, because these values are held in PopupSources itself. The two kinds
// are separate: payrettype picks the icon under "구매내역text", paytype the one beside the price.
void FillPurchase(eng::Object* p, const PopupSources& src) {
    SetText(p, "구매내역text", src.payrettext);
    SetSprite(p, "구매내역text / 구매내역", SpriteIfExists(CurrencyIconPath(src.payrettype)));
    SetSprite(p, "구매아이콘", SpriteIfExists(kShopIconFolder + src.payicon));
    SetText(p, "SBT구매확인 / 구매가격text", src.paytext);
    SetSprite(p, "SBT구매확인 / 구매가격text / 필요재화", SpriteIfExists(CurrencyIconPath(src.paytype)));
}

void FillPurchaseResult(eng::Object* p, const PopupSources& src) {
    SetSprite(p, "구매아이콘", SpriteIfExists(kShopIconFolder + src.payicon));
    SetText(p, "구매내역text", src.payrettext);
}

// These names must match the children of "종류" exactly. If a popup is renamed in the scene but not
// here, it still opens but keeps its old contents.
void Fill(eng::Object* p, const std::string& name, const PopupSources& src) {
    if (name == "광고보기") {
        SetText(p, "골드text", "1000");
        SetText(p, "코어text", "100");
    } else if (name == "보상확인") {
        SetText(p, "코어text", std::to_string(src.paycash));
    } else if (name == "탱크구매확인") {
        FillTankPicture(p, name, src, true);
    } else if (name == "탱크지급확인") {
        FillTankPicture(p, name, src, false);
    } else if (name == "탱크강화확인") {
        FillTankUpgrade(p, name, src);
    } else if (name == "아이템강화확인") {
        FillItemUpgrade(p, name, src);
    } else if (name == "판매확인") {
        FillSale(p, name, src);
    } else if (name == "구매확인") {
        FillPurchase(p, src);
    } else if (name == "구매결과") {
        FillPurchaseResult(p, src);
    }
    // "아이템강화결과" and any other popup of the scene: its caller fills it.
}

// The text sizes itself to its content, unwrapped; the window takes that size plus padding.
// Both rectangles are expected to have point anchors, so a size is their sizeDelta.
bool FitMessageWindow(eng::Object* mentobj) {
    eng::Object* window = mentobj->findChild("윈도우");
    eng::Object* label = window ? window->findChild("글자") : nullptr;
    eng::Text* text = label ? label->get<eng::Text>() : nullptr;
    auto* frame = window ? window->get<eng::RectTransform>() : nullptr;
    if (!text || !frame) {
        eng::logWarn("message line \"%s\": \"윈도우\" with a rectangle and \"윈도우 / 글자\" with a text are needed",
                     mentobj->path().c_str());
        return false;
    }
    const bool wrap = text->wrap;
    // Wrapping must be off while both sizes are read; the saved setting is put back straight
    // after, so the label keeps its own.
    text->wrap = false;  // the content's own size, not the size the old rectangle allows
    const eng::Vec2 content{text->preferredWidth(), text->preferredHeight()};
    text->wrap = wrap;
    if (auto* rt = label->get<eng::RectTransform>()) rt->sizeDelta = content;
    // A text measuring 200 × 40 gets a window of 230 × 70.
    frame->sizeDelta = content + eng::Vec2{kMentPadding, kMentPadding};
    return true;
}

}  // namespace

const char* CurrencyIconPath(int kind) {
    switch (kind) {
        case 1: return kIconCores;
        case 2: return kIconGold;
        default: return kIconOther;
    }
}

int ItemUpgradePrice(int itemnum) {
    const int g = itemnum / 1000;
    // Items 1 to 999 cost 1 × 1 × 50 = 50, and item 2500 costs 3 × 3 × 50 = 450. The item's level
    // plays no part.
    return (g + 1) * (g + 1) * 50;
}

// The highest threshold is tested first, so the order matters: levels 1 to 3 give 0.25, 4 to 6
// give 0.5, and 7 upwards 1.
float TankDamageFactor(int L) { return L > 6 ? 1.0f : L > 3 ? 0.5f : L > 0 ? 0.25f : 0.0f; }
// Steps come at levels 3, 6 and 9, so the upgrade popup shows a change in HP only at stored levels
// 2, 5 and 8.
int TankExtraHp(int L) { return L > 8 ? 3 : L > 5 ? 2 : L > 2 ? 1 : 0; }
// Each comparison counts as 0 or 1: level 5 gives 1 + 1 + 1 + 0 = 3, and the result stays between
// 1 and 4.
int TankSlots(int L) { return 1 + (L > 1) + (L > 4) + (L > 7); }

void Popups::LoadPopupFields(eng::Object* from, const eng::Fields& f, eng::SceneLoadContext& ctx) {
    ctx.refObject(from, f.str("payconfobj"), payconfobj);
}

void Popups::PopupWindows(const std::string& popup, const PopupSources& src) {
    eng::Object* kinds = payconfobj ? payconfobj->findChild(kKinds) : nullptr;
    if (!kinds) {
        eng::logWarn("popup \"%s\" not shown: %s", popup.c_str(), payconfobj ? "the popup root has no \"종류\"" : "no popup root");
        return;
    }
    eng::Object* shown = popup == kDivider1 || popup == kDivider2 ? nullptr : kinds->findChild(popup);
    if (!shown) {
        eng::logWarn("popup \"%s\" not shown: no such popup under \"%s\"", popup.c_str(), kinds->path().c_str());
        return;
    }
    for (size_t i = 0; i < kinds->childCount(); ++i) kinds->child(i)->setActive(false);
    shown->setActive(true);
    for (const char* divider : {kDivider1, kDivider2}) {
        if (eng::Object* d = kinds->findChild(divider)) d->setActive(true);
        else eng::logWarn("popup root: \"종류 / %s\" is missing", divider);
    }
    Fill(shown, popup, src);
    payconfobj->setActive(true);
}

void Popups::PrintMent(const std::string& ment, eng::Object* mentobj, eng::Behaviour& host) {
    eng::Object* label = mentobj ? mentobj->find("윈도우 / 글자") : nullptr;
    eng::Text* text = label ? label->get<eng::Text>() : nullptr;
    if (!text) {
        eng::logWarn("message \"%s\" not shown: %s", ment.c_str(),
                     mentobj ? "the message line has no text \"윈도우 / 글자\"" : "no message line");
        return;
    }
    text->setText(ment);
    host.StartRoutine(PrintMentTime(mentobj));
}

eng::Routine Popups::PrintMentTime(eng::Object* mentobj) {
    co_await eng::WaitRealtime{kMentDelay};
    const bool fits = FitMessageWindow(mentobj);
    if (auto* anim = mentobj->get<eng::Animator>()) anim->Play(kMentState, 0, 0);
    else eng::logWarn("message line \"%s\" has no animator", mentobj->path().c_str());
    if (fits) FitMessageWindow(mentobj);
}

}  // namespace game
