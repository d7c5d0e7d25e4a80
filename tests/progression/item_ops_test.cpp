// The inventory, mixing and fitting rules on bare records: no scene, a few item rows.
#include <gtest/gtest.h>

#include <vector>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "progression/item_ops.h"

using namespace game;

namespace {

// Holds a small set of records that each test starts with afresh, since gtest builds a new fixture
// object per test. The members are public because the captureless lambdas in the mix refusal table
// change them through an ItemRules reference.
class ItemRules : public ::testing::Test {
public:
    void SetUp() override {
        items.itemdata.assign(kItemTableSize, ItemData{});
        // An item number is its table index: the thousands give the grade, 0 to 3 for C, B, A and
        // S, and the rest gives the kind. Grade 1 with kind 201 is row 1201. Numbers outside these
        // lists keep a blank row.
        for (int g = 0; g < 4; ++g)
            for (int k : {100, 101, 102, 200, 201, 202, 203}) {
                ItemData& row = items.itemdata[static_cast<size_t>(g * 1000 + k)];
                row.itemimg = "icon" + std::to_string(g * 1000 + k);
                // Damage grows with the grade so that a test can tell which row a slot took its
                // stats from: 0.1 for grade C, 0.2 for grade B.
                row.damage = 0.1f * static_cast<float>(g + 1);
                row.updamage = 0.01f;
                row.speed = k < 200 ? 2.f : 0.f;  // special weapons shoot, support items do not
                row.bspeed = 0.5f;
            }
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        pd.cash = 1000;
    }
    // Puts items into entries 1, 2, ... in order.
    void Fill(std::initializer_list<int> numbers) {
        // Counting starts at 1 because entry 0 holds no item. A 0 in the list leaves that entry
        // empty, and levels and links already set are not touched.
        int i = 1;
        for (int n : numbers) inv.inventory[static_cast<size_t>(i++)].itemnum = n;
    }
    InvenTory& At(int i) { return inv.inventory[static_cast<size_t>(i)]; }
    EqSlotData& Slot(int kind, int s) { return pd.tank[static_cast<size_t>(kind)].eqdata[static_cast<size_t>(s)]; }
    // Fits entry i into slot s of tank kind through the fit button, as the screen does.
    FitOutcome Fit(int kind, int type, int n, int i) {
        // Type and number together choose the slot: type 2 with number 1 is slot 12, type 3 with
        // number 1 is slot 21. These writes replace any earlier selection, so a test that needs
        // another slot type or selected entry has to set it again after this call.
        pd.selecteqplon = kind;
        pd.selecteqtype = type;
        pd.selecteqnum = n;
        pd.selectinv = i;
        // Copied from the entry so that the selection is never stale here.
        pd.selectitem = At(i).itemnum;
        return SelectItemEq(r);
    }
    std::vector<int> Numbers(int upto) {
        std::vector<int> out;
        for (int i = 1; i <= upto; ++i) out.push_back(At(i).itemnum);
        return out;
    }

    ItemTables items;
    InventoryState inv;
    PlayerData pd;
    MixState mix;
    // Works on the members above, so a test sets pd, inv or mix directly and reads the results
    // there. 40 is the number of usable cells: entries 1 to 40.
    ItemRecords r{inv, pd, items, mix, 40};
};

// --- sorting ------------------------------------------------------------------------------------

TEST_F(ItemRules, MixModeSortsTheChosenGradeFirstByLevelThenKind) {
    Fill({101, 1202, 0, 1100, 3101, 1201, 2200, 1101});
    At(8).itemlevel = 2;  // a levelled B item leads its grade
    pd.selectgrade = 1;
    InvenSort(r, InvenFilter::mix);
    // Grade B first (level, then lower kind), then the rest by kind, empty entries last.
    EXPECT_EQ(Numbers(9), (std::vector<int>{1101, 1100, 1201, 1202, 101, 3101, 2200, 0, 0}));
    // With no grade chosen, level comes first, so the levelled 1101 leads even the grade S item.
    // After it the higher grade goes first, and the lower kind within a grade.
    pd.selectgrade = -1;
    InvenSort(r, InvenFilter::mix);
    EXPECT_EQ(Numbers(8), (std::vector<int>{1101, 3101, 2200, 1100, 1201, 1202, 101, 0}));
}

TEST_F(ItemRules, EqualKeysKeepTheirOrderAndEntry899StaysPut) {
    Fill({201, 100, 201, 100});
    At(1).itemlevel = 0, At(3).itemlevel = 0;
    At(1).iseq = 7;  // tells the two kind-201 entries apart
    // The last entry lies outside the sorted range. Were it sorted too, its 102 would move forward
    // between the 100s and the 201s.
    At(899).itemnum = 102;
    InvenSort(r, InvenFilter::special);
    EXPECT_EQ(Numbers(4), (std::vector<int>{100, 100, 201, 201}));
    // The marked item came from entry 1 and the other 201 from entry 3. They land in entries 3 and
    // 4 in that same order, which an unstable sort would not guarantee.
    EXPECT_EQ(At(3).iseq, 7);
    EXPECT_EQ(At(899).itemnum, 102);
}

// A sort moves items between entries; every index that pointed at an item points at it after.
TEST_F(ItemRules, FittingLinksMixInputsAndTheSelectionFollowTheirItems) {
    // The two empty entries in front force every item to a new index, so a reference that is not
    // updated cannot pass by luck.
    Fill({0, 0, 100, 1200, 1201, 1202});
    pd.selecteqtype = InvenFilter::mix;
    ASSERT_EQ(Fit(3, 2, 1, 3), FitOutcome::Fitted);  // entry 3 into slot 12 of tank 3
    // Fit has put its own slot type here, so the mix filter is set again before the sort.
    pd.selecteqtype = InvenFilter::mix;
    mix.mix = {6, 4, emptyslot};
    pd.selectinv = 5;
    pd.selectitem = 1201;
    pd.selectgrade = 1;
    InvenSort(r, InvenFilter::mix);

    // The test goes through the slot's index instead of a fixed position, and so checks that slot
    // and entry still name each other: 312 is tank 3, slot 12.
    const int fitted = Slot(3, 12).eqnum;
    ASSERT_GE(fitted, 1);
    EXPECT_EQ(At(fitted).itemnum, 100);
    EXPECT_EQ(At(fitted).eqlink, 312);
    EXPECT_EQ(At(mix.mix[0]).itemnum, 1202);
    EXPECT_EQ(At(mix.mix[1]).itemnum, 1200);
    // The empty marker names no entry and has to survive the renumbering as it is.
    EXPECT_EQ(mix.mix[2], emptyslot);
    EXPECT_EQ(At(pd.selectinv).itemnum, 1201) << "the selection names the item it held";
}

TEST_F(ItemRules, AFittingLinkIsFollowedOnlyWhenItNamesATankSlot) {
    // A link is the tank number times 100 plus the slot. 312 is tank 3, slot 12, and 10012 is tank
    // 100, slot 12. 130 fails because there is no slot 30, and 10112 because there is no tank 101.
    const struct {
        int link;
        bool written;
    } cases[] = {{0, false}, {312, true}, {130, false}, {10112, false}, {-312, false}, {10012, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        PlayerData fresh;
        EXPECT_EQ(ChangePlonEq(fresh, c.link, 7), c.written);
        // Counts across the whole roster, so a write into a wrong slot is noticed as well as a
        // missing one.
        int written = 0;
        for (const PlonData& t : fresh.tank)
            for (const EqSlotData& s : t.eqdata) written += s.eqnum == 7;
        EXPECT_EQ(written, c.written ? 1 : 0);
    }
    // A broken link moved by a sort is carried along without being followed.
    Fill({201, 200});
    At(2).eqlink = 99999;
    InvenSort(r, InvenFilter::special);
    EXPECT_EQ(At(1).eqlink, 99999);
}

// --- adding -------------------------------------------------------------------------------------

TEST_F(ItemRules, AFullInventoryLosesTheItemAndANewItemIsFittedNowhere) {
    // With the 40 usable cells taken, entry 41 is still empty. The new item must not spill into
    // it.
    for (int i = 1; i <= 40; ++i) At(i).itemnum = 200;
    EXPECT_EQ(inv.AddItem(101, 40, items), 0) << "no free usable cell: lost";
    EXPECT_EQ(At(41).itemnum, 0);
    pd.selectinv = 7, pd.selectitem = 200;
    ASSERT_TRUE(SellSelected(r).sold);
    // Set after the sale because a fitted item is refused for selling. If the link stayed, the new
    // item would count as fitted to tank 3 from the start.
    At(7).eqlink = 312;  // left behind by a broken save
    EXPECT_EQ(inv.AddItem(101, 40, items), 7);
    EXPECT_EQ(At(7).itemnum, 101);
    EXPECT_EQ(At(7).eqlink, 0);
    // Frees a cell first, so that the refusal of number 5 comes from its kind and not from a full
    // inventory.
    At(8).itemnum = 0;
    EXPECT_EQ(inv.AddItem(5, 40, items), 0) << "main weapons never enter";
    EXPECT_EQ(At(8).itemnum, 0);
}

// --- selling ------------------------------------------------------------------------------------

TEST_F(ItemRules, ASalePaysThePricesThePopupShowsAndRefusesStaleSelections) {
    // The level bonus uses whole numbers: 5·3/10 is 1, so the levelled grade B item sells for 6. A
    // sale needs the entry to still hold the remembered item number, which guards against selling
    // whatever has moved into that entry since.
    const struct {
        const char* what;
        int itemnum, level, selectinv, selectitem, eqlink;
        bool sold;
        int price;
    } cases[] = {
        {"grade S", 3100, 0, 1, 3100, 0, true, 50},
        {"grade C", 200, 0, 1, 200, 0, true, 1},
        {"levelled grade B: 5 + 5·3/10", 1201, 3, 1, 1201, 0, true, 6},
        {"nothing selected", 200, 0, 1, 0, 0, false, 0},
        {"the entry holds another item now", 201, 0, 1, 200, 0, false, 0},
        {"the entry was emptied", 0, 0, 1, 200, 0, false, 0},
        {"fitted", 200, 0, 1, 200, 312, false, 0},
        {"outside the usable cells", 200, 0, 41, 200, 0, false, 0},
        {"the empty marker", 200, 0, emptyslot, 200, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        // The marker cannot be used as an index, so the item goes into entry 1, where the test can
        // see that it was left alone.
        const int at = c.selectinv == emptyslot ? 1 : c.selectinv;
        At(at).itemnum = c.itemnum;
        At(at).itemlevel = c.level;
        At(at).eqlink = c.eqlink;
        pd.selectinv = c.selectinv;
        pd.selectitem = c.selectitem;
        pd.cash = 100;
        const SaleResult s = SellSelected(r);
        EXPECT_EQ(s.sold, c.sold);
        EXPECT_EQ(s.price, c.price);
        if (c.sold) {
            EXPECT_EQ(s.price, ItemSalePrice(c.itemnum, c.level));
        }
        // Refused rows carry price 0, so the same sum also proves that a refusal pays nothing.
        EXPECT_EQ(pd.cash, 100 + c.price);
        EXPECT_EQ(At(at).itemnum, c.sold ? 0 : c.itemnum);
    }
}

// --- picking ------------------------------------------------------------------------------------

TEST_F(ItemRules, MixPicksToggleInputsOfOneGradeOnly) {
    Fill({200, 201, 1200, 3100, 202, 203, 100});
    At(7).eqlink = 112;
    pd.selecteqtype = InvenFilter::mix;
    struct Step {
        int pick;
        std::array<int, 3> inputs;
        int grade;
    };
    // The steps run in order on one state, so a row depends on those before it. A new input takes
    // the first free place: after entry 1 is taken out, entry 5 lands in front of entry 2.
    const Step steps[] = {
        {4, {emptyslot, emptyslot, emptyslot}, -1},  // grade S cannot be mixed
        {7, {emptyslot, emptyslot, emptyslot}, -1},  // fitted
        {1, {1, emptyslot, emptyslot}, 0},
        {3, {1, emptyslot, emptyslot}, 0},  // grade B does not join grade C inputs
        {2, {1, 2, emptyslot}, 0},
        {1, {emptyslot, 2, emptyslot}, 0},  // picked again: taken out
        {5, {5, 2, emptyslot}, 0},
        {6, {5, 2, 6}, 0},
        {1, {5, 2, 6}, 0},  // all three set: only selects
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pick);
        PickItem(r, s.pick);
        EXPECT_EQ(mix.mix, s.inputs);
        EXPECT_EQ(pd.selectgrade, s.grade);
        // The selection moves to the picked entry even when that entry is refused as an input.
        EXPECT_EQ(pd.selectinv, s.pick);
    }
    // Leaves a single input, so picking the same entry again empties the mix. While any input
    // remains, its grade stays chosen and keeps other grades out.
    mix.mix = {2, emptyslot, emptyslot};
    PickItem(r, 2);
    EXPECT_EQ(pd.selectgrade, -1) << "the last input out frees the grade";
}

TEST_F(ItemRules, APickOutsideTheUsableCellsClearsTheSelection) {
    At(41).itemnum = 200;  // beyond a capacity of 40
    pd.selecteqtype = InvenFilter::special;
    // Entry 41 does hold an item and is refused for lying past the capacity. The other values name
    // no usable cell, and must be turned down before they are used as an index.
    for (int i : {41, 0, emptyslot, -3, 900}) {
        SCOPED_TRACE(i);
        // Starts from a filled selection, so that the cleared values below can only come from the
        // pick.
        pd.selectinv = 1, pd.selectitem = 5;
        PickItem(r, i);
        EXPECT_EQ(pd.selectinv, emptyslot);
        EXPECT_EQ(pd.selectitem, 0);
    }
}

// --- mixing -------------------------------------------------------------------------------------

TEST_F(ItemRules, AMixPaysByGradeAndMakesOneItemOfTheNextGrade) {
    // The second argument of MixItem says which input passes on its kind; the grade goes up by
    // one. Pick 1 of 100, 201 and 202 takes 201 and makes 1201. The cost depends on the grade of
    // the inputs: 50 for C, 200 for B, 450 for A.
    const struct {
        std::array<int, 3> numbers;
        int pick, cost, made;
    } cases[] = {
        {{100, 201, 202}, 1, 50, 1201},
        {{2100, 2101, 2203}, 2, 450, 3203},
        {{1100, 1100, 1200}, 0, 200, 2100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        // The fourth item takes no part in the mix. It accounts for one of the two items counted
        // afterwards and shows that the mix removes its inputs and nothing else.
        Fill({c.numbers[0], c.numbers[1], c.numbers[2], 200});
        pd.cash = 1000;
        pd.selecteqtype = InvenFilter::mix;
        mix.mix = {1, 2, 3};
        const MixResult m = MixItem(r, c.pick);
        EXPECT_EQ(m.outcome, MixOutcome::Mixed);
        EXPECT_EQ(m.item, c.made);
        EXPECT_EQ(pd.cash, 1000 - c.cost);
        EXPECT_EQ(mix.mix, (std::array<int, 3>{emptyslot, emptyslot, emptyslot}));
        int count = 0, made = 0;
        for (int i = 1; i <= 40; ++i) count += At(i).itemnum != 0, made += At(i).itemnum == c.made;
        EXPECT_EQ(count, 2) << "three inputs gone, one item made";
        EXPECT_EQ(made, 1);
        EXPECT_EQ(At(m.index).itemnum, c.made);
    }
}

// Whatever happened since the picks, a refused mix pays nothing and changes no entry.
TEST_F(ItemRules, AMixChecksEveryInputAgainAndRefusesWithoutPaying) {
    // Each change runs after the entries are filled and before the confirm, like something that
    // happens between picking and paying. The last row has 49 cores against a grade C cost of 50,
    // one short.
    const struct {
        const char* what;
        std::array<int, 3> inputs;
        int selecteqtype, cash;
        void (*change)(ItemRules&);
        MixOutcome outcome;
    } cases[] = {
        {"two inputs", {1, 2, emptyslot}, InvenFilter::mix, 1000, nullptr, MixOutcome::MissingInputs},
        {"the tab was never opened", {emptyslot, emptyslot, emptyslot}, InvenFilter::mix, 1000, nullptr,
         MixOutcome::MissingInputs},
        {"the upgrade popup's confirm", {1, 2, 3}, InvenFilter::special, 1000, nullptr, MixOutcome::NotMixTab},
        {"an input sold since", {1, 2, 3}, InvenFilter::mix, 1000, [](ItemRules& t) { t.At(2).itemnum = 0; },
         MixOutcome::BadInputs},
        {"an input fitted since", {1, 2, 3}, InvenFilter::mix, 1000, [](ItemRules& t) { t.At(3).eqlink = 312; },
         MixOutcome::BadInputs},
        {"an input of another grade", {1, 2, 3}, InvenFilter::mix, 1000,
         [](ItemRules& t) { t.At(3).itemnum = 1200; }, MixOutcome::BadInputs},
        {"one entry twice", {1, 1, 2}, InvenFilter::mix, 1000, nullptr, MixOutcome::BadInputs},
        {"an entry outside the usable cells", {1, 2, 41}, InvenFilter::mix, 1000, nullptr, MixOutcome::BadInputs},
        {"grade S", {1, 2, 3}, InvenFilter::mix, 1000,
         [](ItemRules& t) { t.At(1).itemnum = t.At(2).itemnum = t.At(3).itemnum = 3100; }, MixOutcome::BadInputs},
        {"too few cores", {1, 2, 3}, InvenFilter::mix, 49, nullptr, MixOutcome::TooFewCores},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        Fill({100, 201, 202});
        // A grade C item that would suit the mix, so the row with entry 41 can fail only for lying
        // outside the usable cells.
        At(41).itemnum = 203;
        if (c.change) c.change(*this);
        // Taken after the change, so the comparison shows what MixItem did and not what the case
        // itself altered.
        const std::vector<int> before = Numbers(41);
        pd.cash = c.cash;
        pd.selecteqtype = c.selecteqtype;
        mix.mix = c.inputs;
        EXPECT_EQ(MixItem(r, 0).outcome, c.outcome);
        EXPECT_EQ(pd.cash, c.cash);
        EXPECT_EQ(Numbers(41), before);
    }
    EXPECT_EQ(MixState{}.mix, (std::array<int, 3>{emptyslot, emptyslot, emptyslot}));
}

TEST_F(ItemRules, TheGaugeFollowsTheScoreOfTheInputs) {
    // An item scores 1, 8, 15 or 22 for grades C, B, A and S, plus its level. The bands run from 3
    // to 24, 24 to 45 and 45 to 66, and per is the share of the 21 points covered: three B items
    // at level 1 give 27, so 3/21 on the way from B to A. A score on an upper bound still belongs
    // to the lower band, and above 66 the share stays 1.
    const struct {
        std::array<int, 3> numbers;
        int level, score;
        float per;
        const char *from, *to;
    } cases[] = {
        {{100, 200, 201}, 0, 3, 0, "C", "B"},
        {{1100, 1200, 1201}, 0, 24, 1, "C", "B"},
        {{1100, 1200, 1201}, 1, 27, 3.f / 21, "B", "A"},
        {{2100, 2200, 0}, 0, 30, 6.f / 21, "B", "A"},
        {{2100, 2200, 2201}, 2, 51, 6.f / 21, "A", "S"},
        {{3100, 3200, 3201}, 0, 66, 1, "A", "S"},
        {{3100, 3200, 3201}, 1, 69, 1, "A", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        Fill({c.numbers[0], c.numbers[1], c.numbers[2]});
        // An empty input gets no level, so the row with two items scores 15 + 15 and nothing for
        // the third.
        for (int i = 1; i <= 3; ++i) At(i).itemlevel = c.numbers[static_cast<size_t>(i - 1)] ? c.level : 0;
        mix.mix = {1, 2, c.numbers[2] ? 3 : emptyslot};
        const MixGauge g = MixGaugeOf(r);
        EXPECT_EQ(g.score, c.score);
        EXPECT_FLOAT_EQ(g.per, c.per);
        EXPECT_STREQ(g.from, c.from);
        EXPECT_STREQ(g.to, c.to);
    }
}

// --- fitting ------------------------------------------------------------------------------------

TEST_F(ItemRules, FittingLinksBothWaysAndReplacingFreesTheOldItem) {
    Fill({201, 1201, 100});
    At(2).itemlevel = 2;
    ASSERT_EQ(Fit(1, 3, 1, 1), FitOutcome::Fitted);
    EXPECT_EQ(Slot(1, 21).eqnum, 1);
    EXPECT_EQ(At(1).eqlink, 121);
    // Another kind-201 item may replace it in the same slot, with its own level's stats.
    ASSERT_EQ(Fit(1, 3, 1, 2), FitOutcome::Fitted);
    EXPECT_EQ(At(1).eqlink, 0);
    EXPECT_EQ(At(2).eqlink, 121);
    // Row 1201 gives 0.2 damage and speed 0; two levels add 2·0.01 and 2·0.5. Stats left over from
    // the first item, at level 0, would show here.
    EXPECT_FLOAT_EQ(Slot(1, 21).damage, 0.2f + 0.02f);
    EXPECT_FLOAT_EQ(Slot(1, 21).speed, 0 + 1.f);
    // The fit button on the item the slot holds takes it out.
    ASSERT_EQ(Fit(1, 3, 1, 2), FitOutcome::TakenOut);
    EXPECT_EQ(At(2).eqlink, 0);
    EXPECT_EQ(Slot(1, 21).eqnum, emptyslot);
}

TEST_F(ItemRules, FittingRefusals) {
    Fill({201, 1201, 100, 0});
    ASSERT_EQ(Fit(1, 3, 1, 1), FitOutcome::Fitted);  // kind 201 in slot 21 of tank 1
    // Kind ignores the grade: 1201 is the same kind as the fitted 201, so tank 1 may not carry
    // both in different slots, although one may replace the other in the same slot. Tank 101 is
    // one past the last.
    const struct {
        const char* what;
        int kind, type, n, entry;
        FitOutcome outcome;
    } cases[] = {
        {"the same kind in another gear slot", 1, 3, 2, 2, FitOutcome::SameKind},
        {"fitted to another tank", 2, 2, 1, 1, FitOutcome::FittedElsewhere},
        {"an empty cell", 1, 2, 1, 4, FitOutcome::NoItem},
        {"no slot chosen", 1, 2, 0, 3, FitOutcome::NoSlot},
        {"no such slot kind", 1, 7, 1, 3, FitOutcome::NoSlot},
        {"no such tank", 101, 2, 1, 3, FitOutcome::NoSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fit(c.kind, c.type, c.n, c.entry), c.outcome);
        // A refusal must leave the earlier fit and both target slots as they were, since a
        // half-made link would leave slot and entry disagreeing.
        EXPECT_EQ(At(1).eqlink, 121);
        EXPECT_EQ(At(2).eqlink, 0);
        EXPECT_EQ(At(4).eqlink, 0);
        EXPECT_EQ(Slot(1, 22).eqnum, emptyslot);
        EXPECT_EQ(Slot(2, 12).eqnum, emptyslot);
    }
    pd.selecteqplon = 1;
    // Set by hand because the Fit helper reads the entry it is given, and the marker is no index.
    pd.selectinv = emptyslot;  // nothing selected at all
    EXPECT_EQ(SelectItemEq(r), FitOutcome::NoItem);
}

TEST_F(ItemRules, SlotsAfterALoadTakeTheirItemsStatsAndTheirShotInterval) {
    Fill({100, 1201});
    At(1).itemlevel = 3;
    At(1).eqlink = 212;
    // Slot 21 of tank 2 names entry 2, but the way back would have to be 221. Stats are rebuilt
    // only when both ends agree.
    At(2).eqlink = 999;  // a link that does not point back: no stats
    Slot(2, 12).eqnum = 1;
    Slot(2, 21).eqnum = 2;
    RebuildFittedSlots(pd, inv.inventory, items);
    // Level 3 adds 3·0.01 damage and 3·0.5 speed to the row's values.
    EXPECT_FLOAT_EQ(Slot(2, 12).damage, 0.1f + 0.03f);
    EXPECT_FLOAT_EQ(Slot(2, 12).speed, 2 + 1.5f);
    EXPECT_FLOAT_EQ(Slot(2, 21).damage, 0);

    PlonData& t = pd.tank[2];
    t.attime = 0.5f;
    EXPECT_FLOAT_EQ(SlotAttackTime(t, Slot(2, 12), inv.inventory, items), 0.5f) << "a weapon that shoots";
    EXPECT_FLOAT_EQ(SlotAttackTime(t, Slot(2, 21), inv.inventory, items), kNeverFires) << "speed 0";
    EXPECT_FLOAT_EQ(SlotAttackTime(t, Slot(2, 22), inv.inventory, items), kNeverFires) << "empty";
    // Float division by zero gives infinity here, so even a fitted weapon that shoots has to
    // report that it never fires.
    t.attime = 1 / 0.f;  // a tank that never fires by itself
    EXPECT_FLOAT_EQ(SlotAttackTime(t, Slot(2, 12), inv.inventory, items), kNeverFires);
}

TEST_F(ItemRules, EqSlotCheckRaisesTheGradeByLevelAndOpensSlotsByGrade) {
    // The level can raise a grade but never lowers it: level 5 lifts grade 1 to 3, while level 1
    // leaves grade 4 alone.
    const struct {
        int level, grade, after;
    } cases[] = {{5, 1, 3}, {1, 4, 4}, {2, 1, 2}, {8, 0, 4}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        PlonData& t = pd.tank[3];
        t.level = c.level;
        t.tgrade = c.grade;
        pd.EqSlotCheck(3);
        EXPECT_EQ(t.tgrade, c.after);
    }
    PlonData& t = pd.tank[3];
    t.tgrade = 2;
    t.eqdata[12].enableslot = 1;
    t.eqdata[21].enableslot = 2;
    t.eqdata[22].enableslot = 3;
    t.eqdata[23].enableslot = 1, t.eqdata[23].disableslot = 2;
    t.eqdata[21].eqnum = 5;
    // Level 0 keeps the check from raising the grade, so the slots below are judged at grade 2. A
    // slot is open from its enabling grade up to, but not including, its disabling grade.
    t.level = 0;
    pd.EqSlotCheck(3);
    EXPECT_TRUE(t.eqdata[12].sloton);
    EXPECT_TRUE(t.eqdata[21].sloton);
    EXPECT_FALSE(t.eqdata[22].sloton) << "grade too low";
    EXPECT_FALSE(t.eqdata[23].sloton) << "closed again at its disabling grade";
    EXPECT_FALSE(t.eqdata[5].sloton) << "enableslot 0 never opens";
    EXPECT_TRUE(t.infosloton[1].sloton);
    EXPECT_EQ(t.infosloton[2].eqnum, 5) << "icon 2 is slot 21";
    EXPECT_FALSE(t.infosloton[3].sloton);
    pd.EqSlotCheck(101);  // no such tank: nothing happens
}

}  // namespace
