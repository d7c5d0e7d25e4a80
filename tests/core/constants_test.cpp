/*
 * Checks item numbers in both directions: a grade, category and item index are packed into one
 * number, and the number is taken apart again. The later tests build on that packing for the kind
 * constants, the table bounds and the empty slot marker.
 */
#include <gtest/gtest.h>

#include "core/constants.h"

using namespace game;

namespace {

struct ItemCode {
    int grade, category, itemnum;
    int number;
    int frame;
};

// The thousands carry the grade, the hundreds the category counted from zero, and the rest the
// item index. B support item 7 is 1 * 1000 + 2 * 100 + 7 = 1207.
TEST(ItemNumber, CodesGradeCategoryAndNumberBothWays) {
    const ItemCode cases[] = {
        {ItemGrade::C, ItemCategory::mainweapon, 0, 0, 1},
        {ItemGrade::C, ItemCategory::specialweapon, 4, 104, 1},
        {ItemGrade::B, ItemCategory::support, 7, 1207, 2},
        {ItemGrade::A, ItemCategory::mainweapon, 9, 2009, 3},
        {ItemGrade::S, ItemCategory::specialweapon, 0, 3100, 4},
        {ItemGrade::S, ItemCategory::support, 99, 3299, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ItemNumber(c.grade, c.category, c.itemnum), c.number);
        EXPECT_EQ(ItemGradeOf(c.number), c.grade);
        EXPECT_EQ(ItemCategoryOf(c.number), c.category);
        // The kind is the number without its grade, so 1207 and 3207 share kind 207.
        EXPECT_EQ(ItemKindOf(c.number), (c.category - 1) * 100 + c.itemnum);
        EXPECT_EQ(ItemGradeFrame(c.number), c.frame);
    }
}

TEST(ItemNumber, SupportKindsAreTheKindConstants) {
    EXPECT_EQ(ItemKindOf(ItemNumber(ItemGrade::A, ItemCategory::support, 0)), 템명::장갑);
    EXPECT_EQ(ItemKindOf(ItemNumber(ItemGrade::A, ItemCategory::support, 7)), 템명::엔진);
    EXPECT_EQ(ItemKindOf(ItemNumber(ItemGrade::S, ItemCategory::specialweapon, 4)), 템명::독);
}

TEST(ItemNumber, TableBoundsAndGradeLetters) {
    // 0 is a real item, the first C main weapon, so it cannot stand for "no item".
    EXPECT_TRUE(IsItemNumber(0));
    EXPECT_TRUE(IsItemNumber(kItemTableSize - 1));
    EXPECT_FALSE(IsItemNumber(-1));
    EXPECT_FALSE(IsItemNumber(kItemTableSize));
    EXPECT_STREQ(ItemGradeLetter(ItemGrade::C), "C");
    EXPECT_STREQ(ItemGradeLetter(ItemGrade::S), "S");
    EXPECT_STREQ(ItemGradeLetter(4), "");
}

// The empty marker must lie outside every usable inventory index, or an equipment slot
// holding it would point at a real item.
TEST(EmptySlot, LiesBeyondTheUsableInventory) {
    EXPECT_EQ(emptyslot, 888);
    EXPECT_GT(emptyslot, Cons::maxinventory);
}

}  // namespace
