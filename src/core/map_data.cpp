/*
 * Holds the fixed stage definitions in compact rows and expands them into full stage records.
 * InitMapData clears the table, copies the plain values of each row and then writes the enemy base
 * slots in two layers, bunkers below and the listed towers on top. Stage is the bounds-checked way
 * to a record afterwards.
 */
#include "core/map_data.h"

#include <cstddef>
#include <vector>

#include "core/constants.h"

namespace game {
namespace {

// One tower type and the base slots it occupies.
struct BaseGroup {
    int type;
    std::vector<int> slots;
};

// The rows below are brace-initialised by position, so a field added or moved here has to be added
// or moved in each row too.
struct StageRow {
    int stage;
    std::array<int, 3> pmitem;
    int givecore;
    float starthp, endhp, endwave;
    bool bunkers;  // slots 0..34 start as 벙커타워 before the listed ones are set
    std::vector<BaseGroup> bases;
};

constexpr int kBunkerSlots = 35;

// The list is built on the first call and the same one is returned from then on.
const std::vector<StageRow>& stageRows() {
    // The defined stages; every other record stays zero.
    static const std::vector<StageRow> rows = {
        {0, {200, 201, 207}, 32, 1.0f, 2, 6, true, {{ctw::메인타워, {0}}}},
        {1, {202, 203, 206}, 40, 1.2f, 3, 8, true, {{ctw::메인타워, {0}}, {ctw::공격력감소타워, {1, 6}}}},
        {2, {203, 204, 205}, 48, 1.4f, 4, 10, true,
         {{ctw::메인타워, {0}}, {ctw::공격력감소타워, {2, 7}}, {ctw::스턴타워, {3, 9, 12}}}},
        {3, {202, 205, 206}, 52, 1.6f, 5, 12, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {3, 8, 9}}, {ctw::이속감소타워, {6, 11}}}},
        {4, {200, 202, 204}, 56, 1.8f, 7, 14, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 3}}, {ctw::스턴타워, {4, 10}},
          {ctw::이속증가타워, {5}}, {ctw::공격력감소타워, {7}}, {ctw::체력회복타워, {8}}}},
        {5, {201, 204, 205}, 60, 2.0f, 8, 16, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 2, 11}}, {ctw::이속증가타워, {4}},
          {ctw::이속감소타워, {6, 16}}, {ctw::공격력감소타워, {10}}, {ctw::체력회복타워, {12}}}},
        {6, {201, 203, 205}, 64, 2.2f, 10, 18, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 2}}, {ctw::스턴타워, {6, 13}},
          {ctw::이속증가타워, {7}}, {ctw::공격력감소타워, {10}}, {ctw::체력회복타워, {14}}}},
        {7, {205, 206, 207}, 72, 2.4f, 12, 20, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 2}}, {ctw::이속증가타워, {6, 10}},
          {ctw::공격력감소타워, {9, 14}}, {ctw::스턴타워, {11}}, {ctw::체력회복타워, {12}},
          {ctw::이속감소타워, {17}}}},
        {8, {200, 201, 204}, 80, 2.6f, 13, 20, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 2, 10}}, {ctw::이속증가타워, {5, 6}},
          {ctw::공격력감소타워, {7, 14}}, {ctw::스턴타워, {8}}, {ctw::이속감소타워, {9, 11}},
          {ctw::체력회복타워, {16, 17}}}},
        {9, {200, 203, 207}, 90, 2.8f, 14, 20, true,
         {{ctw::메인타워, {0}}, {ctw::데미지타워, {1, 2, 3, 4, 17, 18}}, {ctw::이속감소타워, {7}},
          {ctw::이속증가타워, {8, 14}}, {ctw::체력회복타워, {9, 13}}, {ctw::스턴타워, {10}},
          {ctw::공격력감소타워, {21}}}},
        {69, {emptyslot, emptyslot, emptyslot}, 28, 1.0f, 0.3f, 15, true,
         {{ctw::메인타워, {0}}, {ctw::이속증가타워, {3, 20, 23}}}},
        {70, {emptyslot, emptyslot, emptyslot}, 0, 1.0f, 0.3f, 15, false, {}},
    };
    return rows;
}

}  // namespace

void StageTables::InitMapData() {
    // Starting from fresh records means a repeated call leaves nothing behind from the previous
    // one.
    mapdata.assign(kStages, MapData{});
    for (const StageRow& r : stageRows()) {
        // The stage number is used as an index without a check, so kStages has to be above 70, the
        // highest stage listed.
        MapData& m = mapdata[static_cast<size_t>(r.stage)];
        m.pmitem = r.pmitem;
        m.givecore = r.givecore;
        m.starthp = r.starthp;
        m.endhp = r.endhp;
        m.endwave = r.endwave;
        if (r.bunkers)
            for (int s = 0; s < kBunkerSlots; ++s) m.enemybase[static_cast<size_t>(s)] = ctw::벙커타워;
        // Runs after the bunker fill because it overwrites it. In stage 1, slot 0 becomes 메인타워 and
        // slots 1 and 6 become 공격력감소타워, which leaves 32 of the 35 as 벙커타워. Stage 70 has neither
        // layer, so its slots keep their defaults.
        for (const BaseGroup& g : r.bases)
            for (int s : g.slots) m.enemybase[static_cast<size_t>(s)] = g.type;
    }
}

// Null means only that the index lies outside the table. A stage without a row, such as 10, still
// gives a pointer, to a record left at its defaults.
MapData* StageTables::Stage(int index) {
    if (index < 0 || static_cast<size_t>(index) >= mapdata.size()) return nullptr;
    return &mapdata[static_cast<size_t>(index)];
}

const MapData* StageTables::Stage(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= mapdata.size()) return nullptr;
    return &mapdata[static_cast<size_t>(index)];
}

}  // namespace game
