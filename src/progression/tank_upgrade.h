#pragma once
// Tank management apart from the screens: buying a tank and raising its permanent level.
namespace game {

struct PlayerData;
struct InvenTory;

inline constexpr int kMaxTankLevel = 10;  // stored 0..10, shown as level + 1
inline constexpr int kMaxItemLevel = 9;

// Cores for the next permanent level from `level`; 0 at 10 and above (and below 0).
int TankLevelPrice(int level);

enum class TankUpgrade { Raised, NotOwned, AtMaximum, TooFewCores, NoTank };
// Raises tank `kind`'s level by one for TankLevelPrice cores. Only an owned tank (tgrade ≥ 1)
// is raised; the grade follows the level through the caller's EqSlotCheck.
TankUpgrade RaiseTankLevel(PlayerData& p, int kind);

// Buys tank `kind` for its price in cores: only a tank not owned yet, and only when the cores
// cover the price. True when it was bought.
bool BuyTank(PlayerData& p, int kind);

// Gold for the next item level from `level`: 2^(level + 1) × 100.
int ItemLevelPrice(int level);
// Raises an item's level by one (up to 9) for ItemLevelPrice gold; false when refused.
bool RaiseItemLevel(PlayerData& p, InvenTory& item);

}  // namespace game
