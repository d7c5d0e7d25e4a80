// The tank panel of a battle slot: the level badge on the tank and the level and price texts.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/core_system.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace game {

namespace {

constexpr std::string_view kSlotButtons = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드";
constexpr std::array<std::string_view, 6> kSlotButtonNames = {
    "", "업그레이드탱크1", "업그레이드탱크2", "업그레이드탱크3", "업그레이드탱크4", "업그레이드탱크5"};
constexpr std::array<std::string_view, 6> kBadgeNames = {"", "레벨1", "레벨2", "레벨3", "레벨4", "레벨5"};

void SetNumber(eng::Object* o, int value) {
    if (!o) return;
    if (auto* t = o->get<eng::Text>()) t->setText(std::to_string(value));
}

// The price of the next level as the label shows it, with the tank's discount taken off.
int UpgradePrice(const PlonData& tank, int level) {
    if (level < 0 || static_cast<size_t>(level) >= tank.cost.size()) return 0;
    const int full = tank.cost[static_cast<size_t>(level)];
    return full - static_cast<int>(std::trunc(tank.assist5 * static_cast<float>(full)));
}

// Bolts for a repair to full HP at in-battle level `level`.
int RepairPrice(const PlonData& tank, int level) {
    // A tank whose maximum was lowered under its current HP is not damaged: no negative price.
    const int missing = static_cast<int>(std::trunc(static_cast<float>(tank.plonlasthp) - tank.plonhp));
    if (missing <= 0) return 0;
    return tank.pay * missing * level / 2;
}

}  // namespace

void CoreSystem::TankLevel(int n) {
    if (n < 1 || n > kBattleTanks) return;
    eng::Object* t = playingtank[static_cast<size_t>(n - 1)];
    eng::Object* badge = t ? t->findChild("레벨표시") : nullptr;
    if (!badge) return;
    for (size_t c = 0; c < badge->childCount(); ++c) badge->child(c)->setActive(false);
    // Level 0 (off the field) has no pip of its own.
    const int level = ingamelevel[static_cast<size_t>(n)];
    if (level >= 1 && static_cast<size_t>(level) < kBadgeNames.size())
        if (eng::Object* pips = badge->findChild(kBadgeNames[static_cast<size_t>(level)])) pips->setActive(true);
}

void CoreSystem::RefTankUpText() {
    eng::Object* buttons = Allobj ? Allobj->find(kSlotButtons) : nullptr;
    for (int n = 1; n <= kBattleTanks; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const PlonData& tank = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
        const int level = ingamelevel[static_cast<size_t>(n)];
        if (eng::Object* bar = playingtank[i] ? playingtank[i]->findChild("상태바") : nullptr) {
            if (eng::Object* up = bar->findChild("레벨업확인")) SetNumber(up->findChild("가격"), UpgradePrice(tank, level));
            if (eng::Object* fix = bar->findChild("탱크수리")) SetNumber(fix->findChild("가격"), RepairPrice(tank, level));
        }
        if (eng::Object* slot = buttons ? buttons->findChild(kSlotButtonNames[static_cast<size_t>(n)]) : nullptr)
            SetNumber(slot->findChild("레벨"), level);
    }
}

}  // namespace game
