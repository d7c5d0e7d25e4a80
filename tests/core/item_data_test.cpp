/*
 * Exercises item loading from twelve XML lists, one for each pair of grade letter and category
 * digit. GetItemXml parses and checks the lists, ItemInit then turns their rows into ItemData
 * records in one table, and ItemAt reads a record by its number. The early tests write small lists
 * into a scratch data directory and spoil one of them at a time. The ShippedItems tests set up no
 * scratch data and share one loaded table. An item's number is grade * 1000 + list digit * 100 +
 * itemnum, so row 3 of list A2 is item 2203.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/item_data.h"
#include "core/table_fixture.h"

using namespace game;

namespace {

// The position is the grade index that ItemNodes and ItemNumber take: C is 0 and S is 3. The
// letter also names the list file and ends each shipped item's type text.
const char* const kLetters[] = {"C", "B", "A", "S"};

// Builds one row that loads without error when the defaults are kept. The type text ends in " C"
// whichever list the row goes into, so only the shipped lists can be checked for their grade
// letter. Naming a child in skip leaves that element out, and the empty default matches no tag.
std::string itemXml(int itemnum, const std::string& damage = "1", const std::string& name = "장갑",
                    const std::string& skip = "") {
    const std::map<std::string, std::string> fields = {
        {"itemnum", std::to_string(itemnum)}, {"damage", damage}, {"updamage", "0.5"}, {"speed", "1"},
        {"bspeed", "0"}, {"range", "0"}, {"itemname", name}, {"iteminfo", "설명"}, {"type", name + " C"}};
    std::string s = "<Item>";
    // This list, not the map, sets the order of the elements, because a std::map would give them
    // back sorted by name.
    for (const char* k : {"itemnum", "damage", "updamage", "speed", "bspeed", "range", "itemname", "iteminfo", "type"})
        if (skip != k) s += std::string("<") + k + ">" + fields.at(k) + "</" + k + ">";
    return s + "</Item>";
}

// The row with one child's text replaced.
std::string withValue(std::string row, const std::string& tag, const std::string& value) {
    // The bracket is part of the search text so that "damage" cannot match inside <updamage>, nor
    // "speed" inside <bspeed>.
    const std::string open = "<" + tag + ">";
    // The start of the old text, just past the opening tag. The tag has to be in the row, since
    // the result of find is used unchecked. For <damage>1</damage> the tag is 8 characters long
    // and one character is replaced.
    const size_t from = row.find(open) + open.size();
    return row.replace(from, row.find("</" + tag + ">") - from, value);
}

std::string listXml(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Itemset>\n" + rows + "\n</Itemset>\n";
}

// Twelve small, valid lists: two rows each.
void writeValidLists(const tabletest::ScratchData& data) {
    // Writes xml/ItemDataC0.xml to xml/ItemDataS2.xml, holding itemnum 0 and 1 each. Tests
    // overwrite or remove a single file afterwards, so a failure can come only from that file.
    for (const char* g : kLetters)
        for (int d = 0; d < 3; ++d)
            data.write(std::string("xml/ItemData") + g + std::to_string(d) + ".xml", listXml(itemXml(0) + itemXml(1)));
}

TEST(ItemInfo, EveryLineBreakMarkBecomesALineBreak) {
    // Repeated and trailing marks must each be replaced. The last case holds near misses that must
    // stay as written: one has a space inside, the other runs on to &#100; before its semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"첫 줄&#10;둘째 줄", "첫 줄\n둘째 줄"},
        {"a&#10;&#10;b&#10;", "a\n\nb\n"},
        {"줄바꿈 없음", "줄바꿈 없음"},
        {"&#1 0 and &#100;", "&#1 0 and &#100;"},
    };
    for (const auto& [in, out] : cases) {
        ItemData d;
        // Called directly, without an XML parser in between, so the mark arrives as five literal
        // characters.
        d.InitItemData(0, ItemCategory::support, 0, 0, 0, 0, 0, "장갑", in, "강화 장갑 C");
        EXPECT_EQ(d.iteminfo, out) << in;
    }
}

TEST(ItemInfo, ALoadedListTurnsTheWrittenMarkIntoALineBreak) {
    tabletest::ScratchData data;
    writeValidLists(data);
    // The ampersand is escaped as &amp; so that the parser hands over the literal text &#10;. A
    // bare &#10; would already be a line break after parsing, and the replacement would go
    // untested.
    data.write("xml/ItemDataA2.xml",
               listXml("<Item><itemnum>3</itemnum><damage>20</damage><updamage>0</updamage><speed>0</speed>"
                       "<bspeed>0</bspeed><range>0</range><itemname>망원경</itemname>"
                       "<iteminfo>20초마다&amp;#10;체력 1 자동 수리</iteminfo><type>정비 망원경 A</type></Item>"));
    ItemTables t;
    std::string err;
    ASSERT_TRUE(t.GetItemXml(&err)) << err;
    ASSERT_TRUE(t.ItemInit(&err)) << err;
    const ItemData& d = t.ItemAt(2203);
    EXPECT_EQ(d.iteminfo, "20초마다\n체력 1 자동 수리");
    // The <type> element ends up in itemnt. The type field checked below is the category, which
    // follows from the list the row was in and not from its text.
    EXPECT_EQ(d.itemnt, "정비 망원경 A");
    EXPECT_EQ(d.itemnum, 3);
    EXPECT_EQ(d.type, ItemCategory::support);
    EXPECT_FLOAT_EQ(d.damage, 20);
}

TEST(ItemIcon, IsLoadedFromTheCategoryFolderOrLeftEmpty) {
    tabletest::ScratchData data;
    data.write("Imagekr/아이템/특수무기/아이콘/광역.svg", "<svg/>");
    data.write("Imagekr/아이템/주무기/아이콘/메인T.png", "png");
    // The expected paths carry no extension, although one picture is an .svg and the other a .png:
    // itemimg stores the name without it.
    const struct {
        int type;
        const char* name;
        const char* icon;
    } cases[] = {
        {ItemCategory::specialweapon, "광역", "Imagekr/아이템/특수무기/아이콘/광역"},
        {ItemCategory::mainweapon, "메인T", "Imagekr/아이템/주무기/아이콘/메인T"},
        {7, "메인T", "Imagekr/아이템/주무기/아이콘/메인T"},  // unknown categories use the main-weapon folder
        {ItemCategory::support, "광역", ""},                // no such picture
    };
    for (const auto& c : cases) {
        ItemData d;
        d.InitItemData(0, c.type, 0, 0, 0, 0, 0, c.name, "", "");
        EXPECT_EQ(d.itemimg, c.icon) << c.type << " " << c.name;
    }
}

TEST(ItemTables, AnItemIsFramedByItsGrade) {
    tabletest::ScratchData data;
    writeValidLists(data);
    // The constants hold paths without an extension, so one is added to create the files.
    for (const char* f : kItemGradeFrames) data.write(std::string(f) + ".svg", "<svg/>");
    ItemTables t;
    ASSERT_TRUE(t.GetItemXml());
    ASSERT_TRUE(t.ItemInit());
    // Index 0 is the frame for no item. ItemGradeFrame turns an item number into one of the other
    // indices, by its thousands: 3201 gives the S frame and 101 the C frame.
    EXPECT_EQ(t.itemgradeimg[0], "Imagekr/UI/itempopup/Icon_null");
    EXPECT_EQ(t.itemgradeimg[static_cast<size_t>(ItemGradeFrame(3201))], "Imagekr/UI/itempopup/Icon_S");
    EXPECT_EQ(t.itemgradeimg[static_cast<size_t>(ItemGradeFrame(101))], "Imagekr/UI/itempopup/Icon_C");
    EXPECT_EQ(t.itemgradeimg[5], "");
}

TEST(ItemTables, LookupsOutsideTheTableAnswerAnEmptyRow) {
    ItemTables t;
    // A lookup is allowed on a table that was never filled and gives a blank record.
    EXPECT_EQ(t.ItemAt(0).itemname, "");  // before ItemInit
    tabletest::ScratchData data;
    writeValidLists(data);
    ASSERT_TRUE(t.GetItemXml());
    ASSERT_TRUE(t.ItemInit());
    EXPECT_EQ(t.ItemAt(0).itemname, "장갑");
    // One below the first number, one past the last, and a number far beyond the table.
    for (int n : {-1, kItemTableSize, 1 << 30}) EXPECT_EQ(t.ItemAt(n).itemname, "") << n;
    // The table has its full size although just 24 rows were loaded, so a gap in the numbering is
    // a blank record, and the failed lookups did not enlarge it.
    EXPECT_EQ(t.itemdata.size(), static_cast<size_t>(kItemTableSize));
    // Grades run from 0 to 3 and list digits from 0 to 2. These two calls step one past each limit
    // in turn.
    EXPECT_EQ(t.ItemNodes(4, 0), nullptr);
    EXPECT_EQ(t.ItemNodes(0, 3), nullptr);
}

// One way to spoil list B1, with the text the error message must contain.
struct BrokenList {
    const char* what;
    std::string text;    // written as xml/ItemDataB1.xml; empty = the file is missing
    std::string expect;  // part of the message
};

TEST(ItemTables, ABrokenListFailsNamingTheListAndTheRow) {
    // Rows are counted from 1 in the messages. The limit of 99 keeps a row inside its own block of
    // a hundred: itemnum 100 in B1 would become 1000 + 100 + 100 = 1200, the first number of list
    // B2.
    const BrokenList cases[] = {
        {"not XML", "<Itemset><Item><itemnum>0</itemnum>", "xml/ItemDataB1:1: malformed XML"},
        {"missing", "", "ItemDataB1"},
        {"wrong root", "<?xml version=\"1.0\"?><Items>" + itemXml(0) + "</Items>", "xml/ItemDataB1: no <Itemset>"},
        {"missing child", listXml(itemXml(0) + itemXml(1, "1", "장갑", "range")), "xml/ItemDataB1: Item row 2: no <range>"},
        {"not a number", listXml(withValue(itemXml(0), "damage", "lots")), "xml/ItemDataB1: Item row 1: <damage> is \"lots\", not a number"},
        {"comma decimal", listXml(withValue(itemXml(0), "damage", "0,5")), "Item row 1: <damage> is \"0,5\""},
        {"fractional number", listXml(itemXml(0) + withValue(itemXml(1), "itemnum", "1.5")), "Item row 2: <itemnum> is \"1.5\", not an integer"},
        {"empty number", listXml(withValue(itemXml(0), "speed", "")), "Item row 1: <speed> is \"\", not a number"},
        {"number past 99", listXml(itemXml(0) + itemXml(100)), "xml/ItemDataB1: Item row 2: <itemnum> 100 is outside 0..99"},
        {"negative number", listXml(itemXml(-1)), "Item row 1: <itemnum> -1 is outside 0..99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory and a new table for each case, so that nothing carries over from the
        // case before.
        tabletest::ScratchData data;
        writeValidLists(data);
        if (c.text.empty()) data.remove("xml/ItemDataB1.xml");
        else data.write("xml/ItemDataB1.xml", c.text);
        ItemTables t;
        std::string err;
        // The rows are already checked at this stage, so ItemInit is not needed to find a bad
        // value.
        EXPECT_FALSE(t.GetItemXml(&err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // Even when the first row was good, the rejected list leaves no nodes behind.
        EXPECT_TRUE(t.itemb1_nodes.empty());
    }
}

TEST(ItemTables, AFailedLoadKeepsTheListsLoadedBefore) {
    tabletest::ScratchData data;
    writeValidLists(data);
    ItemTables t;
    ASSERT_TRUE(t.GetItemXml());
    // Row 150 of the C support list would land on 200 + 150 = 350, the number looked up at the
    // end.
    data.write("xml/ItemDataC2.xml", listXml(itemXml(150)));
    std::string err;
    EXPECT_FALSE(t.GetItemXml(&err));
    // The two rows of the first load are still there, and ItemInit can build the table from them
    // after the failure.
    EXPECT_EQ(t.itemc2_nodes.size(), 2u);
    ASSERT_TRUE(t.ItemInit(&err)) << err;
    EXPECT_EQ(t.ItemAt(ItemNumber(ItemGrade::C, ItemCategory::support, 1)).itemname, "장갑");
    // Nothing from the rejected row reached the special-weapon range it pointed into.
    EXPECT_EQ(t.ItemAt(350).itemname, "");
}

TEST(ItemTables, ALaterRowWithTheSameNumberWins) {
    tabletest::ScratchData data;
    writeValidLists(data);
    data.write("xml/ItemDataS0.xml", listXml(itemXml(0, "1", "기본탄") + itemXml(0, "9", "메인T")));
    // Created before the load, so that the warning about the repeated number is captured.
    tabletest::LogLines log;
    ItemTables t;
    ASSERT_TRUE(t.GetItemXml());
    ASSERT_TRUE(t.ItemInit());
    // Both rows map to 3 * 1000 + 0 * 100 + 0 = 3000. A repeat is logged but does not fail the
    // load, and the second row replaces name and damage together.
    EXPECT_EQ(t.ItemAt(3000).itemname, "메인T");
    EXPECT_FLOAT_EQ(t.ItemAt(3000).damage, 9);
    EXPECT_TRUE(log.contains("xml/ItemDataS0: Item row 2 repeats itemnum 0"));
}

// --- the shipped lists -------------------------------------------------------------------

const char* const kMainNames[] = {"기본탄", "메인T", "단발T", "연발T", "지속T", "폭탄T", "저격T", "레이져T", "지진T", "미사일T"};
// The position in each of these name arrays is the itemnum, so their order must follow the
// numbering of the lists.
const char* const kSpecialNames[] = {"광역", "전기", "화염", "얼음", "독"};
const char* const kSupportNames[] = {"장갑", "포신", "해체", "망원경", "자동수거장치", "통신장비", "방어시스템B", "엔진"};

// Loads the lists once for the whole suite, as the tests only read the table. A new test must not
// change it, or the ones that run later would see the change.
class ShippedItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables = new ItemTables;
        std::string err;
        // ItemInit runs only if the parsing succeeded, so the message kept is that of the step
        // that failed.
        loaded = tables->GetItemXml(&err) && tables->ItemInit(&err);
        error = err;
    }
    static void TearDownTestSuite() {
        delete tables;
        tables = nullptr;
    }
    // A fatal failure here skips the test body, which would otherwise read an unfilled table.
    void SetUp() override { ASSERT_TRUE(loaded) << error; }
    static ItemTables* tables;
    static bool loaded;
    static std::string error;
};
ItemTables* ShippedItems::tables = nullptr;
bool ShippedItems::loaded = false;
std::string ShippedItems::error;

TEST_F(ShippedItems, EveryGradeListsEveryKindUnderItsConstantName) {
    const std::vector<const char* const*> names = {kMainNames, kSpecialNames, kSupportNames};
    const size_t counts[] = {10, 5, 8};
    for (int g = 0; g < kItemGrades; ++g)
        for (int d = 0; d < kItemCategories; ++d) {
            SCOPED_TRACE(std::string(kLetters[g]) + std::to_string(d));
            const auto& rows = *tables->ItemNodes(g, d);
            // Must stop the test on a mismatch, because the loop below uses the row index to read
            // the name array, which has exactly this many entries.
            ASSERT_EQ(rows.size(), counts[d]);
            for (size_t i = 0; i < rows.size(); ++i) {
                // The fallback of -1 keeps a missing or empty itemnum from passing as row 0.
                EXPECT_EQ(rows[i].child("itemnum").text().as_int(-1), static_cast<int>(i)) << "rows in number order";
                // ItemNodes counts categories from 0, while ItemNumber and the type field count
                // them from 1, hence d + 1.
                const ItemData& item = tables->ItemAt(ItemNumber(g, d + 1, static_cast<int>(i)));
                EXPECT_EQ(item.itemname, names[static_cast<size_t>(d)][i]);
                EXPECT_EQ(item.type, d + 1);
                // The last two bytes are a space and the grade letter. Both are ASCII, so cutting
                // by bytes does not split a Korean character.
                EXPECT_EQ(item.itemnt.substr(item.itemnt.size() - 2), std::string(" ") + kLetters[g]);
                EXPECT_EQ(item.iteminfo.find("&#10;"), std::string::npos);
                EXPECT_FALSE(item.iteminfo.empty());
            }
        }
    EXPECT_EQ(tables->maxitem1, 10);
    EXPECT_EQ(tables->maxitem2, 5);
    EXPECT_EQ(tables->maxitem3, 8);
    EXPECT_EQ(tables->ItemAt(0).itemname, "기본탄");
    EXPECT_EQ(tables->ItemAt(ItemNumber(ItemGrade::C, ItemCategory::specialweapon, 0)).itemnt, "광역 포탄 C");
    // The S support block is 3200 to 3299, so 3300 belongs to no list.
    EXPECT_EQ(tables->ItemAt(3300).itemname, "");
}

TEST_F(ShippedItems, HigherGradesAreStronger) {
    for (int d = 0; d < kItemCategories; ++d) {
        const int kinds = static_cast<int>(tables->ItemNodes(0, d)->size());
        // Comparing each grade with the one just below it is enough to order all four. Damage has
        // to differ strictly, while speed and range may stay equal.
        for (int i = 0; i < kinds; ++i)
            for (int g = 1; g < kItemGrades; ++g) {
                const ItemData& lo = tables->ItemAt(ItemNumber(g - 1, d + 1, i));
                const ItemData& hi = tables->ItemAt(ItemNumber(g, d + 1, i));
                SCOPED_TRACE(hi.itemnt);
                // The repair scope's value is the repair interval: better is shorter.
                if (hi.itemname == "망원경") EXPECT_LT(hi.damage, lo.damage);
                else EXPECT_GT(hi.damage, lo.damage);
                EXPECT_GE(hi.speed, lo.speed);
                EXPECT_GE(hi.range, lo.range);
            }
    }
}

// Special parts fire only from a slot whose item has a speed; support items must not.
TEST_F(ShippedItems, SpecialWeaponsHaveAStrengthAndSupportNone) {
    for (int g = 0; g < kItemGrades; ++g) {
        // Five special and eight support kinds, the counts checked for the lists above.
        for (int i = 0; i < 5; ++i) {
            const ItemData& s = tables->ItemAt(ItemNumber(g, ItemCategory::specialweapon, i));
            EXPECT_GT(s.speed, 0) << s.itemnt;
            EXPECT_GT(s.damage, 0) << s.itemnt;
            EXPECT_LT(s.damage, 1) << s.itemnt << ": damage is a chance";
        }
        for (int i = 0; i < 8; ++i) EXPECT_EQ(tables->ItemAt(ItemNumber(g, ItemCategory::support, i)).speed, 0);
    }
}

TEST_F(ShippedItems, EveryTextIsListedForTranslation) {
    // Each line holds a source text, a tab and its English. The path is taken relative to the data
    // directory.
    std::ifstream in(eng::Resources::dataDir() + "/../tools/item_texts.tsv");
    ASSERT_TRUE(in) << "tools/item_texts.tsv";
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // Something must follow the tab. For "a" and a tab with nothing after it, tab is 1 and the
        // size 2, so 2 > 2 fails.
        EXPECT_GT(line.size(), tab + 1) << "no English for " << line;
        listed.insert(line.substr(0, tab));
    }
    for (int g = 0; g < kItemGrades; ++g)
        for (int d = 0; d < kItemCategories; ++d)
            for (pugi::xml_node row : *tables->ItemNodes(g, d)) {
                // Looks up the text as parsed, before InitItemData replaces the marks. An entry in
                // the file therefore has to keep the written &#10;, which also lets it fit on one
                // line.
                EXPECT_TRUE(listed.count(row.child_value("type"))) << row.child_value("type");
                EXPECT_TRUE(listed.count(row.child_value("iteminfo"))) << row.child_value("iteminfo");
            }
}

}  // namespace
