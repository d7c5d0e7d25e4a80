/*
 * Applies the placement rules to the player's deployment slots and reports what happened, then
 * reads the same slots back for the tank lists. Callers number slots from 1 while the array starts
 * at 0, so the conversion happens here. Refused and unowned requests return before any slot is
 * written.
 */
#include "progression/deployment.h"

#include <algorithm>

#include "core/player_data.h"

namespace game {

bool IsRealTank(const PlayerData& p, int kind) {
    return kind >= kFirstRealTank && kind <= kLastRealTank && static_cast<size_t>(kind) < p.tank.size() &&
           p.tank[static_cast<size_t>(kind)].modelname != kPlaceholderModel;
}

void PutDefaultTankFirst(std::array<int, Cons::maxunit>& slots) {
    // Removes the default tank from the later slots first, so it never stands twice once slot 1 is
    // set.
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i] == kDefaultTank) slots[i] = 0;
    slots[0] = kDefaultTank;
}

DeployResult DeployTank(PlayerData& p, int slot, int kind) {
    auto& slots = p.batchtank;
    if (slot < 1 || slot > static_cast<int>(slots.size())) return DeployResult::Refused;
    if (kind == 0) {
        PutDefaultTankFirst(slots);
        // Clearing slot 1 means tank 1 stands there again, so only the other slots become 0.
        if (slot != 1) slots[static_cast<size_t>(slot - 1)] = 0;
        return DeployResult::Cleared;
    }
    if (!IsRealTank(p, kind)) return DeployResult::Refused;
    if (p.tank[static_cast<size_t>(kind)].tgrade < 1) return DeployResult::NotOwned;
    if (std::find(slots.begin(), slots.end(), kind) != slots.end()) {
        PutDefaultTankFirst(slots);
        return DeployResult::AlreadyDeployed;
    }
    // Tank 1 placed elsewhere keeps whatever replaced it in slot 1: it stands once.
    if (kind != kDefaultTank) PutDefaultTankFirst(slots);
    slots[static_cast<size_t>(slot - 1)] = kind;
    return DeployResult::Deployed;
}

TankListState TankListStateOf(const PlayerData& p, int kind) {
    TankListState s;
    if (kind < 0 || static_cast<size_t>(kind) >= p.tank.size() || p.tank[static_cast<size_t>(kind)].tgrade < 1) return s;
    const auto it = std::find(p.batchtank.begin(), p.batchtank.end(), kind);
    if (it == p.batchtank.end()) {
        s.kind = TankListState::Idle;
    } else {
        s.kind = TankListState::Deployed;
        // The distance from the start is the array index, so one is added for the slot number.
        s.slot = static_cast<int>(it - p.batchtank.begin()) + 1;
    }
    return s;
}

}  // namespace game
