// The table itself: the keyed write and read with its cursor, the JSON text byte for byte,
// the value forms, and which stored texts count as a table at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/constants.h"
#include "persistence/save_keys.h"
#include "persistence/save_table.h"
#include "persistence/save_values.h"
#include "save_fixture.h"
#include "support/build_paths.h"

using namespace game;

namespace {

// Each id is the size before the insert, so ids equal positions: the list a, b, c gives 0, 1, 2.
// Every value starts as "-", which makes the one entry a write touches stand out.
SaveArray Group(std::initializer_list<const char*> keys) {
    SaveArray g;
    for (const char* k : keys) g.savedata.emplace_back(static_cast<int>(g.savedata.size()), k, "-");
    return g;
}

std::vector<std::string> Values(const SaveArray& g) {
    std::vector<std::string> v;
    for (const SaveData& e : g.savedata) v.push_back(e.Savevelu);
    return v;
}

// The entry at position Saveid is tried first, and only if its key differs does the first entry
// with that key take the value. With a, b, c, c the id 3 writes the second c, while id 0 with key
// c finds a at position 0 and writes position 2.
TEST(SaveTableKeyedWrite, WritesAtThePositionOrTheFirstMatch) {
    struct Case {
        const char* name;
        int id;
        const char* key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"position holds the key", 1, "b", {"-", "v", "-", "-"}},
        {"position holds another key: first match", 0, "c", {"-", "-", "v", "-"}},
        {"repeated key at its own position", 3, "c", {"-", "-", "-", "v"}},
        {"id past the end: first match", 9, "b", {"-", "v", "-", "-"}},
        {"negative id: first match", -1, "b", {"-", "v", "-", "-"}},
        {"key nowhere: nothing changes", 0, "z", {"-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SaveArray g = Group({"a", "b", "c", "c"});
        SaveData d;
        // The result is 1 even for the key z that is nowhere, so it does not tell whether
        // something was written; the values below do.
        EXPECT_EQ(g.ChangeData(d.SetSaveData(c.id, c.key, "v")), 1) << c.name;
        EXPECT_EQ(Values(g), c.expected) << c.name;
        for (size_t i = 0; i < g.savedata.size(); ++i) EXPECT_EQ(g.savedata[i].Saveid, static_cast<int>(i)) << c.name;
    }
}

TEST(SaveTableKeyedRead, CursorFirstThenFirstMatchThenDefault) {
    SaveReadState s;
    // Three entries share the key k0, so a plain first-match search would give "0" each time; only
    // a cursor that moves on with each read yields "0", "1", "2".
    s.jsavedata[SaveGroup::Skills].savedata = {{"k0", "0"}, {"k0", "1"}, {"k0", "2"}, {"k1", "3"}};
    s.jsavedata[SaveGroup::Maps].savedata = {{"b", "B"}, {"a", "A"}};

    // Repeated keys in order: the cursor gives each its own value.
    for (const char* want : {"0", "1", "2"}) EXPECT_EQ(s.Getasavedata(SaveGroup::Skills, 0, "k0", "d"), want);
    EXPECT_EQ(s.Getasavedata(SaveGroup::Skills, 0, "k1", "d"), "3");
    // Past the end of the group: the scan still finds the first one.
    EXPECT_EQ(s.Getasavedata(SaveGroup::Skills, 0, "k0", "d"), "0");
    // Five reads were made over four entries: the cursor moves on even when it is already past the
    // end.
    EXPECT_EQ(s.loadnum, 5);
    EXPECT_EQ(s.lodingstring, "로딩중입니다");

    // Reordered entries and a missing key.
    s.loadnum = 0;
    // Both hits come from the scan: cursor 0 holds b when a is asked for, and cursor 1 holds a
    // when b is asked for.
    EXPECT_EQ(s.Getasavedata(SaveGroup::Maps, 0, "a", "d"), "A");
    EXPECT_EQ(s.Getasavedata(SaveGroup::Maps, 0, "b", "d"), "B");
    EXPECT_EQ(s.Getasavedata(SaveGroup::Maps, 0, "gone", "default"), "default");
    EXPECT_EQ(s.loadnum, 3);
    EXPECT_EQ(s.loadgage, 8) << "every read counts, found or not";

    // Group 7 exists but holds nothing here, so the default comes back. lodingstring is empty
    // afterwards, while the Skills reads left a text in it.
    EXPECT_EQ(s.Getasavedata(7, 0, "a", "d"), "d");
    EXPECT_EQ(s.lodingstring, "");
    EXPECT_EQ(s.Getasavedata(42, 0, "a", "d"), "d") << "a group that does not exist";
}

// The text has no spaces, keeps the members in the order Saveid, Savecode, Savevelu, and writes an
// untouched group as an object with an empty savedata array rather than leaving it out, since a
// group is known by its place among the ten.
TEST(SaveTableJson, ExactBytesOfTenGroups) {
    SaveTable t;
    t[0].savedata.emplace_back(0, "fsDtime", "2026-12-20T09:30:00");
    t[0].savedata.emplace_back(1, "playerdata.money", "-20");
    t[5].savedata.emplace_back(0, "playerdata.skilllevel[0,0]", "3");
    EXPECT_EQ(GetStringJson::getsj(t),
              "[{\"savedata\":[{\"Saveid\":0,\"Savecode\":\"fsDtime\",\"Savevelu\":\"2026-12-20T09:30:00\"},"
              "{\"Saveid\":1,\"Savecode\":\"playerdata.money\",\"Savevelu\":\"-20\"}]},"
              "{\"savedata\":[]},{\"savedata\":[]},{\"savedata\":[]},{\"savedata\":[]},"
              "{\"savedata\":[{\"Saveid\":0,\"Savecode\":\"playerdata.skilllevel[0,0]\",\"Savevelu\":\"3\"}]},"
              "{\"savedata\":[]},{\"savedata\":[]},{\"savedata\":[]},{\"savedata\":[]}]");
}

TEST(SaveTableJson, EscapesAndAStandardReaderAgrees) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain ~ text", "\"plain ~ text\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\\u007F\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"전차", "\"\\uC804\\uCC28\""},
        {"é", "\"\\u00E9\""},
        {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},  // above U+FFFF: a surrogate pair
    };
    for (const Case& c : cases) {
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
        EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), c.text) << c.json;
    }
    // Bytes that are not UTF-8 cannot be kept; they become the replacement character.
    for (const std::string bad : {"\xFF", "\xC3", "\xED\xA0\x80", "\xC0\xAF"}) {
        std::string out;
        AppendJsonString(out, "a" + bad + "b");
        EXPECT_EQ(out.substr(0, 8), "\"a\\uFFFD") << "bytes of " << bad.size();
        EXPECT_TRUE(nlohmann::json::accept(out)) << out;
    }
}

// A full table over records whose cells and slot buttons are stand-ins (the text never looks
// at them), as start-up leaves it and after a save pass over a played game.
struct FullTable {
    // Only the address of these bytes is used, as a non-null eng::Object*. No Object is ever built
    // here, so nothing may look through the pointer.
    alignas(16) unsigned char standIn[16] = {};
    PlayerData player;
    std::vector<MapData> maps = std::vector<MapData>(kStages);
    std::vector<InvenTory> inv = std::vector<InvenTory>(kInventoryEntries);
    std::array<int, kAchievementSlots> acv{}, acvclear{};
    int g_invenadd = 3;
    // A fixed moment, because the time can end up in the bytes that are hashed below; the current
    // time would give another figure on each run.
    std::optional<SaveTime> fsDtime = SaveTime{std::chrono::seconds{1766223000}};
    // r is filled with the addresses of fields above, so a FullTable must not be copied or moved:
    // the copy's r would still point into the first object.
    SaveRecords r;
    SaveTable t;

    FullTable() {
        auto* object = reinterpret_cast<eng::Object*>(standIn);
        for (size_t i = 1; i < inv.size(); ++i) inv[i].invenslot = object;
        // Cells 6 to 17 and 21 to 26 get a slot, 18 in all for each tank; cells 18, 19 and 20 are
        // skipped and stay as PlayerData built them.
        for (int k = 1; k <= kPlayableKinds; ++k)
            for (int s = 6; s <= 26; ++s)
                if (s <= 17 || s >= 21) player.tank[static_cast<size_t>(k)].eqdata[static_cast<size_t>(s)].eqslot = object;
        r = SaveRecords{&player, &maps, &inv, acv, acvclear, &g_invenadd, &fsDtime, nullptr};
        for (int g = 0; g < kSaveGroups; ++g) TemplateEntries(t, r, g, GroupLoopOf(g).first, GroupLoopOf(g).last);
    }
    // Changes the records to fixed values or values computed from the index, so each run yields
    // the same table, then carries them into t. Records changed after this do not show in t until
    // WriteEntries runs again.
    void Play() {
        player.money = 1234567;
        player.cash = 4321;
        player.freeboxtime = 43187.234f;
        player.tutorial = 9999;
        for (size_t i = 1; i < 300; ++i) {
            inv[i].itemnum = 1000 + static_cast<int>(i);
            inv[i].itemlevel = static_cast<int>(i) % 10;
            inv[i].eqlink = i % 7 == 0 ? 112 : 0;
        }
        for (size_t k = 1; k < 10; ++k) {
            player.tank[k].level = static_cast<int>(k);
            player.tank[k].eqdata[12].eqnum = static_cast<int>(k);
        }
        // Touches stages 0, 7, 14 and so on up to 2996, which is 429 of them; stage 0 is among
        // them, and the test below relies on its clear being "True".
        for (size_t m = 0; m < 3000; m += 7) {
            maps[m].clear = true;
            maps[m].clearstar = {3, 1, 2};
        }
        acv[5] = 2;
        player.skilllevel = {{{0, 1, 2, 3}, {3, 2, 1, 0}}};
        for (int g = 0; g < kSaveGroups; ++g) WriteEntries(t, r, g, GroupLoopOf(g).first, GroupLoopOf(g).last);
    }
};

// Mixes the byte in first and multiplies second, with unsigned overflow wrapping at 64 bits. The
// loop variable is unsigned char so that bytes from 80 hex up are not sign-extended. Both
// constants are part of the expected figure: changing one means a new figure in the test.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Stored saves and the cloud copy are compared byte for byte: the text of a full save, made
// again and again (also after a key was changed under it), stays the one the game has always
// written. The figures were taken from the writer before it kept its entries' texts.
TEST(SaveTableJson, AFullSaveIsTheSameBytesAsEver) {
    FullTable f;
    std::string all = GetStringJson::getsj(f.t);
    f.Play();
    all += GetStringJson::getsj(f.t);
    f.t[0].savedata[1].Savevelu = "전차 \"q\" \\ \x01\t\n é \xF0\x9F\x98\x80 \xFF end";
    f.t[3].savedata[0].Savecode = "mapdata[0].clear";
    all += GetStringJson::getsj(f.t);
    all += GetStringJson::getsj(f.t);
    EXPECT_EQ(all.size(), 5395670u);
    EXPECT_EQ(Fnv1a(all), 0xb2c48cca071ee31full);
    f.t[3].savedata[0].Savecode = "changed";
    f.t[3].savedata[1].Saveid = 77;
    const std::string changed = GetStringJson::getsj(f.t);
    // The value is "True" because Play cleared stage 0; the changes of key and id must show
    // although the table was written out just before.
    EXPECT_NE(changed.find("{\"Saveid\":0,\"Savecode\":\"changed\",\"Savevelu\":\"True\"},{\"Saveid\":77,"),
              std::string::npos)
        << "an entry whose key or id changed is written as it now is";
}

bool SameTable(const StoredTable& a, const StoredTable& b) {
    for (size_t g = 0; g < a.size(); ++g) {
        if (a[g].savedata.size() != b[g].savedata.size()) return false;
        for (size_t i = 0; i < a[g].savedata.size(); ++i)
            if (a[g].savedata[i].Savecode != b[g].savedata[i].Savecode ||
                a[g].savedata[i].Savevelu != b[g].savedata[i].Savevelu)
                return false;
    }
    return true;
}

// The load reads its own form with a reader of that form alone; whatever it takes must read
// the same through the checked reader, and everything else goes to the checked reader.
TEST(SaveTableStored, OwnFormReaderAndCheckedReaderAgree) {
    struct Case {
        std::string name;
        std::string text;
        int ownForm;  // 1: the own-form reader must take it, 0: must not, -1: either
    };
    std::vector<Case> cases;
    FullTable f;
    const std::string fresh = GetStringJson::getsj(f.t);
    f.Play();
    f.t[0].savedata[2].Savevelu = "전차 \"q\" \\ / \x01\b\f\r\t\n é \xF0\x9F\x98\x80 \xFF end";
    f.t[4].savedata[0].Savecode = "키\u0000";
    const std::string played = GetStringJson::getsj(f.t);
    // 144 spaces take exactly the room of nine empty groups, 16 characters each with the comma, so
    // the text is as long as a ten-group table and yet holds one group. A reader that judged by
    // length alone would fall for it.
    const std::string small = "[{\"savedata\":[{\"Saveid\":0,\"Savecode\":\"a\",\"Savevelu\":\"1\"}]}" +
                              std::string(9 * 16, ' ') + "]";
    const auto tenWith = [](const std::string& entry) {
        std::string t = "[{\"savedata\":[" + entry + "]}";
        for (int i = 1; i < 10; ++i) t += ",{\"savedata\":[]}";
        return t + "]";
    };
    // The arguments are raw JSON, quotes included, which lets a case pass 01 as id or 7 as value.
    const auto entry = [](const std::string& id, const std::string& code, const std::string& value) {
        return "{\"Saveid\":" + id + ",\"Savecode\":" + code + ",\"Savevelu\":" + value + "}";
    };
    cases.push_back({"fresh template", fresh, 1});
    cases.push_back({"played save", played, 1});
    cases.push_back({"empty groups", tenWith(""), 1});
    cases.push_back({"negative id", tenWith(entry("-3", "\"a\"", "\"b\"")), 1});
    cases.push_back({"lower-case hex", tenWith(entry("0", "\"\\uc804\"", "\"\\ud83d\\ude00\"")), 1});
    cases.push_back({"whitespace", tenWith(" " + entry("0", "\"a\"", "\"b\"")), 0});
    cases.push_back({"trailing whitespace", tenWith(entry("0", "\"a\"", "\"b\"")) + "\n", 0});
    cases.push_back({"byte-order mark", "\xEF\xBB\xBF" + tenWith(""), 0});
    cases.push_back({"members reordered", tenWith("{\"Savecode\":\"a\",\"Saveid\":0,\"Savevelu\":\"b\"}"), 0});
    cases.push_back({"no id", tenWith("{\"Savecode\":\"a\",\"Savevelu\":\"b\"}"), 0});
    cases.push_back({"extra member", tenWith("{\"Saveid\":0,\"Savecode\":\"a\",\"Savevelu\":\"b\",\"x\":1}"), 0});
    cases.push_back({"escaped slash", tenWith(entry("0", "\"a\\/b\"", "\"b\"")), 0});
    cases.push_back({"raw UTF-8", tenWith(entry("0", "\"전차\"", "\"b\"")), 0});
    cases.push_back({"raw byte FF", tenWith(entry("0", "\"a\xFF\"", "\"b\"")), 0});
    cases.push_back({"raw tab", tenWith(entry("0", "\"a\tb\"", "\"b\"")), 0});
    cases.push_back({"lone high surrogate", tenWith(entry("0", "\"\\uD83D\"", "\"b\"")), 0});
    cases.push_back({"lone low surrogate", tenWith(entry("0", "\"\\uDE00x\"", "\"b\"")), 0});
    cases.push_back({"leading zero", tenWith(entry("01", "\"a\"", "\"b\"")), 0});
    cases.push_back({"-0", tenWith(entry("-0", "\"a\"", "\"b\"")), -1});
    cases.push_back({"fraction id", tenWith(entry("1.5", "\"a\"", "\"b\"")), 0});
    cases.push_back({"huge id", tenWith(entry("123456789012345678901234", "\"a\"", "\"b\"")), 0});
    cases.push_back({"number value", tenWith(entry("0", "\"a\"", "7")), 0});
    cases.push_back({"padded groups", small, 0});
    // Cutting behind the first comma drops the bracket and the first empty group; the new bracket
    // in front makes it an array of nine.
    cases.push_back({"nine groups", "[" + tenWith("").substr(tenWith("").find(",") + 1), 0});
    cases.push_back({"trailing garbage", played + "x", 0});
    cases.push_back({"cut short", played.substr(0, played.size() / 2), 0});
    // Keeps the backslash, the u and one of four hex digits. The value set above guarantees that
    // played contains such an escape.
    cases.push_back({"cut inside an escape", played.substr(0, played.find("\\u") + 3), 0});
    cases.push_back({"empty", "", 0});
    // The fuzzer's seeds, and its corpus when this checkout has run it.
    const std::filesystem::path fuzz = std::filesystem::path(KM_DATA_DIR).parent_path();
    for (const char* folder : {"fuzz/save_seeds", "build/fuzz/corpus"}) {
        // With the error code, a folder that does not exist gives an empty loop instead of an
        // exception, which the corpus folder needs, being there only after a fuzzer run.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(fuzz / folder, ec))
            cases.push_back({e.path().filename().string(), savetest::Slurp(e.path().string()), -1});
    }
    // 28 cases are listed above, so at least three files must have come from the folders.
    ASSERT_GE(cases.size(), 31u) << "the fuzzer's seeds are missing";

    for (const Case& c : cases) {
        StoredTable mixed, checked, own;
        std::string whyMixed, whyChecked;
        // Three routes are compared: the reader the load uses, the checked reader alone, and
        // further down the own-form reader alone. Result, reason and table of the first two must
        // match for every text, even a refused one.
        const StoredProblem a = ParseStoredTable(c.text, mixed, &whyMixed);
        const StoredProblem b = ParseStoredTableChecked(c.text, checked, &whyChecked);
        EXPECT_EQ(a, b) << c.name;
        EXPECT_EQ(whyMixed, whyChecked) << c.name;
        EXPECT_TRUE(SameTable(mixed, checked)) << c.name;
        const bool took = ReadOwnForm(c.text, own);
        if (c.ownForm >= 0) {
            EXPECT_EQ(took, c.ownForm == 1) << c.name;
        }
        // When the own-form reader refuses, the contents of own are not looked at. When it takes a
        // text, a differing table would mean a load that silently reads other values than the
        // checked reader.
        if (took) {
            EXPECT_EQ(b, StoredProblem::None) << c.name << ": the own-form reader took a text the checked one refuses";
            EXPECT_TRUE(SameTable(own, checked)) << c.name;
        }
    }
}

TEST(SaveTableStored, ParsesWhatTheWriterWrites) {
    SaveTable t;
    t[0].savedata.emplace_back(0, "fsDtime", "");
    t[3].savedata.emplace_back(0, "mapdata[0].clear", "True");
    t[3].savedata.emplace_back(1, "이름", "전차\n");
    StoredTable s;
    std::string why;
    ASSERT_EQ(ParseStoredTable(GetStringJson::getsj(t), s, &why), StoredProblem::None) << why;
    ASSERT_EQ(s[3].savedata.size(), 2u);
    EXPECT_EQ(s[3].savedata[1].Savecode, "이름");
    EXPECT_EQ(s[3].savedata[1].Savevelu, "전차\n");
    EXPECT_EQ(s[0].savedata[0].Savevelu, "");
    EXPECT_TRUE(s[9].savedata.empty());
}

TEST(SaveTableStored, TextsThatAreNotATable) {
    const auto groups = [](int n) {
        std::string t = "[";
        for (int i = 0; i < n; ++i) t += i ? ",{\"savedata\":[]}" : "{\"savedata\":[]}";
        return t + "]";
    };
    const std::string nineGroups = groups(9);
    const std::string tenEmpty = groups(10);
    // The first 16 characters of tenEmpty are the bracket and one empty group of 15, so the rest
    // starts at a comma. Nine good groups follow the given one, and a refusal can only come from
    // that one.
    const auto withFirst = [&](const std::string& group) { return "[" + group + tenEmpty.substr(16); };
    struct Case {
        const char* name;
        std::string text;
        StoredProblem want;
    };
    const Case cases[] = {
        {"empty", "", StoredProblem::NotJson},
        {"not JSON", "this is no save", StoredProblem::NotJson},
        {"truncated", tenEmpty.substr(0, tenEmpty.size() - 5), StoredProblem::NotJson},
        {"trailing garbage", tenEmpty + "x", StoredProblem::NotJson},
        {"not UTF-8", withFirst("{\"savedata\":[{\"Savecode\":\"a\xFF\",\"Savevelu\":\"1\"}]}"), StoredProblem::NotJson},
        {"an object", "{\"savedata\":[]}", StoredProblem::WrongShape},
        {"nine groups", nineGroups, StoredProblem::WrongShape},
        {"eleven groups", "[{\"savedata\":[]}," + tenEmpty.substr(1), StoredProblem::WrongShape},
        {"group is a number", withFirst("5"), StoredProblem::WrongShape},
        {"group without savedata", withFirst("{\"data\":[]}"), StoredProblem::WrongShape},
        {"savedata is an object", withFirst("{\"savedata\":{}}"), StoredProblem::WrongShape},
        {"entry is a string", withFirst("{\"savedata\":[\"x\"]}"), StoredProblem::WrongShape},
        {"value is a number", withFirst("{\"savedata\":[{\"Savecode\":\"a\",\"Savevelu\":1}]}"), StoredProblem::WrongShape},
        {"no value", withFirst("{\"savedata\":[{\"Savecode\":\"a\"}]}"), StoredProblem::WrongShape},
        {"key is null", withFirst("{\"savedata\":[{\"Savecode\":null,\"Savevelu\":\"1\"}]}"), StoredProblem::WrongShape},
    };
    for (const Case& c : cases) {
        StoredTable s;
        // The table starts out filled, since otherwise the check for an empty one would pass
        // without the reader clearing anything.
        s[0].savedata.push_back({"left", "over"});
        std::string why;
        EXPECT_EQ(ParseStoredTable(c.text, s, &why), c.want) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_TRUE(s[0].savedata.empty()) << c.name << ": a refused text leaves nothing behind";
    }
    StoredTable s;
    EXPECT_EQ(ParseStoredTable(tenEmpty, s), StoredProblem::None);
    EXPECT_EQ(ParseStoredTable(withFirst("{\"savedata\":[{\"Savecode\":\"a\",\"Savevelu\":\"1\"}],\"x\":1}"), s),
              StoredProblem::None)
        << "no Saveid and an extra member are harmless";
}

TEST(SaveValues, WrittenFormsReadBack) {
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(IntText(-20), "-20");
    EXPECT_EQ(IntText(2147483647), "2147483647");
    EXPECT_EQ(FloatText(3600.0f), "3600");
    EXPECT_EQ(FloatText(0.25f), "0.25");
    EXPECT_EQ(FloatText(-0.5f), "-0.5");
    EXPECT_EQ(std::string(BoolText(true)), "True");
    EXPECT_EQ(std::string(BoolText(false)), "False");
    EXPECT_EQ(TimeText(savetest::At(2026, 12, 20, 9, 30, 0)), "2026-12-20T09:30:00");
    EXPECT_EQ(TimeText(std::optional<SaveTime>{}), "");

    // Floats come back exactly, also ones that need more than seven digits.
    for (float f : {43187.234f, 0.1f, 1e-7f, 86399.99f, 16777217.0f, -3.4e38f, 1.17549435e-38f}) {
        float back = 0;
        ASSERT_TRUE(ParseFloatText(FloatText(f), back)) << FloatText(f);
        // An exact comparison: the text must carry enough digits to name the same float again. The
        // literal 16777217 is itself rounded to 16777216 when it becomes a float, and that is the
        // value that has to return.
        EXPECT_EQ(back, f) << FloatText(f);
    }
    for (int i : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        int back = 7;
        ASSERT_TRUE(ParseIntText(IntText(i), back));
        EXPECT_EQ(back, i);
    }
    SaveTime t{};
    ASSERT_TRUE(ParseTimeText("2026-12-20T09:30:00", t));
    EXPECT_EQ(t, savetest::At(2026, 12, 20, 9, 30, 0));
}

TEST(SaveValues, ReadersTakeOnlyTheWholeForm) {
    int i = 7;
    for (const char* bad : {"", " 1", "1 ", "+1", "1.0", "0x10", "2147483648", "-2147483649", "١", "12a"})
        EXPECT_FALSE(ParseIntText(bad, i)) << "\"" << bad << "\"";
    EXPECT_EQ(i, 7);
    float f = 7;
    for (const char* bad : {"", "3,5", "nan", "inf", "-inf", "infinity", "1e50", "3600s", " 1", "0x1p3"})
        EXPECT_FALSE(ParseFloatText(bad, f)) << "\"" << bad << "\"";
    EXPECT_EQ(f, 7);
    for (const char* good : {"3.6E+03", "3.6e3", "3600.0"}) {
        ASSERT_TRUE(ParseFloatText(good, f)) << good;
        EXPECT_EQ(f, 3600.0f);
    }
    bool b = false;
    for (const char* t : {"True", "true", "TRUE", "tRuE"}) {
        // b is set to the opposite before each read, so a true left over from the previous word
        // cannot pass.
        b = false;
        EXPECT_TRUE(ParseBoolText(t, b) && b) << t;
    }
    for (const char* t : {"False", "false"}) {
        b = true;
        EXPECT_TRUE(ParseBoolText(t, b) && !b) << t;
    }
    for (const char* bad : {"", "1", "0", "yes", "True ", "Tru"}) EXPECT_FALSE(ParseBoolText(bad, b)) << bad;
    // Each field has a fixed width and holds digits only, which rules out 9 for 09 as well as -0
    // and +1 in the seconds. The date must also exist: 30 February is refused, and so is hour 24.
    SaveTime t{};
    for (const char* bad : {"", "2026-12-20", "2026-12-20 09:30:00", "2026-12-20T9:30:00", "2026-13-20T09:30:00",
                            "2026-02-30T09:30:00", "2026-12-20T24:00:00", "+026-12-20T09:30:00",
                            "2026-12-20T09:30:00Z", "2026. 12. 20. 오전 9:30:00", "20261220093000",
                            "2026-12-20T09:30:-0", "2026-12-20T09:30:+1", "2026-12-20T09:3 :00"})
        EXPECT_FALSE(ParseTimeText(bad, t)) << bad;
}

}  // namespace
