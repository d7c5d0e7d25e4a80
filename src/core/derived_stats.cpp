// Derived tank stats: permanent level, player skills and the fitted support items turned into
// what a battle reads. Nothing in the battle derives these itself.
#include <array>
#include <cmath>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"

namespace game {

namespace {

// HP and damage steps by permanent level 0..10.
int HpStep(int level) { return level > 8 ? 3 : level > 5 ? 2 : level > 2 ? 1 : 0; }
float DamageStep(int level) { return level > 6 ? 1.0f : level > 3 ? 0.5f : level > 0 ? 0.25f : 0.0f; }

// The four slots that take support items, with the in-battle level that opens each.
constexpr std::array<int, 4> kBonusSlots{kSpecialWeaponSlot0, kSupportSlot0, kSupportSlot0 + 1, kSupportSlot0 + 2};
constexpr std::array<int, 4> kBonusLevels{2, 3, 4, 5};

void ResetAssists(PlonData& t) {
    t.assist0 = t.assist1 = t.assist2 = t.assist3 = t.assist4 = t.assist5 = 0;
    t.assist6 = t.assist7 = t.assist8 = t.assist9 = t.assist10 = 0;
    t.assist3 = 40;
}

void AddBonus(PlonData& t, int kind, float v) {
    switch (kind) {
        case 200: t.assist0 += v; break;
        case 201: t.assist1 += v; break;
        case 202: t.assist2 += v; break;
        case 203: t.assist3 = v; break;
        case 204: t.assist4 += v; break;
        case 205: t.assist5 += v; break;
        case 206: t.assist6 += v; break;
        case 207: t.assist7 += v; break;
        default: break;  // special weapons and empty slots add nothing
    }
}

// Everything after the item bonuses; `topUp` raises the current HP with the maximum.
void DeriveRest(PlonData& t, const std::array<std::array<int, 4>, 2>& skill, bool topUp) {
    const int m = t.plonfullhp + HpStep(t.level) + static_cast<int>(std::trunc(t.assist0)) + skill[0][0];
    if (topUp && t.plonlasthp < m) t.plonhp += static_cast<float>(m - t.plonlasthp);
    t.plonlasthp = m;
    const float step = DamageStep(t.level) + 0.05f * static_cast<float>(skill[0][2]);
    const float b = t.damage + step * t.damage;
    t.lastdamage = b + b * t.assist1;
    t.eqdata[kMainWeaponSlot0].damage = t.lastdamage;
    if (skill[0][1] >= 1) t.assist3 -= static_cast<float>(2 * skill[0][1] - 1);
    t.frange = t.range;
    if (skill[1][3] >= 1) t.assist5 += 0.05f * static_cast<float>(skill[1][3]);
    if (skill[0][3] >= 1) t.assist6 += 0.05f * static_cast<float>(skill[0][3]) + 0.05f;
    t.fplonspeed = t.plonspeed + static_cast<int>(std::trunc(t.assist7 * static_cast<float>(t.plonspeed)));
    t.attime = 1 / t.attackspeed;  // no attack speed: infinite, the tank never fires
}

}  // namespace

void PlayerData::CheckAssiset(const std::array<int, 10>& ingamelevel, const InventoryState& inventory,
                              const ItemTables& items) {
    assist4 = assist5 = assist6 = assist7 = 0;
    for (size_t i = 0; i < batchtank.size(); ++i) {
        const int kind = batchtank[i];
        if (kind < 0 || static_cast<size_t>(kind) >= tank.size()) continue;
        PlonData& t = tank[static_cast<size_t>(kind)];
        const int level = ingamelevel[i + 1];
        ResetAssists(t);
        for (size_t p = 0; p < kBonusSlots.size(); ++p) {
            EqSlotData& slot = t.eqdata[static_cast<size_t>(kBonusSlots[p])];
            slot.ingamesloton = level >= kBonusLevels[p];
            if (!slot.ingamesloton) continue;
            const InvenTory* entry = slot.eqnum == emptyslot ? nullptr : inventory.Entry(slot.eqnum);
            if (!entry || entry->itemnum <= 0) continue;
            AddBonus(t, entry->itemnum % 1000, items.ItemAt(entry->itemnum).damage);
        }
        DeriveRest(t, skilllevel, true);
    }
}

void PlayerData::CheckAllTankAssiset() {
    assist4 = assist5 = assist6 = assist7 = 0;
    for (PlonData& t : tank) {
        if (t.modelname == kPlaceholderModel) continue;
        ResetAssists(t);
        DeriveRest(t, skilllevel, false);
    }
}

}  // namespace game
