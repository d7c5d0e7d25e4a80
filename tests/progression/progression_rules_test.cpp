// The between-battle rules over the records alone: store purchases and box draws, the
// deployment list, tank purchase and levels, and the player-skill tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/random.h"
#include "progression/deployment.h"
#include "progression/skill_tree.h"
#include "progression/store.h"
#include "progression/tank_upgrade.h"

namespace {

using namespace game;

// A roster of the nine real tanks (1..4 owned) among placeholders.
PlayerData Roster() {
    // Every entry starts as a placeholder and 1 to 9 are then overwritten, so index 0 and
    // everything from 10 up stay placeholders. Tanks 1 to 4 are owned at price 0, and 5 to 9 are
    // unowned at 500.
    PlayerData p;
    for (auto& t : p.tank) t.modelname = kPlaceholderModel;
    for (int k = 1; k <= 9; ++k) {
        PlonData& t = p.tank[static_cast<size_t>(k)];
        t.modelname = "T" + std::to_string(k);
        t.tgrade = k <= 4 ? 1 : 0;
        t.price = k >= 5 ? 500 : 0;
    }
    // A placeholder kind marked as owned must still never be fielded or sold.
    p.tank[12].tgrade = 1;
    // Index 0 is slot 1, and 0 in a slot means that it is empty.
    p.batchtank = {1, 0, 0, 0, 0};
    return p;
}

// Runs each row on a fresh player, so no money, timer or expansion carries over from one purchase
// to the next. A refusal must leave money, cash and expansions as they were.
TEST(StoreRules, EveryPurchaseChecksCellsThenPriceAndARefusalPaysNothing) {
    struct Case {
        const char* name;
        int money, cash, invenadd, freeCells;
        float daybox, freebox;
        const char* message;  // "" when it goes through
        int moneyAfter, cashAfter, invenaddAfter, boxcount;
        const char* popup;
    };
    // The rows sit on the edges of each rule. An expansion costs 100, so 100 buys it and 99 does
    // not, and count 7 may still grow to 8 while 8 may not grow. A ten-box needs ten free cells: 9
    // are refused even with 5000 cash. A timer above 0 means the free box is still waiting.
    const Case cases[] = {
        {"SBT슬롯확장", 0, 100, 7, 0, 0, 0, "", 0, 0, 8, 0, "구매결과"},
        {"SBT슬롯확장", 0, 100, 8, 0, 0, 0, kMsgStorageFull, 0, 100, 8, 0, ""},
        {"SBT슬롯확장", 0, 99, 0, 0, 0, 0, kMsgNoCores, 0, 99, 0, 0, ""},
        {"SBT특수다이아10", 0, 5000, 0, 9, 0, 0, kMsgNoCells, 0, 5000, 0, 0, ""},
        {"SBT특수다이아10", 0, 1999, 0, 10, 0, 0, kMsgNoCores, 0, 1999, 0, 0, ""},
        {"SBT보조다이아10", 0, 1000, 0, 10, 0, 0, "", 0, 0, 0, 10, ""},
        {"SBT특수다이아1", 0, 200, 0, 0, 0, 0, kMsgNoCells, 0, 200, 0, 0, ""},
        {"SBT특수골드", 19999, 0, 0, 1, 0, 0, kMsgNoGold, 19999, 0, 0, 0, ""},
        {"SBT보조골드", 10000, 5, 0, 1, 0, 0, "", 0, 5, 0, 1, ""},
        {"SBT골드5만", 0, 100, 0, 0, 0, 0, "", 50000, 0, 0, 0, "구매결과"},
        {"SBT골드210만", 0, 2999, 0, 0, 0, 0, kMsgNoCores, 0, 2999, 0, 0, ""},
        {"SBT일일랜덤", 0, 0, 0, 0, 0, 0, kMsgNoCells, 0, 0, 0, 0, ""},
        {"SBT일일랜덤", 0, 0, 0, 5, 1, 0, kMsgRewardWaits, 0, 0, 0, 0, ""},
        {"SBT일일랜덤", 0, 7, 0, 5, 0, 0, "", 0, 207, 0, 0, "보상확인"},
        {"SBT광고상자", 0, 0, 0, 5, 0, 3, kMsgAdvertWaits, 0, 0, 0, 0, ""},
        {"SBT광고상자", 0, 0, 0, 0, 0, 0, kMsgNoCells, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " money " + std::to_string(c.money) + " cash " + std::to_string(c.cash));
        PlayerData p;
        p.money = c.money;
        p.cash = c.cash;
        p.dayboxtime = c.daybox;
        p.freeboxtime = c.freebox;
        int invenadd = c.invenadd;
        // The expansion count is passed as a variable of its own because a successful expansion
        // raises it in place.
        const PurchaseResult r = StorePurchase(c.name, p, invenadd, c.freeCells);
        // A refused purchase is still a known one; known only tells whether the name was
        // recognised, and message tells whether the purchase went through.
        EXPECT_TRUE(r.known);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(p.money, c.moneyAfter);
        EXPECT_EQ(p.cash, c.cashAfter);
        EXPECT_EQ(invenadd, c.invenaddAfter);
        EXPECT_EQ(r.boxcount, c.boxcount);
        EXPECT_EQ(r.popup, c.popup);
        EXPECT_EQ(r.expanded, invenadd != c.invenadd);
    }
}

TEST(StoreRules, TheFreeBoxesSetTheirTimersAndAnUnknownNameDoesNothing) {
    PlayerData p;
    int invenadd = 0;
    PurchaseResult daily = StorePurchase("SBT일일랜덤", p, invenadd, 1);
    EXPECT_EQ(daily.paycash, 200);
    EXPECT_FLOAT_EQ(p.dayboxtime, 43200);
    // The first call started the timer, so the same request straight afterwards is refused and
    // cash stays at 200.
    EXPECT_EQ(StorePurchase("SBT일일랜덤", p, invenadd, 1).message, kMsgRewardWaits);
    EXPECT_EQ(p.cash, 200);

    const PurchaseResult advert = StorePurchase("SBT광고상자", p, invenadd, 1);
    EXPECT_TRUE(advert.showAdvert);
    EXPECT_EQ(p.cash, 200) << "the advert pays once it is watched";

    // With 100 free cells, a shortage of cells cannot be what stops this purchase; only the name
    // can.
    const PurchaseResult other = StorePurchase("SBT없는상품", p, invenadd, 100);
    EXPECT_FALSE(other.known);
    EXPECT_EQ(p.cash, 200);
    // The popup goods are exactly the eleven rows that ask first.
    EXPECT_EQ(StoreGoods().size(), 11u);
    // This has to be a fatal check, because the next line dereferences the result.
    ASSERT_NE(FindStoreGood("SBT골드65만"), nullptr);
    EXPECT_EQ(FindStoreGood("SBT골드65만")->price, "1000");
    // The daily box is bought without a confirmation, so it has no row among the popup goods and
    // the lookup gives null.
    EXPECT_EQ(FindStoreGood("SBT일일랜덤"), nullptr);
}

// StoreGrade walks the running sum of the weights, and a bound belongs to the grade above it: for
// cores 0.4499 is grade 0 and 0.45 is already grade 1. An x equal to the total lies past every
// bound and keeps the previous grade.
TEST(StoreRules, GradeBoundsFollowTheSinglePrecisionSums) {
    struct Case {
        const char* currency;
        float x;
        int previous, grade;
    };
    // Taken from the function rather than written as 1.1f, since a sum of floats may differ from
    // the literal in its last bits and this row needs the exact end of the range.
    const float coreTotal = StoreWeightTotal("코어");
    // Except in the two rows at the total, previous differs from the expected grade, so returning
    // it by mistake would fail. Gold at 0.9f is still grade 1, which puts that bound just above
    // the literal.
    const Case cases[] = {
        {"코어", 0.f, 2, 0},      {"코어", 0.4499f, 2, 0}, {"코어", 0.45f, 0, 1},  {"코어", 0.79f, 0, 1},
        {"코어", 0.8f, 0, 2},     {"코어", 1.04f, 0, 2},   {"코어", 1.05f, 0, 3},  {"코어", coreTotal, 1, 1},
        {"골드", 0.59f, 3, 0},    {"골드", 0.9f, 0, 1},    {"골드", 0.95f, 0, 2},  {"골드", 1.0f, 2, 2},
    };
    EXPECT_FLOAT_EQ(coreTotal, 1.1f);
    EXPECT_FLOAT_EQ(StoreWeightTotal("골드"), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.x));
        EXPECT_EQ(StoreGrade(c.currency, c.x, c.previous), c.grade);
    }
}

// A drawn number is grade * 1000 + kind, so 3105 is grade 3 of kind 105. The tenth draw is grade 3
// for either currency, and the first nine follow the weights.
TEST(StoreRules, TenDrawsEndInGradeSAndAGoldBoxNeverGivesSBefore) {
    ItemTables items;
    // These limits bound the kinds: 6 allows 100 to 105 for special items, and 8 allows 200 to 207
    // for support items.
    items.maxitem2 = 6;
    items.maxitem3 = 8;
    // A fixed seed keeps the draws the same from run to run, so the check on the collected kinds
    // cannot fail now and then.
    eng::Random::seed(11);
    std::set<int> specialKinds;
    for (int run = 0; run < 300; ++run) {
        const auto gold = DrawStoreItems("특수", "골드", items);
        const auto cores = DrawStoreItems("보조", "코어", items);
        EXPECT_EQ(gold[9] / 1000, 3);
        EXPECT_EQ(cores[9] / 1000, 3);
        // The tenth draw is left out because its grade is forced.
        for (int i = 0; i < 9; ++i) {
            EXPECT_LT(gold[static_cast<size_t>(i)] / 1000, 3) << "gold boxes carry no S weight";
            const int kind = gold[static_cast<size_t>(i)] % 1000;
            EXPECT_TRUE(kind >= 100 && kind < 106 && kind != 101) << kind;
            specialKinds.insert(kind);
            const int support = cores[static_cast<size_t>(i)] % 1000;
            EXPECT_TRUE(support >= 200 && support < 208) << support;
        }
    }
    // Over 2700 draws every permitted kind has to turn up, which shows that skipping 101 does not
    // cut off a neighbour such as 100 or 105.
    EXPECT_EQ(specialKinds, (std::set<int>{100, 102, 103, 104, 105}));
}

// Slots are numbered from 1 and stored from index 0. Whatever the request, slot 1 must end up
// filled and no tank may stand in two slots.
TEST(Deployment, PlacementsKeepSlotOneFilledAndNeverFieldATankTwice) {
    using Slots = std::array<int, 5>;
    struct Case {
        const char* what;
        Slots before;
        int slot, kind;
        DeployResult result;
        Slots after;
    };
    // Tank 1 is the fallback for slot 1. From {2, 0, 1, 0, 0}, putting tank 3 into slot 4 returns
    // tank 1 to slot 1 and empties slot 3, or tank 1 would stand twice. Placing tank 1 itself in
    // slot 3 leaves tank 2 in slot 1. Kind 12 is refused although it is marked as owned, while the
    // real tank 5 reports NotOwned and can be offered for sale.
    const Case cases[] = {
        {"tank 4 into slot 3", {1, 0, 0, 0, 0}, 3, 4, DeployResult::Deployed, {1, 0, 4, 0, 0}},
        {"tank 2 replaces tank 1 in slot 1", {1, 0, 0, 0, 0}, 1, 2, DeployResult::Deployed, {2, 0, 0, 0, 0}},
        {"the next placement puts tank 1 back", {2, 0, 0, 0, 0}, 3, 4, DeployResult::Deployed, {1, 0, 4, 0, 0}},
        {"a fielded tank changes only slot 1", {1, 2, 0, 0, 0}, 4, 2, DeployResult::AlreadyDeployed, {1, 2, 0, 0, 0}},
        {"tank 1 moved out of slot 1 stands once", {2, 0, 0, 0, 0}, 3, 1, DeployResult::Deployed, {2, 0, 1, 0, 0}},
        {"tank 1 returns to slot 1 from elsewhere", {2, 0, 1, 0, 0}, 4, 3, DeployResult::Deployed, {1, 0, 0, 3, 0}},
        {"m = 0 clears the chosen slot", {1, 3, 4, 0, 0}, 2, 0, DeployResult::Cleared, {1, 0, 4, 0, 0}},
        {"m = 0 on slot 1 leaves tank 1 there", {2, 3, 0, 0, 0}, 1, 0, DeployResult::Cleared, {1, 3, 0, 0, 0}},
        {"a tank not owned is offered", {1, 0, 0, 0, 0}, 2, 5, DeployResult::NotOwned, {1, 0, 0, 0, 0}},
        {"a placeholder kind is refused", {1, 0, 0, 0, 0}, 2, 12, DeployResult::Refused, {1, 0, 0, 0, 0}},
        {"no slot chosen", {1, 0, 0, 0, 0}, 0, 2, DeployResult::Refused, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData p = Roster();
        p.batchtank = c.before;
        EXPECT_EQ(DeployTank(p, c.slot, c.kind), c.result);
        EXPECT_EQ(p.batchtank, c.after);
        // The insertion reports false for a kind already seen. Zeros are skipped, since several
        // slots may be empty at once.
        std::set<int> fielded;
        for (int k : p.batchtank)
            if (k != 0) {
                EXPECT_TRUE(fielded.insert(k).second) << "tank " << k << " twice";
            }
        EXPECT_NE(p.batchtank[0], 0);
    }
}

TEST(Deployment, ListStatesNameTheSlotOfAFieldedTank) {
    PlayerData p = Roster();
    p.batchtank = {1, 0, 4, 0, 0};
    EXPECT_EQ(TankListStateOf(p, 1).kind, TankListState::Deployed);
    // The reported slot counts from 1: tank 4 sits at index 2, so it is slot 3.
    EXPECT_EQ(TankListStateOf(p, 4).slot, 3);
    EXPECT_EQ(TankListStateOf(p, 2).kind, TankListState::Idle);
    EXPECT_EQ(TankListStateOf(p, 6).kind, TankListState::NotOwned);
    EXPECT_TRUE(IsRealTank(p, 9));
    // Tank 12 has grade 1 in the roster, so ownership alone does not make a tank real.
    EXPECT_FALSE(IsRealTank(p, 12));
    EXPECT_FALSE(IsRealTank(p, 0));
}

// A raise needs a real tank, ownership, a level below 10 and enough cash. Any refusal leaves both
// level and cash unchanged.
TEST(TankUpgrades, OnlyAnOwnedTankBelowTheTopIsRaisedForItsPrice) {
    struct Case {
        const char* what;
        int kind, grade, level, cash;
        TankUpgrade result;
        int levelAfter, cashAfter;
    };
    // Level 0 costs 10 and level 9 costs 1200, so 1500 leaves 300. The last three rows carry 5000
    // cash, so their refusals cannot come from the price.
    const Case cases[] = {
        {"level 0 for 10 cores", 2, 1, 0, 10, TankUpgrade::Raised, 1, 0},
        {"level 9 for 1200", 2, 3, 9, 1500, TankUpgrade::Raised, 10, 300},
        {"too few cores", 2, 1, 3, 79, TankUpgrade::TooFewCores, 3, 79},
        {"at the top", 2, 4, 10, 5000, TankUpgrade::AtMaximum, 10, 5000},
        {"not owned", 7, 0, 0, 5000, TankUpgrade::NotOwned, 0, 5000},
        {"a placeholder", 12, 1, 0, 5000, TankUpgrade::NoTank, 0, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData p = Roster();
        PlonData& t = p.tank[static_cast<size_t>(c.kind)];
        t.tgrade = c.grade;
        t.level = c.level;
        p.cash = c.cash;
        EXPECT_EQ(RaiseTankLevel(p, c.kind), c.result);
        EXPECT_EQ(t.level, c.levelAfter);
        EXPECT_EQ(p.cash, c.cashAfter);
    }
    int all = 0;
    // The price at level 10 is 0, so including it leaves the sum at the full cost of going from
    // level 0 to the top.
    for (int l = 0; l <= 10; ++l) all += TankLevelPrice(l);
    EXPECT_EQ(all, 4270);
    EXPECT_EQ(TankLevelPrice(10), 0);
}

TEST(TankUpgrades, ATankIsBoughtOnceForExactlyItsPrice) {
    PlayerData p = Roster();
    p.cash = 500;
    // Cash equal to the price is enough. The purchase sets the grade from 0 to 1, and that grade
    // is what later marks the tank as owned.
    EXPECT_TRUE(BuyTank(p, 7));
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.tank[7].tgrade, 1);
    p.cash = 600;
    // Cash now covers the price and the grade is above 1, so a second sale would show itself by
    // resetting the grade to 1.
    p.tank[7].tgrade = 3;
    EXPECT_FALSE(BuyTank(p, 7)) << "an owned tank is not sold again";
    EXPECT_EQ(p.tank[7].tgrade, 3);
    p.cash = 499;
    EXPECT_FALSE(BuyTank(p, 9));
    EXPECT_EQ(p.tank[9].tgrade, 0);
    EXPECT_FALSE(BuyTank(p, 12));
}

// The step from level 0 costs 200 and the one from level 1 costs 400. Level 9 is the top, and a
// default item with no number cannot be raised.
TEST(TankUpgrades, ItemLevelsCostDoublingGoldUpToNine) {
    PlayerData p;
    InvenTory item;
    item.itemnum = 1203;
    p.money = 200;
    EXPECT_TRUE(RaiseItemLevel(p, item));
    EXPECT_EQ(item.itemlevel, 1);
    EXPECT_EQ(p.money, 0);
    EXPECT_EQ(ItemLevelPrice(1), 400);
    item.itemlevel = 9;
    p.money = 1'000'000;
    EXPECT_FALSE(RaiseItemLevel(p, item));
    InvenTory empty;
    EXPECT_FALSE(RaiseItemLevel(p, empty));
    // One check covers both refusals above, the item at level 9 and the empty one.
    EXPECT_EQ(p.money, 1'000'000);
}

// A skill's next step costs its base times the level being reached. Skill 1-4 has base 3, so its
// levels cost 3, 6 and 9. Type and subtype count from 1, while the array behind them counts from
// 0.
TEST(SkillTree, LevelsCostTheirStepAndStopAtThreeOrTheFreeStars) {
    SkillLevels s{};
    // With 10 stars, 1-4 to level 2 commits 3 + 6 and leaves 1.
    EXPECT_TRUE(LevelUpSkill(s, 1, 4, 10));
    EXPECT_TRUE(LevelUpSkill(s, 1, 4, 10));
    EXPECT_EQ(SkillStarsSpent(s), 9);
    EXPECT_FALSE(LevelUpSkill(s, 1, 4, 10)) << "level 3 costs 9 more";
    // One star is left after the 9 spent. The first step of 2-1 takes it, and the second then
    // finds none.
    EXPECT_TRUE(LevelUpSkill(s, 2, 1, 10));
    EXPECT_FALSE(LevelUpSkill(s, 2, 1, 10));
    struct Bad {
        int type, subtype;
    };
    // Types run from 1 to 2 and subtypes from 1 to 4. With 1000 stars the refusal can only come
    // from the range check, which has to precede any array access.
    for (const Bad b : {Bad{0, 1}, Bad{3, 1}, Bad{1, 0}, Bad{1, 5}, Bad{-1, -1}})
        EXPECT_FALSE(LevelUpSkill(s, b.type, b.subtype, 1000)) << b.type << "-" << b.subtype;
    SkillLevels top{};
    top[0][0] = 3;
    EXPECT_FALSE(LevelUpSkill(top, 1, 1, 1000));
    EXPECT_EQ(SkillNextCost(4, 2), 9);
    EXPECT_EQ(SkillNextCost(2, 0), 1);
    SkillLevels sample{};
    sample[0][3] = 2;
    sample[1][0] = 3;
    // Skill 1-4 at level 2 accounts for 3 + 6 = 9 and 2-1 at level 3 for 1 + 2 + 3 = 6.
    EXPECT_EQ(SkillStarsSpent(sample), 15);
}

// ClampSkills first brings each level into 0 to 3, then takes levels away from the last skill
// backwards until the stars cover what is spent. It returns whether anything was altered.
TEST(SkillTree, LoadedLevelsAreClampedSoFreeStarsAreNeverNegative) {
    struct Case {
        const char* what;
        SkillLevels loaded;
        int stars;
        SkillLevels after;
        bool changed;
    };
    // In the second row 1-1 costs 1 and 2-4 costs 3, which is 4 against 2 stars; dropping 2-4
    // leaves 1 spent. In the third, 7 becomes 3 and -2 becomes 0, and the resulting cost of 6 fits
    // into 100. Spending exactly the available stars, as in the first row, is allowed.
    const Case cases[] = {
        {"within the stars", {{{1, 1, 0, 0}, {0, 0, 0, 0}}}, 2, {{{1, 1, 0, 0}, {0, 0, 0, 0}}}, false},
        {"lowered from the last upgrade back", {{{1, 0, 0, 0}, {0, 0, 0, 1}}}, 2, {{{1, 0, 0, 0}, {0, 0, 0, 0}}}, true},
        {"out of range levels", {{{7, -2, 0, 0}, {0, 0, 0, 0}}}, 100, {{{3, 0, 0, 0}, {0, 0, 0, 0}}}, true},
        {"no stars at all", {{{3, 3, 3, 3}, {3, 3, 3, 3}}}, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkillLevels s = c.loaded;
        EXPECT_EQ(ClampSkills(s, c.stars), c.changed);
        EXPECT_EQ(s, c.after);
        EXPECT_LE(SkillStarsSpent(s), c.stars);
    }
}

}  // namespace
