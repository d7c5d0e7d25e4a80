/*
 * Sells tanks and raises tank and item levels against the player's balance: tanks are paid in
 * cores, items in gold. Each operation runs its checks first and takes the price last, just before
 * the change it pays for. A refusal therefore costs nothing and leaves the level or grade as it
 * was.
 */
#include "progression/tank_upgrade.h"

#include <array>

#include "core/inventory.h"
#include "core/player_data.h"
#include "progression/deployment.h"

namespace game {

namespace {
// Indexed by the current level, not the one being bought: 0 to 1 costs 10, 9 to 10 costs 1200.
constexpr std::array<int, kMaxTankLevel> kLevelPrices{10, 20, 40, 80, 160, 320, 640, 800, 1000, 1200};
}

int TankLevelPrice(int level) {
    return level >= 0 && level < kMaxTankLevel ? kLevelPrices[static_cast<size_t>(level)] : 0;
}

TankUpgrade RaiseTankLevel(PlayerData& p, int kind) {
    // Must come before the indexing below, which trusts kind.
    if (!IsRealTank(p, kind)) return TankUpgrade::NoTank;
    PlonData& t = p.tank[static_cast<size_t>(kind)];
    if (t.tgrade < 1) return TankUpgrade::NotOwned;
    if (t.level >= kMaxTankLevel) return TankUpgrade::AtMaximum;
    const int price = TankLevelPrice(t.level);
    if (p.Getcash() < price) return TankUpgrade::TooFewCores;
    p.Addcash(-price);
    ++t.level;
    return TankUpgrade::Raised;
}

bool BuyTank(PlayerData& p, int kind) {
    if (!IsRealTank(p, kind)) return false;
    PlonData& t = p.tank[static_cast<size_t>(kind)];
    // An owned tank is not sold again: the price would be taken twice and the grade reset.
    if (t.tgrade >= 1 || p.Getcash() < t.price) return false;
    p.Addcash(-t.price);
    t.tgrade = 1;
    return true;
}

int ItemLevelPrice(int level) { return level < 0 || level >= 30 ? 0 : (2 << level) * 100; }

bool RaiseItemLevel(PlayerData& p, InvenTory& item) {
    if (item.itemnum <= 0 || item.itemlevel >= kMaxItemLevel) return false;
    // The level is below 9 here, so the dearest step is (2 << 8) * 100 = 51200.
    const int price = ItemLevelPrice(item.itemlevel);
    if (p.Getmoney() < price) return false;
    p.Addmoney(-price);
    ++item.itemlevel;
    return true;
}

}  // namespace game
