#pragma once
// The stage table: one MapData per stage index (0-based, shown as index + 1). Stages 0..9,
// 69 and 70 are defined; the other records stay zero.
#include <array>
#include <vector>

namespace game {

inline constexpr int kStages = 3000;
inline constexpr int kEnemyBaseSlots = 50;

struct MapData {
    bool clear = false;
    std::array<int, 3> clearstar{};  // best stars per difficulty
    std::array<int, 3> pmitem{};     // support-item kinds listed for the stage, or emptyslot
    std::array<int, kEnemyBaseSlots> enemybase{};  // ctw type per child of the map's "적기지"
    std::array<int, kEnemyBaseSlots> bufon{};
    std::array<int, kEnemyBaseSlots> buftank{};
    std::array<int, kEnemyBaseSlots> buftype{};    // buff kind per child of "버프지역"
    int givecore = 0;
    float starthp = 0;  // enemy HP factor
    float endhp = 0;
    float endwave = 0;
};

// The controller's stage table (CoreSystem inherits it: the field keeps its name mapdata).
struct StageTables {
    std::vector<MapData> mapdata;

    // Rebuilds all kStages records with the defined stages' values.
    void InitMapData();
    // The record of a stage index, or nullptr outside 0..kStages-1 (or before InitMapData).
    MapData* Stage(int index);
    const MapData* Stage(int index) const;
};

}  // namespace game
