/*
 * Checks the wave scripts twice over: the loader with small made-up scripts, and the shipped
 * scripts with the real loader. The first tests write XML into a scratch data folder, load it
 * through RoundScripts and look at the error text and at what stays loaded after a failure. The
 * shipped scripts are then read entry by entry against the monster table and the rules for wave
 * breaks, and poured into a RoundData timeline whose totals must agree with that reading. The last
 * test asks the generator script whether the shipped files still match its output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/constants.h"
#include "core/round_scripts.h"
#include "core/table_fixture.h"
#include "core/monster_data.h"

using namespace game;

namespace {

// A script of `rows` rows, one per line after two header lines (row r is on line r + 3);
// `cell` gives the text of child m(p + 1) of row r, or nullptr to leave the child out.
std::string scriptXml(int rows, const std::function<const char*(int r, int p)>& cell = {}) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextSet>\n";
    for (int r = 0; r < rows; ++r) {
        s += "  <text>";
        for (int p = 0; p < 6; ++p) {
            // Without a cell function every entry is "0", a step that summons nothing. An empty
            // string still writes the element, so it tests an empty value, while nullptr tests a
            // missing element.
            const char* v = cell ? cell(r, p) : "0";
            if (!v) continue;
            const std::string m = "m" + std::to_string(p + 1);
            s += "<" + m + ">" + v + "</" + m + ">";
        }
        s += "</text>\n";
    }
    return s + "</TextSet>\n";
}

TEST(WaveScripts, StagesAreNamedByIndexPlusOne) {
    EXPECT_EQ(WaveScriptResource(0), "xml/MonsterRound_1");
    EXPECT_EQ(WaveScriptResource(69), "xml/MonsterRound_70");
}

// The expected text is searched for inside the error, so a case may give just the part that
// matters, such as the row and its line.
struct BrokenScript {
    const char* what;
    std::string text;  // empty: the file is missing
    std::string expect;
};

TEST(WaveScripts, ABrokenScriptFailsNamingTheScriptAndTheRow) {
    const BrokenScript cases[] = {
        {"not XML", "<TextSet>\n<text><m1>0</m1>\n</TextSet>\n", "xml/MonsterRound_1:3: malformed XML"},
        {"missing", "", "MonsterRound_1"},
        {"wrong root", "<Rows><text/></Rows>", "xml/MonsterRound_1: no <TextSet>"},
        {"too short", scriptXml(1499), "xml/MonsterRound_1: 1499 text rows, a wave script needs 1500"},
        {"missing child", scriptXml(1500, [](int r, int p) { return r == 7 && p == 3 ? nullptr : "0"; }),
         "xml/MonsterRound_1: row 7 (line 10): no <m4>"},
        {"not a number", scriptXml(1500, [](int r, int p) { return r == 3 && p == 1 ? "x" : "0"; }),
         "xml/MonsterRound_1: row 3 (line 6): <m2> is \"x\", not a monster type or wave break"},
        {"fraction", scriptXml(1500, [](int r, int p) { return r == 1499 && p == 5 ? "1.5" : "0"; }),
         "row 1499 (line 1502): <m6> is \"1.5\""},
        {"negative", scriptXml(1500, [](int r, int) { return r == 0 ? "-2" : "0"; }), "row 0 (line 3): <m1> is \"-2\""},
        {"past the timeline", scriptXml(1600, [](int r, int) { return r == 1550 ? "" : "0"; }), "row 1550"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own data folder, so a script written for one case cannot be found by
        // the next.
        tabletest::ScratchData data;
        if (!c.text.empty()) data.write("xml/MonsterRound_1.xml", c.text);
        RoundScripts s;
        std::string err;
        EXPECT_FALSE(s.GetcRoundXml(0, &err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // A failed load must leave the slot empty even when the fault comes late, as in row 1499,
        // where all the rows before it were good.
        EXPECT_TRUE(s.round_nodes[0].empty());
        EXPECT_EQ(s.roundxml[0], nullptr);
    }
}

TEST(WaveScripts, LoadingStopsAtTheFirstBrokenScript) {
    tabletest::ScratchData data;
    // Files 1 to 3 fill the stage indexes 0 to 2, so loading fails at index 3, which wants
    // MonsterRound_4. What was loaded before stays, and txtrxAsset keeps the name of the last good
    // script.
    for (int f = 1; f <= 3; ++f) data.write("xml/MonsterRound_" + std::to_string(f) + ".xml", scriptXml(1500));
    RoundScripts s;
    std::string err;
    EXPECT_FALSE(s.GetcRoundXml(0, &err));
    EXPECT_NE(err.find("MonsterRound_4"), std::string::npos) << err;
    EXPECT_EQ(s.round_nodes[2].size(), 1500u);
    EXPECT_TRUE(s.round_nodes[3].empty());
    EXPECT_EQ(s.txtrxAsset, "xml/MonsterRound_3");
}

TEST(WaveScripts, StageIndexesAreCheckedBeforeUse) {
    RoundScripts s;
    std::string err;
    // The slots run from 0 to kRoundSlots - 1, so 3100 itself is the first index out of range. An
    // index in range that was never loaded, like 10, gives an empty list rather than nullptr.
    EXPECT_FALSE(s.LoadRoundXml(kRoundSlots, &err));
    EXPECT_NE(err.find("stage index 3100"), std::string::npos) << err;
    EXPECT_FALSE(s.LoadRoundXml(-1, &err));
    EXPECT_EQ(s.RoundNodes(-1), nullptr);
    EXPECT_EQ(s.RoundNodes(kRoundSlots), nullptr);
    ASSERT_NE(s.RoundNodes(10), nullptr);
    EXPECT_TRUE(s.RoundNodes(10)->empty());
}

// --- the shipped scripts -----------------------------------------------------------------

TEST(ShippedWaveScripts, LoadWithFullTimelinesOfKnownEntries) {
    RoundScripts s;
    std::string err;
    ASSERT_TRUE(s.GetcRoundXml(0, &err)) << err;
    EXPECT_EQ(s.txtrxAsset, "xml/MonsterRound_71");
    EXPECT_TRUE(s.RoundNodes(10)->empty());

    MonsterData types;
    types.initmonster();
    // These are the stage indexes that have a script, one less than the number in the file name.
    // Index 10 falls in the gap and stays empty.
    for (int stage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 69, 70}) {
        SCOPED_TRACE(WaveScriptResource(stage));
        const auto& rows = *s.RoundNodes(stage);
        ASSERT_GE(rows.size(), static_cast<size_t>(Cons::maxtimeline));
        int monsters = 0;
        bool broken = false;  // a break was met in the current wave
        for (size_t r = 0; r < rows.size(); ++r) {
            // A wave is 100 rows, so the state is cleared at rows 0, 100, 200 and so on.
            if (r % 100 == 0) broken = false;
            for (int p = 0; p < kWavePoints; ++p) {
                int v = -1;
                ASSERT_TRUE(ReadWaveEntry(rows[r], p, v, WaveScriptResource(stage), static_cast<int>(r), &err)) << err;
                if (v == 0) continue;
                if (v >= wavebreak) {
                    // From step k·100 + 99 the timeline would skip the whole next wave.
                    EXPECT_NE(r % 100, 99u) << "break at row " << r;
                    // Set at once rather than at the end of the row, so a monster at a later point
                    // of the same row also counts as lying after the break.
                    broken = true;
                    continue;
                }
                EXPECT_TRUE(types.IsDefined(v) && v < 500) << "row " << r << ": type " << v;
                // Steps after a break never play.
                EXPECT_FALSE(broken) << "row " << r << " lies after its wave's break";
                ++monsters;
            }
        }
        EXPECT_GT(monsters, 0);
        RoundData timeline;
        timeline.InitRoundData();
        ASSERT_TRUE(timeline.FillTimeline(rows, WaveScriptResource(stage), &err)) << err;
        // The timeline's own total must equal the count made above, which leaves out empty entries
        // and wave breaks.
        EXPECT_EQ(timeline.AllMonsterVel(), monsters);
        EXPECT_GE(timeline.LastMonsterVel(), 100);
        // Every wave that summons also ends with a break.
        for (int w = 0; w < timeline.LastMonsterVel() / 100; ++w) {
            bool hasBreak = false;
            for (int r = w * 100; r < w * 100 + 100; ++r)
                for (const auto& e : timeline.smondata[static_cast<size_t>(r)].monsterdata)
                    hasBreak |= e.type >= wavebreak;
            EXPECT_TRUE(hasBreak) << "wave " << w + 1;
        }
    }
}

// The scripts are generated; a hand edit or a stale generation shows up here.
TEST(ShippedWaveScripts, AreWhatTheGeneratorMakesOfTheWaveText) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The path is put in single quotes so that the shell keeps a folder name with spaces in one
    // piece.
    const std::string cmd = "python3 '" + eng::Resources::dataDir() + "/../tools/make_waves.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
