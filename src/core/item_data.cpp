/*
 * Loads twelve XML item lists, one per grade and category digit, and turns them into one flat
 * table looked up by item number. GetItemXml has to run before ItemInit: the first checks each
 * document and keeps handles to its rows, the second parses those rows again and places the
 * records. Both work in locals and move them into the members after the last check, so a failed
 * run leaves the earlier tables in place. The row counts that ItemInit stores then bound the draws
 * of AllItemRandom.
 */
#include "core/item_data.h"

#include <utility>

#include "core/table_util.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"

namespace game {
namespace {

// parseItemRow tests all of these for presence before it reads a value, because pugixml gives ""
// for an absent child and a missing element would otherwise look like an empty one.
constexpr std::array<const char*, 9> kItemChildren = {
    "itemnum", "damage", "updamage", "speed", "bspeed", "range", "itemname", "iteminfo", "type"};

struct ItemRow {
    int itemnum = 0;
    float damage = 0, updamage = 0, speed = 0, bspeed = 0, range = 0;
    std::string itemname, iteminfo, type;
};

std::string listResource(int grade, int digit) {
    return std::string(kItemListPrefix) + ItemGradeLetter(grade) + std::to_string(digit);
}

// Returning false lets a caller report and leave in one statement. With a null error the message
// is dropped.
bool fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
}

// The row number is 1-based and only used in messages. On failure out may be partly filled, so
// callers must discard it.
bool parseItemRow(pugi::xml_node item, const std::string& resource, int row, ItemRow& out,
                  std::string* error) {
    const std::string where = resource + ": Item row " + std::to_string(row);
    for (const char* name : kItemChildren)
        if (!item.child(name)) return fail(error, where + ": no <" + name + ">");

    const auto number = [&](const char* name, float& v) {
        const char* text = item.child(name).child_value();
        if (ParseFloat(text, v)) return true;
        return fail(error, where + ": <" + name + "> is \"" + text + "\", not a number");
    };
    const char* numText = item.child("itemnum").child_value();
    if (!ParseInt(numText, out.itemnum))
        return fail(error, where + ": <itemnum> is \"" + numText + "\", not an integer");
    // A number past 99 would land in the next category's (or grade's) range of the table.
    if (out.itemnum < 0 || out.itemnum >= Cons::maxitem)
        return fail(error, where + ": <itemnum> " + std::to_string(out.itemnum) + " is outside 0..99");
    // The chain stops at the first bad number, so the message names that one and is not
    // overwritten by a later one.
    if (!number("damage", out.damage) || !number("updamage", out.updamage) ||
        !number("speed", out.speed) || !number("bspeed", out.bspeed) || !number("range", out.range))
        return false;
    out.itemname = item.child("itemname").child_value();
    out.iteminfo = item.child("iteminfo").child_value();
    out.type = item.child("type").child_value();
    return true;
}

// With three categories, grade 2 and digit 1 give 2 * 3 + 1 = 7. There is no range check here.
size_t listIndex(int grade, int digit) { return static_cast<size_t>(grade * kItemCategories + digit); }

}  // namespace

std::string ItemIconPath(int type, const std::string& itemname) {
    // Any type other than the two tested below, 0 included, gets this folder.
    const char* folder = "주무기/";
    if (type == ItemCategory::specialweapon) folder = "특수무기/";
    else if (type == ItemCategory::support) folder = "보조장비/";
    return std::string("Imagekr/아이템/") + folder + "아이콘/" + itemname;
}

void ItemData::InitItemData(int num, int typ, float dmg, float updmg, float spd, float bspd,
                            float rng, const std::string& name, const std::string& info,
                            const std::string& nt) {
    itemnum = num;
    type = typ;
    damage = dmg;
    updamage = updmg;
    speed = spd;
    bspeed = bspd;
    range = rng;
    itemname = name;
    itemnt = nt;
    iteminfo = info;
    static constexpr std::string_view kBreak = "&#10;";
    // Each marker shrinks to one character, so the search goes on at at + 1, just behind the new
    // line break. In "a&#10;b" the marker is found at 1 and the next search starts at 2.
    for (size_t at = iteminfo.find(kBreak); at != std::string::npos; at = iteminfo.find(kBreak, at + 1))
        iteminfo.replace(at, kBreak.size(), "\n");
    itemimg = SpriteIfExists(ItemIconPath(typ, name));
}

std::vector<pugi::xml_node>* ItemTables::ItemNodes(int grade, int digit) {
    // as_const selects the const overload; without it this method would call itself forever. The
    // cast only takes off the const added here, since this object is not const.
    return const_cast<std::vector<pugi::xml_node>*>(std::as_const(*this).ItemNodes(grade, digit));
}

const std::vector<pugi::xml_node>* ItemTables::ItemNodes(int grade, int digit) const {
    // The order must follow ItemGrade, C first and S last, with the category digit as the column.
    const std::vector<pugi::xml_node>* lists[kItemGrades][kItemCategories] = {
        {&itemc0_nodes, &itemc1_nodes, &itemc2_nodes},
        {&itemb0_nodes, &itemb1_nodes, &itemb2_nodes},
        {&itema0_nodes, &itema1_nodes, &itema2_nodes},
        {&items0_nodes, &items1_nodes, &items2_nodes},
    };
    if (grade < 0 || grade >= kItemGrades || digit < 0 || digit >= kItemCategories) return nullptr;
    return lists[grade][digit];
}

bool ItemTables::GetItemXml(std::string* error) {
    std::array<std::shared_ptr<pugi::xml_document>, kItemGrades * kItemCategories> docs{};
    std::array<std::vector<pugi::xml_node>, kItemGrades * kItemCategories> nodes{};
    std::string lastResource;
    for (int digit = 0; digit < kItemCategories; ++digit) {
        // Grades run from S down to C, so the last list loaded is grade C with digit 2, the one
        // itemxml is set to below.
        for (int grade = ItemGrade::S; grade >= ItemGrade::C; --grade) {
            const std::string resource = listResource(grade, digit);
            auto doc = std::make_shared<pugi::xml_document>();
            std::string err;
            if (!eng::Resources::loadXml(resource, *doc, &err)) return fail(error, err);
            const pugi::xml_node root = doc->child("Itemset");
            if (!root) return fail(error, resource + ": no <Itemset> root element");
            std::vector<pugi::xml_node>& rows = nodes[listIndex(grade, digit)];
            int row = 0;
            for (pugi::xml_node item : root.children("Item")) {
                ItemRow parsed;
                if (!parseItemRow(item, resource, ++row, parsed, error)) return false;
                // An xml_node is a handle into its document and does not own it. The document sits
                // on the heap behind a shared_ptr, so moving that pointer into docs leaves the
                // handles valid.
                rows.push_back(item);
            }
            docs[listIndex(grade, digit)] = std::move(doc);
            lastResource = resource;
        }
    }
    // This may free the old documents, so the old node lists must be replaced right after it,
    // before anything reads them.
    itemdocs = std::move(docs);
    for (int grade = 0; grade < kItemGrades; ++grade)
        for (int digit = 0; digit < kItemCategories; ++digit)
            *ItemNodes(grade, digit) = std::move(nodes[listIndex(grade, digit)]);
    itemxml = itemdocs[listIndex(ItemGrade::C, 2)];
    txtixAsset = lastResource;
    return true;
}

bool ItemTables::ItemInit(std::string* error) {
    std::array<std::string, 10> frames{};
    // Five frames are set; the other entries of the array stay empty.
    for (size_t i = 0; i < kItemGradeFrames.size(); ++i) frames[i] = SpriteIfExists(kItemGradeFrames[i]);

    std::vector<ItemData> table(kItemTableSize);
    for (int grade = ItemGrade::C; grade <= ItemGrade::S; ++grade) {
        for (int digit = 0; digit < kItemCategories; ++digit) {
            const std::string resource = listResource(grade, digit);
            const int category = digit + 1;
            // Fresh for each list, so the same itemnum in two lists is not a repeat.
            std::vector<bool> seen(Cons::maxitem, false);
            int row = 0;
            for (pugi::xml_node item : *ItemNodes(grade, digit)) {
                ItemRow r;
                if (!parseItemRow(item, resource, ++row, r, error)) return false;
                if (seen[static_cast<size_t>(r.itemnum)])
                    eng::logWarn("%s: Item row %d repeats itemnum %d; the later row wins", resource.c_str(),
                                 row, r.itemnum);
                seen[static_cast<size_t>(r.itemnum)] = true;
                // Grade 2, category 2 and itemnum 5 land at 2 * 1000 + 100 + 5 = 2105. The
                // category becomes the numeric type, while the text of <type> ends up in itemnt.
                // Numbers without a row keep a default ItemData.
                table[static_cast<size_t>(ItemNumber(grade, category, r.itemnum))].InitItemData(
                    r.itemnum, category, r.damage, r.updamage, r.speed, r.bspeed, r.range, r.itemname,
                    r.iteminfo, r.type);
            }
        }
    }
    itemgradeimg = std::move(frames);
    itemdata = std::move(table);
    maxitem1 = static_cast<int>(itema0_nodes.size());
    maxitem2 = static_cast<int>(itemb1_nodes.size());
    maxitem3 = static_cast<int>(itemc2_nodes.size());
    return true;
}

int ItemTables::AllItemRandom(int type) const {
    if (type != 0) return 0;
    if (eng::Random::value() < 0.3f) {
        // Kind 101 never comes: its draw falls to 100.
        const int r = eng::Random::range(0, maxitem2);
        // With maxitem2 = 4, the draws 0, 1, 2, 3 give 100, 100, 102, 103.
        return 100 + (r == 1 ? 0 : r);
    }
    return 200 + eng::Random::range(0, maxitem3);
}

int ItemSalePrice(int itemnum, int itemlevel) {
    int c = 0;
    if (itemnum <= 0) c = 0;
    else if (itemnum <= 999) c = 1;
    else if (itemnum <= 1999) c = 5;
    else if (itemnum <= 2999) c = 10;
    else if (itemnum <= 3999) c = 50;
    // Multiplying before dividing keeps the bonus from being cut to 0 early: c = 5 at level 3
    // gives 5 + 15 / 10 = 6. With c = 1 the first extra core comes at level 10.
    return c + (c * itemlevel) / 10;
}

const ItemData& ItemTables::ItemAt(int itemnumber) const {
    // Static, because a reference to it is returned. A reference into itemdata lasts only until
    // ItemInit replaces the table.
    static const ItemData kNone{};
    if (itemnumber < 0 || static_cast<size_t>(itemnumber) >= itemdata.size()) return kNone;
    return itemdata[static_cast<size_t>(itemnumber)];
}

}  // namespace game
