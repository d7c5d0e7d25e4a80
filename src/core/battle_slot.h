#pragma once
// A battle slot: one of the five places a deployed tank fights from. Its number is 1..5, as in
// the object names ("플레이캐릭터" + n) and in the per-slot arrays that count from 1
// (ingamelevel, ingamerestime); its index is number − 1, as in those that count from 0
// (batchtank, playerdebuf, playingtank). A slot is made only from a checked number or index, so
// holding one means both are in range.
#include <array>
#include <cstddef>
#include <optional>

namespace game {

struct PlayerData;
struct PlonData;

class BattleSlot {
public:
    static constexpr int kCount = 5;

    static constexpr std::optional<BattleSlot> FromNumber(int n) {
        if (n < 1 || n > kCount) return std::nullopt;
        return BattleSlot(n);
    }
    static constexpr std::optional<BattleSlot> FromIndex(int i) { return FromNumber(i + 1); }
    // The five slots in order.
    static constexpr std::array<BattleSlot, kCount> All() {
        return {BattleSlot(1), BattleSlot(2), BattleSlot(3), BattleSlot(4), BattleSlot(5)};
    }

    constexpr int number() const { return n_; }
    constexpr std::size_t index() const { return static_cast<std::size_t>(n_ - 1); }
    constexpr bool operator==(const BattleSlot&) const = default;

private:
    explicit constexpr BattleSlot(int n) : n_(n) {}
    int n_;
};

// The tank record deployed in a slot, or nullptr when the slot's deployment names no kind of the
// roster (a number outside 1..5 is no slot at all). An empty deployment (kind 0) is the roster's
// record 0, which holds no tank.
PlonData* TankInSlot(PlayerData& playerdata, BattleSlot slot);
const PlonData* TankInSlot(const PlayerData& playerdata, BattleSlot slot);
PlonData* TankInSlot(PlayerData& playerdata, int number);
const PlonData* TankInSlot(const PlayerData& playerdata, int number);
// For what only shows a slot's tank: the deployed record, or a record of no tank (no model, no
// HP, no prices) when there is none.
const PlonData& ShownTankInSlot(const PlayerData& playerdata, int number);

}  // namespace game
