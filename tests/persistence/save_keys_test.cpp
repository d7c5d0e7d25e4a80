// The key order of the template, the round trip of every saved record through the file, and
// the values a load does not take as they are stored.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/save_keys.h"
#include "persistence/save_state.h"
#include "save_fixture.h"
#include "support/log_capture.h"

using namespace game;
using savetest::Records;

namespace {

// The stamp comes in by value and the record set only borrows its address, so that pointer is good
// for this call alone. That is enough because the table handed back holds its values as text, not
// as links to the records. An empty stamp gives an empty fsDtime value.
SaveTable TemplateOf(Records& r, std::optional<SaveTime> stamp = {}) {
    SaveRecords rec = r.saveRecords();
    rec.fsDtime = &stamp;
    SaveTable t;
    // Each group is filled in one call over its whole index range, in group order. The order
    // matters: the tests below address entries by group number and position.
    for (int g = 0; g < kSaveGroups; ++g) TemplateEntries(t, rec, g, GroupLoopOf(g).first, GroupLoopOf(g).last);
    return t;
}

// Everything a save holds, as the text the template would write for it.
std::string SavedText(Records& r, std::optional<SaveTime> stamp = {}) { return GetStringJson::getsj(TemplateOf(r, stamp)); }

TEST(SaveKeys, TemplateOrderSizesAndStartValues) {
    Records r;
    const SaveTable t = TemplateOf(r);
    // The sizes follow from the keys. Group 0 has 18 single keys and 100 round stars, which makes
    // 118. A tank has 3 values and 29 slots, so 32 keys for each of 100 kinds. Inventory entries
    // run from 1 to 899 with 4 keys each, since entry 0 is not stored. The last four groups stay
    // empty.
    const std::vector<size_t> sizes = {118, 100 * 32, 899 * 4, 3000 * 4, 200, 8, 0, 0, 0, 0};
    for (size_t g = 0; g < sizes.size(); ++g) {
        EXPECT_EQ(t[g].savedata.size(), sizes[g]) << "group " << g;
        for (size_t i = 0; i < t[g].savedata.size(); ++i)
            ASSERT_EQ(t[g].savedata[i].Saveid, static_cast<int>(i)) << "group " << g << " restarts its ids";
    }
    struct Key {
        int group;
        size_t pos;
        const char* code;
        const char* value;
    };
    // Positions can be worked out from the sizes: tank kind k starts at (k - 1) * 32, so
    // plon[2].level sits at 32, and inventory entry i at (i - 1) * 4. The stored names differ from
    // some field names: selectplon is batchtank and plon is tank. Renaming a key here would make
    // stored saves miss it, and the load would then fall back to its default.
    const Key keys[] = {
        {0, 0, "fsDtime", ""},
        {0, 1, "playerdata.playerlevel", "0"},
        {0, 3, "playerdata.ver", "0"},
        {0, 6, "playerdata.money", "0"},
        {0, 8, "playerdata.cash", "0"},
        {0, 9, "playerdata.selectplon[0]", "0"},
        {0, 13, "playerdata.selectplon[4]", "0"},
        {0, 14, "playerdata.killpoint", "0"},
        {0, 15, "g_invenadd", "0"},
        {0, 16, "playerdata.freeboxtime", "0"},
        {0, 17, "playerdata.dayboxtime", "0"},
        {0, 18, "playerdata.roundstar[0]", "0"},
        {0, 117, "playerdata.roundstar[99]", "0"},
        {1, 0, "playerdata.plon[1].level", "0"},
        {1, 2, "playerdata.plon[1].tgrade", "1"},
        {1, 3, "playerdata.plon[1].eqdata[1].eqnum", "888"},
        {1, 31, "playerdata.plon[1].eqdata[29].eqnum", "888"},
        {1, 32, "playerdata.plon[2].level", "0"},
        {1, 3199, "playerdata.plon[100].eqdata[29].eqnum", "888"},
        {2, 0, "inventory[1].eqlink", "0"},
        {2, 1, "inventory[1].iseq", "0"},
        {2, 2, "inventory[1].itemlevel", "0"},
        {2, 3, "inventory[1].itemnum", "0"},
        {2, 3595, "inventory[899].itemnum", "0"},
        {3, 0, "mapdata[0].clear", "False"},
        {3, 1, "mapdata[0].clearstar", "0"},
        {3, 2, "mapdata[0].clearstar[1]", "0"},
        {3, 3, "mapdata[0].clearstar[2]", "0"},
        {3, 11999, "mapdata[2999].clearstar[2]", "0"},
        {4, 0, "acvdata.acv[0]", "0"},
        {4, 1, "acvdata.acvclear[0]", "0"},
        {4, 199, "acvdata.acvclear[99]", "0"},
    };
    for (const Key& k : keys) {
        const SaveData& e = t[static_cast<size_t>(k.group)].savedata.at(k.pos);
        EXPECT_EQ(e.Savecode, k.code) << k.group << "/" << k.pos;
        EXPECT_EQ(e.Savevelu, k.value) << k.code;
    }
    // The eight skill levels share two codes, four entries each, so a code alone can't say which
    // level is meant. Position in the group does: entry 2 is skilllevel[0][2] and entry 4 is
    // skilllevel[1][0].
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(t[5].savedata[i].Savecode, i < 4 ? "playerdata.skilllevel[0,0]" : "playerdata.skilllevel[1,1]");
}

TEST(SaveKeys, EntriesWithoutCellsHaveNoKeys) {
    Records r;
    r.inv.inventory[5].invenslot = nullptr;
    const SaveTable t = TemplateOf(r);
    // One entry of 899 has dropped out with its four keys, and the later ones close up. Entries 1
    // to 4 take positions 0 to 15, so entry 6 follows directly at 16. Position therefore doesn't
    // identify an inventory entry; the code does.
    EXPECT_EQ(t[2].savedata.size(), 898u * 4);
    EXPECT_EQ(t[2].savedata[16].Savecode, "inventory[6].eqlink");
}

// Values set through the game's own records, saved and loaded into fresh ones.
void SetAPlayedGame(Records& r) {
    PlayerData& p = r.player;
    p.tutorial = kTutorialFinished;
    p.ver = kSaveVersion;
    p.playerlevel = 3;
    p.beta = 1;
    p.playerexp = 77;
    p.Setmoney(123456);
    p.Setcash(20);
    p.bolt = 9;
    p.killpoint = 1234;
    p.batchtank = {1, 2, 5, 0, 9};
    p.freeboxtime = 3600;
    // A value that needs more than six significant digits. Written as 43187.2 it would read back
    // as a different float, and the exact comparison after the load would fail.
    p.dayboxtime = 43187.234f;
    p.roundstar[0] = 3;
    p.roundstar[99] = 2;
    p.tank[1].level = 10;
    p.tank[1].plonexp = 5000;
    p.tank[1].tgrade = 4;
    p.tank[5].tgrade = 2;
    p.tank[5].level = 3;
    p.tank[9].level = 7;
    p.skilllevel = {{{0, 1, 2, 3}, {3, 2, 1, 0}}};
    r.g_invenadd = 8;
    r.inv.inventory[1].itemnum = savetest::kFlame;
    r.inv.inventory[1].itemlevel = 9;
    r.inv.inventory[2].itemnum = savetest::kArmourB;
    r.inv.inventory[2].itemlevel = 4;
    r.inv.inventory[3].itemnum = savetest::kEngineS;
    // Entry 899 is the last one, as roundstar[99] and mapdata[2999] are the last of theirs, so a
    // loop that stops one short loses a value the comparison looks for.
    r.inv.inventory[899].itemnum = savetest::kSword;
    r.inv.inventory[899].iseq = 3;
    // The three fittings write both sides of the link: entry 1 gets eqlink 112, entry 2 gets 521
    // and entry 3 gets 923, tank kind times 100 plus slot. A one-sided link would be undone by the
    // load and counted in brokenLinks.
    r.fit(1, 1, 12);
    r.fit(2, 5, 21);
    r.fit(3, 9, 23);
    r.stages.mapdata[0].clear = true;
    r.stages.mapdata[0].clearstar = {3, 2, 1};
    r.stages.mapdata[69].clear = true;
    r.stages.mapdata[69].clearstar = {1, 0, 0};
    r.stages.mapdata[2999].clearstar = {0, 0, 3};
    // The two achievement arrays alternate in the file, acv[1] directly before acvclear[1].
    // Different numbers in the pair make a swap visible.
    r.acv[1] = 2;
    r.acvclear[1] = 3;
    r.acvclear[12] = 6;
}

TEST(SaveRoundTrip, EveryRecordComesBackThroughTheFile) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("trip");
    const SaveTime stamp = savetest::At(2026, 12, 20, 9, 30, 0);

    Records a;
    SaveState sa;
    savetest::Wire(sa, a, dir);
    // The folder is still empty here, and a load that finds no save must not count as refused. The
    // played values are set only afterwards, so nothing the load writes into the records can
    // replace them.
    ASSERT_FALSE(sa.LoadNow().refused);
    SetAPlayedGame(a);
    sa.fsDtime = stamp;
    ASSERT_TRUE(sa.SaveNow());

    Records b;
    SaveState sb;
    savetest::Wire(sb, b, dir);
    const SaveLoadResult got = sb.LoadNow();
    EXPECT_EQ(got.file.source, SaveSource::Main);
    // No repairs at all means that every value set above lies in its allowed range and that all
    // three fittings agree on both sides. Without these two checks a repaired value could pass for
    // a loaded one if it happened to match.
    EXPECT_EQ(got.values.badValues, 0);
    EXPECT_EQ(got.values.brokenLinks, 0);

    const PlayerData& p = b.player;
    EXPECT_EQ(p.Getmoney(), 123456);
    EXPECT_EQ(p.Getcash(), 20);
    EXPECT_EQ(p.tutorial, kTutorialFinished);
    EXPECT_EQ(p.batchtank, (std::array<int, 5>{1, 2, 5, 0, 9}));
    EXPECT_EQ(p.tank[1].level, 10);
    EXPECT_EQ(p.tank[1].tgrade, 4);
    EXPECT_EQ(p.tank[9].level, 7);
    EXPECT_EQ(p.tank[1].eqdata[12].eqnum, 1);
    EXPECT_EQ(b.inv.inventory[1].eqlink, 112);
    EXPECT_EQ(p.tank[5].eqdata[21].eqnum, 2);
    EXPECT_EQ(p.tank[9].eqdata[23].eqnum, 3);
    EXPECT_EQ(b.inv.inventory[1].itemnum, savetest::kFlame);
    EXPECT_EQ(b.inv.inventory[1].itemlevel, 9);
    EXPECT_EQ(b.stages.mapdata[0].clearstar, (std::array<int, 3>{3, 2, 1}));
    EXPECT_TRUE(b.stages.mapdata[69].clear);
    EXPECT_FALSE(b.stages.mapdata[70].clear);
    EXPECT_EQ(p.skilllevel, (std::array<std::array<int, 4>, 2>{{{0, 1, 2, 3}, {3, 2, 1, 0}}}))
        << "the eight levels are told apart by position alone";
    EXPECT_EQ(p.freeboxtime, 3600.0f);
    EXPECT_EQ(p.dayboxtime, 43187.234f);
    EXPECT_EQ(b.g_invenadd, 8);
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(sb.fsDtime.has_value());
    EXPECT_EQ(*sb.fsDtime, stamp);
    // And everything else the save holds, compared as the text a save of it would be.
    EXPECT_EQ(SavedText(b, sb.fsDtime), SavedText(a, stamp));
}

TEST(SaveRoundTrip, SavingTwiceChangesOnlyTheSaveTime) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("twice");
    Records r;
    SaveState s;
    savetest::Wire(s, r, dir);
    s.LoadNow();
    SetAPlayedGame(r);
    s.fsDtime = savetest::At(2026, 12, 20, 9, 30, 0);
    ASSERT_TRUE(s.SaveNow());
    const std::string first = savetest::Slurp(savetest::MainFile(dir));
    s.fsDtime = savetest::At(2026, 12, 21, 23, 59, 58);
    ASSERT_TRUE(s.SaveNow());
    const std::string second = savetest::Slurp(savetest::MainFile(dir));

    const std::string a = "\"fsDtime\",\"Savevelu\":\"2026-12-20T09:30:00\"";
    const std::string b = "\"fsDtime\",\"Savevelu\":\"2026-12-21T23:59:58\"";
    // This has to stop the test when the stamp is not found: replace() with npos as its position
    // would throw. Both stamps have the same length, but the comparison doesn't depend on that.
    ASSERT_NE(first.find(a), std::string::npos);
    std::string expected = first;
    expected.replace(first.find(a), a.size(), b);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(savetest::Slurp(savetest::MainFile(dir) + ".bak"), first) << "the save before is the backup";
    // The whole text is standard JSON.
    EXPECT_TRUE(nlohmann::json::accept(second));
}

TEST(SaveRoundTrip, ASaveWithoutWebTimeSaysSo) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("notime");
    Records a;
    SaveState sa;
    savetest::Wire(sa, a, dir);
    sa.LoadNow();
    a.player.tutorial = kTutorialFinished;
    a.player.freeboxtime = 3600;
    sa.fsDtime.reset();
    ASSERT_TRUE(sa.SaveNow());
    EXPECT_NE(savetest::Slurp(savetest::MainFile(dir)).find("\"Savecode\":\"fsDtime\",\"Savevelu\":\"\""),
              std::string::npos);

    Records b;
    SaveState sb;
    savetest::Wire(sb, b, dir);
    // A stamp is put in beforehand so that the empty result has to come from the load. With a
    // field that was never set, a load that ignored the stored empty value would pass as well.
    sb.fsDtime = savetest::At(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(sb.LoadNow().values.badValues, 0);
    // A key that is present but empty means the time is unknown, and it isn't counted as damage. A
    // key that is absaltogether is another case and reads as the current time, as
    // MissingKeysTakeTheirDefaults checks.
    EXPECT_FALSE(sb.fsDtime.has_value()) << "unknown stays unknown: no time to advance the box timers from";
    EXPECT_EQ(b.player.freeboxtime, 3600.0f);
}

// A stored save from the template of `a`, with some entries changed or removed.
struct Edit {
    const char* key;
    const char* value;  // nullptr: the entry is removed
};
// The edits are made on the finished table, so a value can be any text, including one that no
// record could hold. The stamp is well away from the fixture's clock, which lets a test tell a
// loaded stamp from one taken as now. An empty edit list gives the plain save of the records.
std::string EditedSave(Records& a, std::initializer_list<Edit> edits) {
    SaveTable t = TemplateOf(a, savetest::At(2026, 1, 2, 3, 4, 5));
    for (const Edit& e : edits) {
        bool found = false;
        for (SaveArray& g : t) {
            for (size_t i = 0; i < g.savedata.size(); ++i) {
                if (g.savedata[i].Savecode != e.key) continue;
                found = true;
                if (e.value) g.savedata[i].Savevelu = e.value;
                else g.savedata.erase(g.savedata.begin() + static_cast<long>(i));
                // Leaving at the first match keeps the loop off the group after an erase has moved
                // its entries. It also means that for a code used several times, as in the Skills
                // group, just the first entry is edited.
                break;
            }
            if (found) break;
        }
        // Catches a mistyped key, which would otherwise leave the save unedited. It can't be a
        // fatal assertion, since those need a function that returns void.
        EXPECT_TRUE(found) << e.key;
    }
    return GetStringJson::getsj(t);
}

SaveLoadResult LoadText(const std::string& text, Records& into, SaveState& s) {
    const std::string dir = savetest::ScratchDir("text");
    savetest::Spit(savetest::MainFile(dir), text);
    // Wire sets the test mode, the records, the folder and the clock and leaves the other hooks
    // alone, so a hook the caller set before this call still works during the load. The save state
    // keeps pointers into the records, so they must outlive its use; callers declare them first.
    savetest::Wire(s, into, dir);
    return s.LoadNow();
}

TEST(SaveLoad, MissingKeysTakeTheirDefaults) {
    LogLines log;
    Records a;
    a.player.playerlevel = 4;
    a.player.tank[3].tgrade = 3;
    a.player.tank[3].eqdata[12].eqnum = 5;
    a.inv.inventory[5].eqlink = 312;
    a.inv.inventory[5].itemnum = savetest::kFlame;
    a.stages.mapdata[7].clear = true;
    a.player.freeboxtime = 10;
    const std::string text = EditedSave(a, {{"playerdata.playerlevel", nullptr},
                                            {"playerdata.plon[3].tgrade", nullptr},
                                            {"playerdata.plon[3].eqdata[12].eqnum", nullptr},
                                            {"mapdata[7].clear", nullptr},
                                            {"playerdata.freeboxtime", nullptr},
                                            {"fsDtime", nullptr}});
    Records b;
    SaveState s;
    const SaveLoadResult got = LoadText(text, b, s);
    EXPECT_EQ(got.values.badValues, 0) << "a missing key is not a damaged value";
    // The default for a missing key is not the start value in the template: a fresh template
    // writes 0 for playerlevel, while a load without the key gives 1.
    EXPECT_EQ(b.player.playerlevel, 1);
    EXPECT_EQ(b.player.tank[3].tgrade, 1);
    EXPECT_EQ(b.player.tank[3].eqdata[12].eqnum, emptyslot);
    EXPECT_FALSE(b.stages.mapdata[7].clear);
    EXPECT_EQ(b.player.freeboxtime, 0.0f);
    EXPECT_EQ(s.fsDtime, savetest::At(2026, 12, 20, 12, 0, 0)) << "a missing save time reads as now";
    // The entry's slot is gone, so the entry is no longer fitted; its item stays.
    EXPECT_EQ(b.inv.inventory[5].eqlink, 0);
    EXPECT_EQ(b.inv.inventory[5].itemnum, savetest::kFlame);
    // Entry 5 still says 312, tank 3 slot 12, but that slot's key was removed and it reads as
    // empty. The one-sided link is counted here and not in badValues.
    EXPECT_EQ(got.values.brokenLinks, 1);
}

TEST(SaveLoad, ReorderedGroupsReadByKey) {
    LogLines log;
    Records a;
    a.player.Setmoney(42);
    a.player.skilllevel = {{{1, 2, 3, 0}, {0, 0, 0, 2}}};
    a.stages.mapdata[5].clearstar = {2, 0, 0};
    SaveTable t = TemplateOf(a);
    // Only Player and Maps are turned round, since each of their codes is unique. Reversing Skills
    // would put the levels in the wrong places, because its codes repeat.
    std::reverse(t[SaveGroup::Player].savedata.begin(), t[SaveGroup::Player].savedata.end());
    std::reverse(t[SaveGroup::Maps].savedata.begin(), t[SaveGroup::Maps].savedata.end());
    Records b;
    SaveState s;
    EXPECT_EQ(LoadText(GetStringJson::getsj(t), b, s).values.badValues, 0);
    EXPECT_EQ(b.player.Getmoney(), 42);
    EXPECT_EQ(b.stages.mapdata[5].clearstar[0], 2);
    EXPECT_EQ(b.player.skilllevel[0][2], 3) << "the Skills group in order still reads by position";
    EXPECT_EQ(s.loadgage, s.loadfull) << "the gauge is full after a complete read";
}

TEST(SaveLoad, OutOfRangeValuesTakeTheirDefaultsAndTheLoadGoesOn) {
    struct Case {
        const char* key;
        const char* stored;
        std::function<int(Records&)> read;
        int expected;
    };
    // Most rows sit just past a limit. An eqlink of 130 would be tank 1 slot 30, past slot 29, and
    // 10112 would be tank 101, past kind 100. An eqnum may name entries 1 to 899, so 0 and 900
    // both fail. Others are not whole numbers that fit an int, such as 1e3 or 99999999999. The
    // expected value is the key's default, which is 1 for playerlevel and tgrade and 888 for a
    // slot.
    const std::vector<Case> cases = {
        {"playerdata.selectplon[2]", "10", [](Records& r) { return r.player.batchtank[2]; }, 0},
        {"playerdata.selectplon[0]", "-1", [](Records& r) { return r.player.batchtank[0]; }, 0},
        {"g_invenadd", "9", [](Records& r) { return r.g_invenadd; }, 0},
        {"playerdata.tutorial", "-5", [](Records& r) { return r.player.tutorial; }, 0},
        {"playerdata.money", "1e3", [](Records& r) { return r.player.Getmoney(); }, 0},
        {"playerdata.money", "99999999999", [](Records& r) { return r.player.Getmoney(); }, 0},
        // Counts: a negative one is damage (a purchase checks only that the price fits).
        {"playerdata.money", "-5", [](Records& r) { return r.player.Getmoney(); }, 0},
        {"playerdata.cash", "-1", [](Records& r) { return r.player.Getcash(); }, 0},
        {"playerdata.cash", "-2147483648", [](Records& r) { return r.player.Getcash(); }, 0},
        {"playerdata.bolt", "-40", [](Records& r) { return r.player.bolt; }, 0},
        {"playerdata.bolt", "inf", [](Records& r) { return r.player.bolt; }, 0},
        {"playerdata.playerlevel", "-2", [](Records& r) { return r.player.playerlevel; }, 1},
        {"playerdata.playerlevel", "NaN", [](Records& r) { return r.player.playerlevel; }, 1},
        {"playerdata.roundstar[4]", "4", [](Records& r) { return r.player.roundstar[4]; }, 0},
        {"playerdata.plon[4].level", "11", [](Records& r) { return r.player.tank[4].level; }, 0},
        {"playerdata.plon[4].tgrade", "5", [](Records& r) { return r.player.tank[4].tgrade; }, 1},
        {"playerdata.plon[6].tgrade", "-1", [](Records& r) { return r.player.tank[6].tgrade; }, 1},
        {"playerdata.plon[2].eqdata[12].eqnum", "0", [](Records& r) { return r.player.tank[2].eqdata[12].eqnum; }, 888},
        {"playerdata.plon[2].eqdata[13].eqnum", "900", [](Records& r) { return r.player.tank[2].eqdata[13].eqnum; }, 888},
        {"playerdata.plon[2].eqdata[21].eqnum", "-3", [](Records& r) { return r.player.tank[2].eqdata[21].eqnum; }, 888},
        {"inventory[7].itemlevel", "10", [](Records& r) { return r.inv.inventory[7].itemlevel; }, 0},
        {"inventory[7].itemnum", "150", [](Records& r) { return r.inv.inventory[7].itemnum; }, 0},
        {"inventory[8].itemnum", "4400", [](Records& r) { return r.inv.inventory[8].itemnum; }, 0},
        {"inventory[8].itemnum", "-102", [](Records& r) { return r.inv.inventory[8].itemnum; }, 0},
        {"inventory[9].eqlink", "-5", [](Records& r) { return r.inv.inventory[9].eqlink; }, 0},
        {"inventory[9].eqlink", "10112", [](Records& r) { return r.inv.inventory[9].eqlink; }, 0},
        {"inventory[9].eqlink", "130", [](Records& r) { return r.inv.inventory[9].eqlink; }, 0},
        {"mapdata[3].clearstar[1]", "4", [](Records& r) { return r.stages.mapdata[3].clearstar[1]; }, 0},
        {"mapdata[3].clear", "yes", [](Records& r) { return static_cast<int>(r.stages.mapdata[3].clear); }, 0},
        {"acvdata.acv[3]", "7", [](Records& r) { return r.acv[3]; }, 0},
        {"playerdata.skilllevel[1,1]", "4", [](Records& r) { return r.player.skilllevel[1][0]; }, 0},
        {"playerdata.freeboxtime", "nan", [](Records& r) { return static_cast<int>(r.player.freeboxtime); }, 0},
        {"playerdata.dayboxtime", "1e30", [](Records& r) { return static_cast<int>(r.player.dayboxtime); }, 0},
    };
    // Cases on different keys share one stored save; a key used twice waits for the next.
    std::vector<const Case*> pending;
    for (const Case& c : cases) pending.push_back(&c);
    // Each pass takes the first pending case of every key and puts the repeats off, so the list
    // shrinks each time and the loop ends. The money key has three cases and so has
    // inventory[9].eqlink, which makes three passes.
    while (!pending.empty()) {
        std::vector<const Case*> round, later;
        for (const Case* c : pending) {
            // One side is made a std::string so that the texts are compared; two const char
            // pointers would be compared as addresses.
            const bool taken = std::any_of(round.begin(), round.end(),
                                           [&](const Case* o) { return std::string(o->key) == c->key; });
            (taken ? later : round).push_back(c);
        }
        pending = later;

        LogLines log;
        Records a;
        a.player.killpoint = 31;                        // a key before the damaged ones
        a.acvclear[99] = 5;                             // and one after all of them
        a.inv.inventory[7].itemnum = savetest::kSword;  // what the damaged values replace
        a.player.tank[4].level = 2;
        SaveTable t = TemplateOf(a);
        // The damage is written over the table's text after the template is built, because an int
        // field can't hold values such as nan or 1e3.
        for (const Case* c : round) {
            bool found = false;
            // Changing the first match alone matters for playerdata.skilllevel[1,1], which occurs
            // four times. The first is position 4, the skilllevel[1][0] that its case reads back,
            // and changing all four would count four bad values instead of one.
            for (SaveArray& g : t)
                for (SaveData& e : g.savedata)
                    if (!found && e.Savecode == c->key) e.Savevelu = c->stored, found = true;
            ASSERT_TRUE(found) << c->key;
        }
        Records b;
        SaveState s;
        const SaveLoadResult got = LoadText(GetStringJson::getsj(t), b, s);
        // The count must match exactly: a higher one would mean that a sound value was rejected, a
        // lower one that a damaged value was let through.
        EXPECT_EQ(got.values.badValues, static_cast<int>(round.size()));
        EXPECT_EQ(b.player.killpoint, 31);
        EXPECT_EQ(b.acvclear[99], 5);
        for (const Case* c : round) {
            EXPECT_EQ(c->read(b), c->expected) << c->key << "=" << c->stored;
            EXPECT_TRUE(log.contains(std::string(c->key) + "=\"" + c->stored)) << c->key << ": the value is logged";
        }
    }
}

// However many values a load repairs, the player hears of it once; a clean save says nothing.
TEST(SaveLoad, RepairedValuesAreToldOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> edits;
        size_t told;
    };
    const Case cases[] = {
        {"clean", {}, 0},
        {"one negative count", {{"playerdata.money", "-5"}}, 1},
        {"several", {{"playerdata.money", "-5"}, {"playerdata.cash", "-9"}, {"playerdata.bolt", "nan"}}, 1},
    };
    for (const Case& c : cases) {
        LogLines log;
        Records a;
        a.player.Setmoney(50);
        SaveTable t = TemplateOf(a);
        for (auto [key, value] : c.edits)
            for (SaveData& e : t[SaveGroup::Player].savedata)
                if (e.Savecode == key) e.Savevelu = value;
        Records b;
        SaveState s;
        std::vector<std::string> told;
        // The hook has to be in place before LoadText, since the message is sent during the load.
        s.savehooks.TellPlayer = [&](const std::string& m) { told.push_back(m); };
        LoadText(GetStringJson::getsj(t), b, s);
        EXPECT_EQ(told.size(), c.told) << c.name;
        // The size check above doesn't stop the test, so an empty list must be kept away from
        // told[0].
        if (!told.empty()) {
            EXPECT_EQ(told[0], kSaveRepairedMessage) << c.name;
        }
    }
}

TEST(SaveLoad, FittingLinksMustPointAtEachOther) {
    LogLines log;
    Records a;
    a.inv.inventory[1].itemnum = savetest::kFlame;
    a.inv.inventory[2].itemnum = savetest::kArmourB;
    a.inv.inventory[3].itemnum = savetest::kEngineS;
    a.fit(1, 1, 12);                               // whole
    // Two slots claim entry 2, and the entry's own eqlink decides between them: 321 is tank 3 slot
    // 21, so that slot keeps it and tank 2 slot 12 is emptied. In the same way entry 1 says 112,
    // so tank 4 slot 13 loses its claim.
    a.player.tank[2].eqdata[12].eqnum = 2;         // slot → entry 2, but entry 2 names tank 3
    a.inv.inventory[2].eqlink = 321;
    a.player.tank[3].eqdata[21].eqnum = 2;         // ... which does point back
    a.inv.inventory[3].eqlink = 422;               // entry → a slot that holds nothing
    a.player.tank[4].eqdata[13].eqnum = 1;         // a second slot claiming entry 1
    // Entry 888 exists in the inventory, but a slot holding 888 means an empty slot. An item there
    // could never be told apart from nothing when fitted, so the load clears the entry.
    a.inv.inventory[888].itemnum = savetest::kSword;  // the empty marker holding an item
    Records b;
    SaveState s;
    const SaveLoadResult got = LoadText(EditedSave(a, {}), b, s);
    EXPECT_EQ(b.player.tank[1].eqdata[12].eqnum, 1);
    EXPECT_EQ(b.inv.inventory[1].eqlink, 112);
    EXPECT_EQ(b.player.tank[3].eqdata[21].eqnum, 2);
    EXPECT_EQ(b.inv.inventory[2].eqlink, 321);
    EXPECT_EQ(b.player.tank[2].eqdata[12].eqnum, emptyslot);
    EXPECT_EQ(b.player.tank[4].eqdata[13].eqnum, emptyslot);
    EXPECT_EQ(b.inv.inventory[3].eqlink, 0);
    EXPECT_EQ(b.inv.inventory[3].itemnum, savetest::kEngineS) << "an unlinked item stays in the inventory";
    EXPECT_EQ(b.inv.inventory[888].itemnum, 0);
    // Two slots emptied, tank 2 slot 12 and tank 4 slot 13, one entry unlinked, entry 3, and the
    // cleared entry 888 make four.
    EXPECT_EQ(got.values.brokenLinks, 4);
}

TEST(SaveMigration, CheckverResetsOldSavesAndRepairsGrades) {
    struct Case {
        int ver;
        int grade5, grade6, grade7;
        bool reset;
        int want5, want6, want7;
    };
    // Below version 7 everything starts anew, so even valid grades become 0 for kinds 5 to 7. From
    // 7 on the game is kept, and a later version such as 8 is not lowered. For kinds 5 and 6 a
    // grade above 4 becomes 1, while 4 and 0 stay as they are.
    const Case cases[] = {
        {6, 3, 3, 3, true, 0, 0, 0},   // new game: only kinds 1 and 2 owned
        {0, 3, 3, 3, true, 0, 0, 0},   // no save at all reads the template's 0
        {7, 5, 9, 5, false, 1, 1, 5},  // only kinds 5 and 6 are repaired
        {7, 4, 0, 2, false, 4, 0, 2},
        {8, 2, 2, 2, false, 2, 2, 2},
    };
    for (const Case& c : cases) {
        Records r;
        SaveState s;
        savetest::Wire(s, r, savetest::ScratchDir("ver"));
        int infoBar = 0, hints = 0;
        s.savehooks.InfoWindowRe = [&] { ++infoBar; };
        s.savehooks.ShowFirstHint = [&] { ++hints; };
        r.player.ver = c.ver;
        r.player.tutorial = kTutorialFinished;
        r.player.Setmoney(500);
        r.player.tank[5].tgrade = c.grade5;
        r.player.tank[6].tgrade = c.grade6;
        r.player.tank[7].tgrade = c.grade7;
        // Both sides of a whole fitting, entry 4 with eqlink 112. The reset has to clear the slot
        // and the entry together, or one would go on pointing at the other.
        r.player.tank[1].eqdata[12].eqnum = 4;
        r.inv.inventory[4].eqlink = 112;
        r.inv.inventory[4].itemnum = savetest::kFlame;
        r.stages.mapdata[3].clearstar = {3, 3, 3};
        r.player.skilllevel[1][3] = 2;
        r.acv[2] = 1;
        r.g_invenadd = 4;
        // Called directly on the records, without a load, so the results come from the version
        // check alone.
        s.Checkver();
        EXPECT_EQ(r.player.ver, c.reset ? kSaveVersion : c.ver) << c.ver;
        EXPECT_EQ(r.player.tank[5].tgrade, c.want5) << c.ver;
        EXPECT_EQ(r.player.tank[6].tgrade, c.want6) << c.ver;
        EXPECT_EQ(r.player.tank[7].tgrade, c.want7) << c.ver;
        EXPECT_EQ(r.player.Getmoney(), c.reset ? 0 : 500);
        EXPECT_EQ(r.player.tutorial, c.reset ? 0 : kTutorialFinished);
        EXPECT_EQ(infoBar, c.reset ? 1 : 0);
        EXPECT_EQ(hints, c.reset ? 1 : 0) << "the first tutorial panel comes with the new game";
        // What follows holds for a new game only; for kept games the checks above are enough.
        if (!c.reset) continue;
        EXPECT_EQ(r.player.playerlevel, 1);
        EXPECT_EQ(r.player.batchtank, (std::array<int, 5>{1, 0, 0, 0, 0}));
        EXPECT_EQ(r.player.tank[1].tgrade, 1);
        EXPECT_EQ(r.player.tank[2].tgrade, 1);
        EXPECT_EQ(r.player.tank[1].eqdata[12].eqnum, emptyslot);
        EXPECT_EQ(r.inv.inventory[4].itemnum, 0);
        EXPECT_EQ(r.inv.inventory[4].eqlink, 0);
        EXPECT_EQ(r.stages.mapdata[3].clearstar, (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(r.player.skilllevel[1][3], 0);
        EXPECT_EQ(r.acv[2], 0);
        EXPECT_EQ(r.g_invenadd, 0);
    }
}

TEST(SaveMigration, StoredVersionSixIsANewGameSevenLoads) {
    for (int ver : {6, 7}) {
        LogLines log;
        Records a;
        a.player.ver = ver;
        a.player.tutorial = kTutorialFinished;
        a.player.Setcash(300);
        a.player.tank[6].tgrade = 4;
        Records b;
        SaveState s;
        LoadText(EditedSave(a, {}), b, s);
        // LoadNow doesn't do the version check: other tests here load saves with version 0 and
        // keep their values. The caller has to run it after the load, because it judges the
        // version the load has just read.
        s.Checkver();
        EXPECT_EQ(b.player.ver, 7);
        EXPECT_EQ(b.player.Getcash(), ver == 6 ? 0 : 300) << ver;
        EXPECT_EQ(b.player.tank[6].tgrade, ver == 6 ? 0 : 4) << ver;
    }
}

}  // namespace

// The same game saved by another process, which then ends as a quit would: a fresh process
// loads every record as it was.
TEST(SaveRoundTrip, AnotherProcessSavesThisOneLoads) {
    LogLines log;
    const std::string dir = savetest::ScratchDir("process");
    const SaveTime stamp = savetest::At(2026, 12, 21, 18, 5, 9);
    // The scratch folder is made before the fork, so that both processes use the same path.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit on every path. A normal exit would run the static cleanup
    // in ScratchDir, whose copied list already names this folder, and delete the save before the
    // parent reads it. Returning from the test would make the child run the remaining tests too.
    // Failed assertions would stay in the child's memory, so it reports by exit code: 3 for a
    // refused load, 4 for a failed save.
    if (child == 0) {
        Records a;
        SaveState sa;
        savetest::Wire(sa, a, dir);
        if (sa.LoadNow().refused) ::_exit(3);
        SetAPlayedGame(a);
        sa.fsDtime = stamp;
        ::_exit(sa.SaveNow() ? 0 : 4);
    }
    int status = 0;
    // Waiting for the child to end makes sure the save is complete before it is read. The status
    // is the raw wait value and not the exit code: on Linux, exit code 3 is printed as 768 in the
    // message below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saving process failed: " << status;

    // The child's records are out of reach, so the same values are set again here on fresh records
    // that never pass through a file. They stand for what was saved in the comparisons below.
    Records expect;
    SetAPlayedGame(expect);
    Records b;
    SaveState sb;
    savetest::Wire(sb, b, dir);
    const SaveLoadResult got = sb.LoadNow();
    EXPECT_EQ(got.file.source, SaveSource::Main);
    EXPECT_EQ(got.values.badValues, 0);
    EXPECT_EQ(b.player.skilllevel, expect.player.skilllevel);
    EXPECT_EQ(b.player.Getmoney(), 123456);
    EXPECT_EQ(b.player.tank[1].eqdata[12].eqnum, 1);
    ASSERT_TRUE(sb.fsDtime.has_value());
    EXPECT_EQ(SavedText(b, sb.fsDtime), SavedText(expect, stamp));
}
