/*
 * Tests the monster table and the timeline of a round. The table is filled by initmonster and read
 * by type number, with picture paths that depend on the files present. The timeline has 1500 steps
 * with several entries each: InitRoundData makes the rows, AddMonster or a script fills them,
 * LastMonsterVel gives the length at which play wraps, and SummonMonster plays one step through
 * two callbacks. The Timeline fixture records those callbacks in lists that the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/constants.h"
#include "core/table_fixture.h"
#include "core/monster_data.h"

using namespace game;

namespace {

TEST(MonsterTable, HoldsTheFifteenMonstersAndEightBuildings) {
    tabletest::ScratchData data;
    // The files must exist before initmonster runs, since it sets the paths. Only type 15 gets
    // pictures here, so type 1 shows the missing case.
    data.write("Imagekr/적유닛/고스트.svg", "<svg/>");
    data.write("Imagekr/적유닛/고스트/00.svg", "<svg/>");
    MonsterData t;
    t.initmonster();
    ASSERT_EQ(t.monster.size(), 1000u);
    const struct {
        int type;
        const char* name;
        float size, hp, speed, damage;
        int armor;
        float skill;
    } cases[] = {
        {1, "일반", 1, 40, 20, 1, 1, 0},          {2, "불", 1, 75, 20, 1, 0, 8},
        {7, "빠른콩", 1, 30, 30, 1, 0, 0},        {11, "술통", 1, 300, 20, 3, 2, 0},
        {13, "대포", 1, 1200, 20, 2, 0, 6},       {15, "고스트", 1, 60, 20, 1, 0, 0},
        {500, "메인타워", 100, 3500, 0, 1, 3, 0}, {502, "이속감소타워", 100, 2200, 0, 1, 1, 5},
        {506, "체력회복타워", 100, 2800, 0, 1, 2, 4}, {507, "벙커타워", 100, 1200, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const MonsterStats* m = t.Type(c.type);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->monstertype, c.type);
        EXPECT_EQ(m->monstername, c.name);
        EXPECT_EQ(m->aniname, c.name);
        EXPECT_EQ(m->monstersize, c.size);
        EXPECT_EQ(m->monsterhp, c.hp);
        EXPECT_EQ(m->monsterspeed, c.speed);
        EXPECT_EQ(m->monsterdamage, c.damage);
        EXPECT_EQ(m->armor, c.armor);
        EXPECT_EQ(m->skilltime, c.skill);
    }
    int defined = 0;
    for (int k = 0; k < kMonsterTypes; ++k) defined += t.IsDefined(k);
    EXPECT_EQ(defined, 23);
    // These lie just outside the two used ranges, 1 to 15 and 500 to 507, and at the ends of the
    // table.
    for (int k : {0, 16, 499, 508, 999}) EXPECT_FALSE(t.IsDefined(k)) << k;
    EXPECT_EQ(t.Type(-1), nullptr);
    EXPECT_EQ(t.Type(1000), nullptr);
    // Pictures by name; a missing one leaves the path empty.
    EXPECT_EQ(t.Type(15)->imgpath, "Imagekr/적유닛/고스트");
    EXPECT_EQ(t.Type(15)->anipath, "Imagekr/적유닛/고스트");
    EXPECT_EQ(t.Type(1)->imgpath, "");
    EXPECT_EQ(t.Type(1)->anipath, "");
}

class Timeline : public ::testing::Test {
protected:
    void SetUp() override { rd.InitRoundData(); }
    SummonCalls recorder() {
        // The order matters: the first callback takes a break's value, the second a monster's type
        // and point. Both capture the fixture, so the calls must not outlive it.
        return {[this](float v) { skips.push_back(v); },
                [this](int type, int point) { spawns.emplace_back(type, point); }};
    }
    RoundData rd;
    std::vector<float> skips;
    std::vector<std::pair<int, int>> spawns;
};

TEST_F(Timeline, LastMonsterVelIsTheStepAfterTheLastWaveUsed) {
    // The result is the end of the 100-step wave holding the latest entry, (step / 100 + 1) * 100,
    // so 299 gives 300 but 300 gives 400. A break counts as an entry. In the step 0 case the entry
    // at step 10 is the latest, still in the first wave.
    const struct {
        int step, type, expected;
    } cases[] = {
        {250, 3, 300}, {299, 3, 300}, {300, 3, 400}, {1234, wavebreak, 1300}, {0, 1, 100}, {1499, 2, 1500},
    };
    for (const auto& c : cases) {
        rd.ClearRoundData();
        rd.AddMonster(10, 1, 0);
        rd.AddMonster(c.step, c.type, 5);
        EXPECT_EQ(rd.LastMonsterVel(), c.expected) << "entry at step " << c.step;
    }
    rd.ClearRoundData();
    EXPECT_EQ(rd.LastMonsterVel(), 0);
}

TEST_F(Timeline, AllMonsterVelCountsMonstersButNotBreaks) {
    // No entry overwrites another: monster steps are multiples of 7 up to 273, and the break steps
    // 90, 190 and so on miss them.
    for (int i = 0; i < 40; ++i) rd.AddMonster(i * 7, 1 + i % 15, i % 6);
    for (int w = 0; w < 5; ++w) rd.AddMonster(w * 100 + 90, wavebreak, 0);
    EXPECT_EQ(rd.AllMonsterVel(), 40);
}

TEST_F(Timeline, AStepSpawnsAtItsPointsAndStartsBreaks) {
    rd.AddMonster(5, 1, 0);
    rd.AddMonster(5, 7, 3);
    rd.AddMonster(5, wavebreak, 5);
    rd.AddMonster(6, wavebreak, 0);
    // A type above wavebreak is a break as well, so step 6 adds two and the total goes from 1 to
    // 3.
    rd.AddMonster(6, wavebreak + 5, 2);
    const SummonCalls calls = recorder();
    rd.SummonMonster(5, 300, calls);
    // Entries count from 0 but spawn points from 1, so entry 3 spawns at point 4. The break in
    // entry 5 spawns nothing.
    EXPECT_EQ(spawns, (std::vector<std::pair<int, int>>{{1, 1}, {7, 4}}));
    EXPECT_EQ(skips, (std::vector<float>{77}));
    rd.SummonMonster(6, 300, calls);
    EXPECT_EQ(skips.size(), 3u) << "every break entry of a step starts a break";
    EXPECT_EQ(rd.somvel, 5);
    rd.SummonMonster(7, 300, calls);  // an empty step
    EXPECT_EQ(rd.somvel, 5);
    EXPECT_EQ(spawns.size(), 2u);
}

TEST_F(Timeline, PlayingWrapsAtTheLastWave) {
    rd.AddMonster(0, 4, 1);
    rd.AddMonster(250, 9, 2);
    const int last = rd.LastMonsterVel();
    ASSERT_EQ(last, 300);
    const SummonCalls calls = recorder();
    // The row is the step modulo 300: 300 and 600 play row 0, and 550 and 850 play row 250.
    for (int step : {300, 550, 600, 850}) rd.SummonMonster(step, last, calls);
    EXPECT_EQ(spawns, (std::vector<std::pair<int, int>>{{4, 2}, {9, 3}, {4, 2}, {9, 3}}));
}

// With no entry at all the row is the raw step, which runs past the timeline.
TEST_F(Timeline, StepsBeyondAnEmptyTimelinePlayNothing) {
    const SummonCalls calls = recorder();
    // A length of 0 cannot be a divisor, so the step itself must be checked against the rows: 1499
    // is the last one, and 1500, 100000 and -1 fall outside.
    for (int step : {0, 1499, 1500, 100000, -1}) rd.SummonMonster(step, 0, calls);
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(skips.empty());
    RoundData unmade;  // before InitRoundData
    unmade.SummonMonster(0, 0, calls);
    EXPECT_EQ(unmade.LastMonsterVel(), 0);
}

TEST_F(Timeline, AddMonsterIgnoresPlacesOutsideTheTimeline) {
    const std::pair<int, int> outside[] = {{-1, 0}, {1500, 0}, {0, -1}, {0, kSommonEntries}};
    for (auto [step, point] : outside) rd.AddMonster(step, 3, point);
    EXPECT_EQ(rd.AllMonsterVel(), 0);
    // The last step and a high point are accepted, although script rows carry only points 0 to 5.
    rd.AddMonster(1499, 3, 15);
    EXPECT_EQ(rd.AllMonsterVel(), 1);
}

// The returned nodes are handles into doc, so doc must outlive them. Point p is written to element
// m followed by p + 1, which puts point 4 in m5.
std::vector<pugi::xml_node> rowsOf(pugi::xml_document& doc, int n, int step, int point, const char* value) {
    pugi::xml_node root = doc.append_child("TextSet");
    std::vector<pugi::xml_node> rows;
    for (int r = 0; r < n; ++r) {
        pugi::xml_node row = root.append_child("text");
        for (int p = 0; p < 6; ++p)
            row.append_child(("m" + std::to_string(p + 1)).c_str()).text() = r == step && p == point ? value : "0";
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Timeline, FillingFromAScriptLogsEveryEntry) {
    pugi::xml_document doc;
    const auto rows = rowsOf(doc, 1500, 420, 4, "13");
    int lines = 0;
    std::string lastNonZero;
    rd.PrintDebug = [&](const std::string& s) {
        ++lines;
        if (s != "0") lastNonZero = s;
    };
    rd.AddMonster(3, 2, 0);  // an old stage's entry
    std::string err;
    ASSERT_TRUE(rd.FillTimeline(rows, "xml/MonsterRound_1", &err)) << err;
    // 1500 rows of six entries give 9000 lines, zeros included, plus one more line.
    EXPECT_EQ(lines, 1 + 9000);
    EXPECT_EQ(lastNonZero, "13");
    EXPECT_EQ(rd.smondata[420].monsterdata[4].type, 13);
    // A count of 1 and not 2 shows that the old entry at step 3 did not survive the fill.
    EXPECT_EQ(rd.AllMonsterVel(), 1);
    EXPECT_EQ(rd.somvel, 0);
}

TEST_F(Timeline, ABadScriptLeavesTheTimelineCleared) {
    rd.AddMonster(3, 2, 0);
    // The error counts rows from 0 and elements from 1, so step 7, point 1 is reported as row 7,
    // m2. The second script is one row short of 1500.
    const struct {
        int rows;
        const char* value;
        const char* expect;
    } cases[] = {
        {1500, "불", "xml/MonsterRound_5: row 7: <m2> is \"불\""},
        {1499, "0", "xml/MonsterRound_5: 1499 text rows"},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        const auto rows = rowsOf(doc, c.rows, 7, 1, c.value);
        std::string err;
        EXPECT_FALSE(rd.FillTimeline(rows, "xml/MonsterRound_5", &err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // A failed fill must leave neither the previous stage's entry nor part of the new script,
        // so the length is back to 0.
        EXPECT_EQ(rd.LastMonsterVel(), 0);
    }
}

}  // namespace
