// The tank panel of a battle slot: opening and closing it, the in-battle upgrade and repair,
// the level badge on the tank, the level and price texts and the equipment icons.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "ui/info_panels.h"

namespace game {

namespace {

constexpr std::string_view kSlotButtons = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드";
constexpr std::array<std::string_view, 6> kSlotButtonNames = {
    "", "업그레이드탱크1", "업그레이드탱크2", "업그레이드탱크3", "업그레이드탱크4", "업그레이드탱크5"};
constexpr std::array<std::string_view, 6> kBadgeNames = {"", "레벨1", "레벨2", "레벨3", "레벨4", "레벨5"};
constexpr std::array<std::string_view, 5> kItemIcons = {"", "장비1", "장비2", "장비3", "장비4"};
constexpr int kTopLevel = 5;

void SetNumber(eng::Object* o, int value) {
    if (!o) return;
    if (auto* t = o->get<eng::Text>()) t->setText(std::to_string(value));
}

void SetActiveIf(eng::Object* o, bool on) {
    if (o) o->setActive(on);
}

// The battle bodies draw with sprites; a tank built of widgets takes the same pictures.
void SetPicture(eng::Object* o, const std::string& sprite) {
    if (!o) return;
    if (auto* img = o->get<eng::Image>()) img->setSprite(sprite);
    else if (auto* sr = o->get<eng::SpriteRenderer>()) sr->sprite = sprite;
}

const std::string* SpriteOf(const eng::Object* o) {
    if (!o) return nullptr;
    if (auto* img = o->get<eng::Image>()) return &img->sprite;
    if (auto* sr = o->get<eng::SpriteRenderer>()) return &sr->sprite;
    return nullptr;
}

// `rest` when the animator already stands there, else `moving`, which leads to it.
void Swing(eng::Object* o, const char* rest, const char* moving) {
    auto* a = o ? o->get<eng::Animator>() : nullptr;
    if (a) a->Play(a->isState(rest) ? rest : moving);
}
// Closing: `moving` from the open state `open`, else straight to the closed state `closed`.
void SwingShut(eng::Object* o, const char* open, const char* moving, const char* closed) {
    auto* a = o ? o->get<eng::Animator>() : nullptr;
    if (a) a->Play(a->isState(open) ? moving : closed);
}

int ClampToInt(int64_t v) {
    if (v < 0) return 0;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// The price of the next level, with the tank's discount taken off. A broken discount (not a
// number, or more than the whole price) never makes the label negative.
int UpgradePrice(const PlonData& tank, int level) {
    if (level < 0 || static_cast<size_t>(level) >= tank.cost.size()) return 0;
    const int full = tank.cost[static_cast<size_t>(level)];
    if (full <= 0) return 0;
    const float off = std::trunc(tank.assist5 * static_cast<float>(full));
    if (!(off > 0)) return full;
    if (off >= static_cast<float>(full)) return 0;
    return full - static_cast<int>(off);
}

// Bolts for a repair to full HP at in-battle level `level`.
int RepairPrice(const PlonData& tank, int level) {
    if (level <= 0) return 0;
    // A tank whose maximum was lowered under its current HP is not damaged, and an HP that is
    // not a number is no damage either: never a negative or undefined price.
    const float missing = std::trunc(static_cast<float>(tank.plonlasthp) - tank.plonhp);
    if (!(missing > 0)) return 0;
    const int64_t hp = missing >= static_cast<float>(std::numeric_limits<int>::max())
                           ? std::numeric_limits<int>::max()
                           : static_cast<int64_t>(missing);
    return ClampToInt(static_cast<int64_t>(tank.pay) * hp * level / 2);
}

eng::Object* SlotButton(const CoreSystem& cs, int n) {
    eng::Object* buttons = cs.Allobj ? cs.Allobj->find(kSlotButtons) : nullptr;
    return buttons ? buttons->findChild(kSlotButtonNames[static_cast<size_t>(n)]) : nullptr;
}

// Slot 1..5 has its tank shown on the field with HP left.
bool TankOnField(const CoreSystem& cs, int n) {
    const size_t i = static_cast<size_t>(n - 1);
    const PlonData* tank = TankInSlot(cs.playerdata, n);
    return tank && cs.ingamelevel[static_cast<size_t>(n)] >= 1 && tank->plonhp > 0 && cs.playingtank[i] &&
           cs.playingtank[i]->activeSelf();
}

}  // namespace

void BattleDirector::TankLevel(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    eng::Object* t = cs->playingtank[static_cast<size_t>(n - 1)];
    eng::Object* badge = t ? t->findChild("레벨표시") : nullptr;
    if (!badge) return;
    for (size_t c = 0; c < badge->childCount(); ++c) badge->child(c)->setActive(false);
    // Level 0 (off the field) has no pip of its own.
    const int level = cs->ingamelevel[static_cast<size_t>(n)];
    if (level >= 1 && static_cast<size_t>(level) < kBadgeNames.size())
        if (eng::Object* pips = badge->findChild(kBadgeNames[static_cast<size_t>(level)])) pips->setActive(true);
}

void BattleDirector::RefTankUpText() {
    for (int n = 1; n <= CoreSystem::kBattleTanks; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const PlonData& tank = ShownTankInSlot(cs->playerdata, n);
        const int level = cs->ingamelevel[static_cast<size_t>(n)];
        if (eng::Object* bar = cs->playingtank[i] ? cs->playingtank[i]->findChild("상태바") : nullptr) {
            if (eng::Object* up = bar->findChild("레벨업확인")) SetNumber(up->findChild("가격"), UpgradePrice(tank, level));
            if (eng::Object* fix = bar->findChild("탱크수리")) SetNumber(fix->findChild("가격"), RepairPrice(tank, level));
        }
        if (eng::Object* slot = SlotButton(*cs, n)) SetNumber(slot->findChild("레벨"), level);
    }
}

void BattleDirector::IngameTankShow(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    if (cs->playerdata.batchtank[i] == 0) return;
    RefTankUpText();
    if (cs->selectintank == 1 && cs->playingtank[0]) SetActiveIf(cs->playingtank[0]->find("상태바 / 클릭"), false);
    // Still the panel open before this press.
    RenewTankItemInfo();
    // The animators move only their own objects: what the panel shows above the card and the
    // repair button on the tank's bar are switched here along with them.
    auto shut = [this](int m) {
        eng::Object* t = cs->playingtank[static_cast<size_t>(m - 1)];
        eng::Object* bar = t ? t->findChild("상태바") : nullptr;
        SwingShut(bar, "켬", "끄기", "끔");
        SetActiveIf(bar ? bar->findChild("탱크수리") : nullptr, false);
        eng::Object* button = SlotButton(*cs, m);
        SwingShut(button, "열기", "닫기", "대기");
        if (eng::Object* views = button ? button->findChild("탱크정보가림") : nullptr) {
            SetActiveIf(views->findChild("탱크소환"), false);
            SetActiveIf(views->findChild("탱크정보"), false);
        }
    };
    for (int m = 1; m <= CoreSystem::kBattleTanks; ++m)
        if (m != n) shut(m);
    const int level = cs->ingamelevel[static_cast<size_t>(n)];
    eng::Object* bar = cs->playingtank[i] ? cs->playingtank[i]->findChild("상태바") : nullptr;
    SetActiveIf(bar ? bar->findChild("레벨업확인") : nullptr, level < kTopLevel);
    if (n == cs->selectintank) {
        cs->selectintank = 0;
        for (int m = 1; m <= CoreSystem::kBattleTanks; ++m) shut(m);
        InfoPanels::CloseTankInfo(cs->Allobj);
        return;
    }
    cs->selectintank = n;
    InfoPanels::OpenTankInfo(cs->Allobj);
    Swing(bar, "켬", "켜기");
    SetActiveIf(bar ? bar->findChild("탱크수리") : nullptr, true);
    eng::Object* button = SlotButton(*cs, n);
    Swing(button, "열기", "엽니다");
    if (eng::Object* views = button ? button->findChild("탱크정보가림") : nullptr) {
        SetActiveIf(views->findChild("탱크소환"), level == 0);
        SetActiveIf(views->findChild("탱크정보"), level >= 1);
    }
}

void BattleDirector::IngameTankUpgrade(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    const int kind = cs->playerdata.batchtank[i];
    if (kind == 0) return;
    PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
    int& level = cs->ingamelevel[static_cast<size_t>(n)];
    // Only a tank standing on the field is upgraded: one waiting for its summon or respawn, or
    // one destroyed and not yet hidden, would otherwise come back without paying its way.
    const int price = UpgradePrice(tank, level);
    eng::Object* t = cs->playingtank[i];
    if (TankOnField(*cs, n) && level < kTopLevel && cs->g_bolt >= price) {
        ++level;
        cs->g_bolt -= price;
        TankLevel(n);
        PlayerEffectPlay("강화", t);
        if (eng::Object* body = !tank.modelname.empty() ? t->findChild(tank.modelname) : nullptr) {
            // Levels 1 and 2 share the first look, 3 and 4 the second, 5 has its own.
            const size_t grade = level >= 5 ? 2 : level >= 3 ? 1 : 0;
            for (const char* part : {"포탑", "포탑빛"}) SetPicture(body->findChild(part), tank.turretimg[grade]);
            for (const char* part : {"구동부", "구동부빛"}) SetPicture(body->findChild(part), tank.basebodyimg[grade]);
        }
    }
    SetActiveIf(t ? t->find("상태바 / 레벨업확인") : nullptr, level < kTopLevel);
    RefTankUpText();
    RenewTankItemInfo();
    IngameEqslotCheck(n);
    cs->playerdata.CheckAssiset(cs->ingamelevel, *cs, *cs);
    // Any upgrade press moves the tutorial on, paid or not.
    cs->events().TutorialUpgraded(*cs);
}

void BattleDirector::IngameTankRepair(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    const int kind = cs->playerdata.batchtank[i];
    PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
    const int level = cs->ingamelevel[static_cast<size_t>(n)];
    const int price = RepairPrice(tank, level);
    // A destroyed tank (0 HP, level back to 0) would be revived for nothing: it waits for its
    // respawn like any other.
    if (kind != 0 && TankOnField(*cs, n) && cs->g_bolt >= price && tank.plonhp < static_cast<float>(tank.plonlasthp)) {
        tank.plonhp = static_cast<float>(tank.plonlasthp);
        cs->g_bolt -= price;
        eng::Object* t = cs->playingtank[i];
        PlayerEffectPlay("수리", t);
        SetActiveIf(t->find("상태바 / 레벨업확인"), level < kTopLevel);
    }
    RefTankUpText();
}

void BattleDirector::ResetTankItemInfo() {
    for (int n = 1; n <= CoreSystem::kBattleTanks; ++n) {
        const int kind = cs->playerdata.batchtank[static_cast<size_t>(n - 1)];
        cs->EqSlotCheck(kind);
        const PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
        eng::Object* button = SlotButton(*cs, n);
        eng::Object* info = button ? button->find("탱크정보가림 / 탱크정보") : nullptr;
        if (!info) continue;
        for (size_t k = 1; k < kItemIcons.size(); ++k) {
            eng::Object* icon = info->findChild(kItemIcons[k]);
            if (!icon) continue;
            icon->setActive(false);
            const EqSlotData& slot = tank.infosloton[k];
            if (!slot.sloton) continue;
            icon->setActive(true);
            if (slot.eqslot) {
                if (const std::string* fitted = SpriteOf(slot.eqslot->findChild("장착이미지")))
                    SetPicture(icon->findChild("아이콘"), *fitted);
                if (const std::string* frame = SpriteOf(slot.eqslot)) SetPicture(icon, *frame);
            }
            SetActiveIf(icon->findChild("빈칸"), slot.eqnum == emptyslot);
        }
    }
    RenewTankItemInfo();
}

void BattleDirector::RenewTankItemInfo() {
    if (cs->selectintank < 1 || cs->selectintank > CoreSystem::kBattleTanks) return;
    eng::Object* button = SlotButton(*cs, cs->selectintank);
    eng::Object* info = button ? button->find("탱크정보가림 / 탱크정보") : nullptr;
    if (!info) return;
    // "장비1" unlocks at level 2, "장비2" at 3, "장비3" at 4, "장비4" at 5.
    const int level = cs->ingamelevel[static_cast<size_t>(cs->selectintank)];
    for (size_t k = 1; k < kItemIcons.size(); ++k)
        if (eng::Object* icon = info->findChild(kItemIcons[k]))
            SetActiveIf(icon->findChild("비활성"), static_cast<int>(k) >= level);
}

void BattleDirector::IngameEqslotCheck(int n) {
    if (n < 1 || n > CoreSystem::kBattleTanks) return;
    const size_t i = static_cast<size_t>(n - 1);
    const int kind = cs->playerdata.batchtank[i];
    if (kind == 0) return;
    PlonData& tank = cs->playerdata.tank[static_cast<size_t>(kind)];
    const int level = cs->ingamelevel[static_cast<size_t>(n)];
    for (EqSlotData& slot : tank.eqdata) {
        bool on = level >= slot.ingameenableslot;
        if (slot.disableslot != 0 && level >= slot.disableslot) on = false;
        if (slot.ingameenableslot == 0) on = false;
        slot.ingamesloton = on;
    }
    // The weapons fire as missiles: their pictures on this tank's turret stay hidden.
    eng::Object* t = cs->playingtank[i];
    eng::Object* turret = t && !tank.modelname.empty() ? t->find(tank.modelname + " / 포탑") : nullptr;
    if (!turret) return;
    SetActiveIf(turret->find("주무기 / 포탑"), false);
    for (int j = 1; j <= 6; ++j) {
        SetActiveIf(turret->find("주무기 / " + std::to_string(j)), false);
        SetActiveIf(turret->find("특수무기 / " + std::to_string(j)), false);
    }
}

}  // namespace game
