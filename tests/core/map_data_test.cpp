/*
 * Checks the stage table that InitMapData builds. The fixture fills a new StageTables before each
 * test, and the tests compare its records with expected values for stages 0 to 9, 69 and 70 and
 * with zero for a sample of the others. The last test covers Stage, the lookup that answers null
 * outside the table.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/constants.h"
#include "core/map_data.h"

using namespace game;

namespace {

class StageTable : public ::testing::Test {
protected:
    void SetUp() override { tables.InitMapData(); }
    // Uses at, so a stage number outside the table throws instead of reading foreign memory; a
    // negative one becomes a huge index and throws too.
    const MapData& stage(int k) { return tables.mapdata.at(static_cast<size_t>(k)); }
    StageTables tables;
};

// The expected record of one stage. The cases fill it by position, so a new field must be placed
// to match them.
struct StageValues {
    int stage;
    std::array<int, 3> pmitem;
    int givecore;
    float starthp, endhp, endwave;
    std::map<int, int> buildings;  // slots other than 507 among 0..34
};

TEST_F(StageTable, DefinedStagesCarryTheirValuesAndBuildings) {
    const StageValues cases[] = {
        {0, {200, 201, 207}, 32, 1.0f, 2, 6, {{0, 500}}},
        {1, {202, 203, 206}, 40, 1.2f, 3, 8, {{0, 500}, {1, 504}, {6, 504}}},
        {2, {203, 204, 205}, 48, 1.4f, 4, 10, {{0, 500}, {2, 504}, {7, 504}, {3, 503}, {9, 503}, {12, 503}}},
        {3, {202, 205, 206}, 52, 1.6f, 5, 12, {{0, 500}, {3, 501}, {8, 501}, {9, 501}, {6, 502}, {11, 502}}},
        {4, {200, 202, 204}, 56, 1.8f, 7, 14,
         {{0, 500}, {1, 501}, {3, 501}, {4, 503}, {10, 503}, {5, 505}, {7, 504}, {8, 506}}},
        {5, {201, 204, 205}, 60, 2.0f, 8, 16,
         {{0, 500}, {1, 501}, {2, 501}, {11, 501}, {4, 505}, {6, 502}, {16, 502}, {10, 504}, {12, 506}}},
        {6, {201, 203, 205}, 64, 2.2f, 10, 18,
         {{0, 500}, {1, 501}, {2, 501}, {6, 503}, {13, 503}, {7, 505}, {10, 504}, {14, 506}}},
        {7, {205, 206, 207}, 72, 2.4f, 12, 20,
         {{0, 500}, {1, 501}, {2, 501}, {6, 505}, {10, 505}, {9, 504}, {14, 504}, {11, 503}, {12, 506}, {17, 502}}},
        {8, {200, 201, 204}, 80, 2.6f, 13, 20,
         {{0, 500}, {1, 501}, {2, 501}, {10, 501}, {5, 505}, {6, 505}, {7, 504}, {14, 504}, {8, 503}, {9, 502},
          {11, 502}, {16, 506}, {17, 506}}},
        {9, {200, 203, 207}, 90, 2.8f, 14, 20,
         {{0, 500}, {1, 501}, {2, 501}, {3, 501}, {4, 501}, {17, 501}, {18, 501}, {7, 502}, {8, 505}, {14, 505},
          {9, 506}, {13, 506}, {10, 503}, {21, 504}}},
        {69, {888, 888, 888}, 28, 1.0f, 0.3f, 15, {{0, 500}, {3, 505}, {20, 505}, {23, 505}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        const MapData& m = stage(c.stage);
        EXPECT_EQ(m.pmitem, c.pmitem);
        EXPECT_EQ(m.givecore, c.givecore);
        EXPECT_FLOAT_EQ(m.starthp, c.starthp);
        EXPECT_FLOAT_EQ(m.endhp, c.endhp);
        EXPECT_FLOAT_EQ(m.endwave, c.endwave);
        for (int s = 0; s < kEnemyBaseSlots; ++s) {
            const auto it = c.buildings.find(s);
            // A listed slot holds its listed building. Other slots hold the bunker tower up to
            // slot 34 and 0 from slot 35 on.
            const int expected = it != c.buildings.end() ? it->second : s < 35 ? ctw::벙커타워 : 0;
            EXPECT_EQ(m.enemybase[static_cast<size_t>(s)], expected) << "slot " << s;
        }
        // A newly built table holds no progress: not cleared, no stars.
        EXPECT_FALSE(m.clear);
        EXPECT_EQ(m.clearstar, (std::array<int, 3>{}));
    }
    // Spells the rule out in plain numbers for stage 2, where slot 13 is not listed and slot 35 is
    // the first one past the filled range. It also ties the named constant to 507.
    EXPECT_EQ(stage(2).enemybase[13], 507);
    EXPECT_EQ(stage(2).enemybase[35], 0);
}

TEST_F(StageTable, StageSeventyHasNoBuildingsRewardOrItems) {
    const MapData& m = stage(70);
    EXPECT_EQ(m.enemybase, (std::array<int, kEnemyBaseSlots>{}));
    EXPECT_EQ(m.givecore, 0);
    EXPECT_EQ(m.pmitem, (std::array<int, 3>{emptyslot, emptyslot, emptyslot}));
    // The starting health is what still tells this stage from an undefined one, where it is 0.
    EXPECT_FLOAT_EQ(m.starthp, 1.0f);
}

TEST_F(StageTable, UndefinedStagesStayZero) {
    // The size is asserted first because the loop reads the last record by index.
    ASSERT_EQ(tables.mapdata.size(), static_cast<size_t>(kStages));
    // The neighbours of the defined stages, 10, 68 and 71, then one far inside the gap and the
    // last record.
    for (int k : {10, 68, 71, 1000, kStages - 1}) {
        SCOPED_TRACE(k);
        const MapData& m = stage(k);
        EXPECT_EQ(m.enemybase, (std::array<int, kEnemyBaseSlots>{}));
        EXPECT_EQ(m.givecore, 0);
        EXPECT_EQ(m.starthp, 0);
        EXPECT_EQ(m.pmitem, (std::array<int, 3>{}));
    }
    // Covers stages 0 to 69, defined or not. Stage 70 is left out of this check.
    for (int k = 0; k < 70; ++k) EXPECT_EQ(stage(k).buftype, (std::array<int, kEnemyBaseSlots>{}));
}

TEST_F(StageTable, RecordsAreReachableOnlyWithinTheTable) {
    // Compares addresses, not contents: the caller gets the record in the table itself, so a
    // change made through the pointer stays.
    EXPECT_EQ(tables.Stage(0), &tables.mapdata[0]);
    EXPECT_EQ(tables.Stage(kStages - 1), &tables.mapdata.back());
    EXPECT_EQ(tables.Stage(-1), nullptr);
    EXPECT_EQ(tables.Stage(kStages), nullptr);
    // Without InitMapData the table has no records, so even stage 0 gives null.
    EXPECT_EQ(StageTables{}.Stage(0), nullptr);
}

}  // namespace
