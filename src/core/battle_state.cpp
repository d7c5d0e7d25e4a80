// The battle values' own rules: summon prices, debuffs and the clock and gauge texts.
#include "core/battle_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/plon_data.h"

namespace game {

// --- BattleState ----------------------------------------------------------------------------

int BattleState::SummonPrice(int n, const PlonData& tank) const {
    if (n < 1 || n > Cons::maxunit) return 0;
    const size_t i = static_cast<size_t>(n);
    // A slot already on the field costs nothing here, since cost[0] applies only at level 0.
    int price = ingamelevel[i] == 0 ? tank.cost[0] : 0;
    // A running respawn countdown replaces the price instead of adding to it: 12.3 seconds left
    // cost 13 bolts, whatever cost[0] is.
    if (ingamerestime[i] > 0) price = static_cast<int>(std::ceil(ingamerestime[i]));
    return price;
}

void BattleState::ClearDebuffs() {
    for (auto& row : playerdebuf) row.fill(0);
}

bool BattleState::HasDebuff(int slotIndex, Debuff debuff) const {
    const int kind = static_cast<int>(debuff);
    // Slots count from 0 here, unlike in SummonPrice; both indexes are checked before the array is
    // read.
    if (slotIndex < 0 || slotIndex >= Cons::maxunit || kind < 0 || kind >= kDebuffKinds) return false;
    return playerdebuf[static_cast<size_t>(slotIndex)][static_cast<size_t>(kind)] > 0;
}

float SnapToLabel(float position) { return std::round(position * 10) / 10; }

std::string ClockText(float seconds) {
    const int t = static_cast<int>(seconds);
    return std::to_string(t / 3600) + ":" + std::to_string(t % 3600 / 60) + ":" + std::to_string(t % 3600 % 60);
}

float WaveGaugeAt(float start, float step, float done) {
    // Both ends are snapped, not the result, so the gauge glides between labels: start 0.52 and
    // step 1 run from 0.5 down to 0.4, passing 0.45 at half done.
    const float from = SnapToLabel(start), to = SnapToLabel(start - 0.1f * step);
    return from + std::clamp(done, 0.0f, 1.0f) * (to - from);
}

std::string BreakSecondsText(float left) { return ShortDecimal(std::ceil(std::max(left, 0.0f) * 10) / 10); }

}  // namespace game
