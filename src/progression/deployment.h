#pragma once
// The deployment list apart from the screens: which tank goes into which of the five slots,
// and how each tank reads in the two tank lists (stage screen and tank management).
#include <array>

#include "core/constants.h"

namespace game {

struct PlayerData;

inline constexpr int kFirstRealTank = 1;  // kinds 1..9 are real tanks; 0 and 10.. placeholders
inline constexpr int kLastRealTank = 9;
inline constexpr int kDefaultTank = 1;    // the tank that slot 1 falls back to

// A tank kind that is a real tank of the roster (not a "미정" placeholder).
bool IsRealTank(const PlayerData& p, int kind);

enum class DeployResult {
    Deployed,         // the tank went into the chosen slot
    Cleared,          // m = 0: the chosen slot emptied
    AlreadyDeployed,  // the tank stands in a slot already: nothing but slot 1 changed
    NotOwned,         // the caller offers it for sale, or says which stage grants it
    Refused,          // a placeholder kind, or no slot chosen: nothing changed
};
// Puts tank `kind` (0 = none) into deployment slot `slot` 1..5. Slot 1 falls back to tank 1
// at every placement; no two slots ever hold the same tank, and slot 1 is never left empty.
DeployResult DeployTank(PlayerData& p, int slot, int kind);
// Slot 1 holds tank 1, which leaves any other slot it stood in.
void PutDefaultTankFirst(std::array<int, Cons::maxunit>& slots);

// What a tank list entry shows.
struct TankListState {
    enum Kind { Idle, Deployed, NotOwned } kind = NotOwned;
    int slot = 0;  // 1..5 while deployed
};
TankListState TankListStateOf(const PlayerData& p, int kind);

}  // namespace game
