#pragma once
// The item table: every item of the four grades and three categories, indexed by item
// number (grade × 1000 + (category − 1) × 100 + number in the list), read from the twelve
// lists "xml/ItemData" + grade letter + category digit.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/constants.h"

namespace game {

inline constexpr const char* kItemListPrefix = "xml/ItemData";
inline constexpr std::array<const char*, 5> kItemGradeFrames = {
    "Imagekr/UI/itempopup/Icon_null", "Imagekr/UI/itempopup/Icon_C", "Imagekr/UI/itempopup/Icon_B",
    "Imagekr/UI/itempopup/Icon_A", "Imagekr/UI/itempopup/Icon_S"};

struct ItemData {
    std::string itemname;  // also the icon's file name
    std::string itemnt;    // display name
    std::string iteminfo;  // description; "&#10;" in the list becomes a line break
    std::string itemimg;   // icon sprite, "" when the picture is missing
    int itemnum = 0;       // number within its list (0..99), not the full item number
    int type = 0;          // ItemCategory
    float damage = 0;
    float updamage = 0;    // per item level
    float speed = 0;
    float bspeed = 0;      // per item level
    float range = 0;

    void InitItemData(int itemnum, int type, float damage, float updamage, float speed,
                      float bspeed, float range, const std::string& itemname,
                      const std::string& iteminfo, const std::string& itemnt);
};

// Sale price in cores of item number n at item level v: c + c·v/10 in integers, c by grade
// (1, 5, 10, 50 for C, B, A, S); 0 for no item (n ≤ 0) and for numbers past the S grade.
// The sale popup shows it and the sale pays it.
int ItemSalePrice(int itemnum, int itemlevel);

// The icon of an item: "Imagekr/아이템/" + category folder + "아이콘/" + name.
std::string ItemIconPath(int type, const std::string& itemname);

// The controller's item fields (CoreSystem inherits them: itemdata, itemgradeimg, ...).
struct ItemTables {
    std::vector<ItemData> itemdata;  // kItemTableSize entries once ItemInit ran
    std::array<std::string, 10> itemgradeimg{};
    std::string txtixAsset;                       // resource path of the list loaded last
    std::shared_ptr<pugi::xml_document> itemxml;  // the document loaded last
    // The "Item" rows of each list: item + grade letter + category digit.
    std::vector<pugi::xml_node> itemc0_nodes, itemc1_nodes, itemc2_nodes;
    std::vector<pugi::xml_node> itemb0_nodes, itemb1_nodes, itemb2_nodes;
    std::vector<pugi::xml_node> itema0_nodes, itema1_nodes, itema2_nodes;
    std::vector<pugi::xml_node> items0_nodes, items1_nodes, items2_nodes;
    int maxitem1 = 0;  // rows of A0
    int maxitem2 = 0;  // rows of B1: the store's special-weapon draw bound
    int maxitem3 = 0;  // rows of C2: the store's support draw bound

    // Loads and checks the twelve lists. False, with a message naming the list and the row,
    // for a missing or malformed list, a row without one of its nine children, a value that
    // is not a number, or an itemnum outside 0..99; the tables keep what they held before.
    bool GetItemXml(std::string* error = nullptr);
    // Fills the grade frames and the item table from the loaded lists.
    bool ItemInit(std::string* error = nullptr);

    // A random grade-C item number for type 0: a special weapon (100 + r, r in [0, maxitem2),
    // r = 1 counting as 0) three times in ten, else a support item (200 + r, r in
    // [0, maxitem3)). Any other type answers 0.
    int AllItemRandom(int type) const;

    // The row of an item number; an empty row for numbers outside the table.
    const ItemData& ItemAt(int itemnumber) const;
    // The node list of a grade (ItemGrade) and category digit 0..2, or nullptr.
    std::vector<pugi::xml_node>* ItemNodes(int grade, int digit);
    const std::vector<pugi::xml_node>* ItemNodes(int grade, int digit) const;

    // The parsed documents behind the node lists (kept alive with the lists).
    std::array<std::shared_ptr<pugi::xml_document>, kItemGrades * kItemCategories> itemdocs{};
};

}  // namespace game
