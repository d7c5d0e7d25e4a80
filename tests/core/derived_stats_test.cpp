// The values a battle reads, derived from the permanent level, the player skills and the
// support items in the slots the in-battle level has opened.
#include <gtest/gtest.h>

#include <array>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"

using namespace game;

namespace {

class DerivedStats : public ::testing::Test {
public:
    void SetUp() override {
        items.itemdata.assign(kItemTableSize, ItemData{});
        inv.inventory.assign(kInventoryEntries, InvenTory{});
        pd.batchtank = {1, 0, 0, 0, 0};
        PlonData& t = Tank();
        t.plonfullhp = 5;
        t.damage = 10;
        t.range = 300;
        t.plonspeed = 10;
        t.attackspeed = 2;
    }
    PlonData& Tank() { return pd.tank[1]; }
    // Item number n of value v in inventory entry i, fitted into slot s of tank 1.
    void FitItem(int i, int n, float v, int s) {
        items.itemdata[static_cast<size_t>(n)].damage = v;
        inv.inventory[static_cast<size_t>(i)].itemnum = n;
        inv.inventory[static_cast<size_t>(i)].eqlink = 100 + s;
        Tank().eqdata[static_cast<size_t>(s)].eqnum = i;
    }
    void Derive(int level) {
        ingamelevel[1] = level;
        pd.CheckAssiset(ingamelevel, inv, items);
    }

    ItemTables items;
    InventoryState inv;
    PlayerData pd;
    std::array<int, 10> ingamelevel{};
};

// Permanent level against the HP step and the damage step, written out level by level.
TEST_F(DerivedStats, PermanentLevelGivesTheHpStepAndTheDamageWithSkillAndItem) {
    const struct {
        int level, hp;
        float step;
    } levels[] = {{0, 0, 0},    {1, 0, 0.25f}, {2, 0, 0.25f}, {3, 1, 0.25f}, {4, 1, 0.5f}, {5, 1, 0.5f},
                  {6, 2, 0.5f}, {7, 2, 1.0f},  {8, 2, 1.0f},  {9, 3, 1.0f},  {10, 3, 1.0f}};
    const struct {
        const char* what;
        int skill;     // damage skill [0,2]
        float barrel;  // kind-201 item in slot 12, 0 for none
    } variants[] = {{"bare", 0, 0}, {"damage skill 2", 2, 0}, {"barrel 0.2", 0, 0.2f}, {"both", 2, 0.2f}};
    for (const auto& l : levels)
        for (const auto& v : variants) {
            SCOPED_TRACE(std::to_string(l.level) + " " + v.what);
            SetUp();
            Tank().level = l.level;
            pd.skilllevel[0][2] = v.skill;
            if (v.barrel > 0) FitItem(1, 201, v.barrel, 12);
            Tank().plonlasthp = 0;
            Derive(2);
            const float b = 10 + (l.step + 0.05f * static_cast<float>(v.skill)) * 10;
            EXPECT_EQ(Tank().plonlasthp, 5 + l.hp);
            EXPECT_FLOAT_EQ(Tank().lastdamage, b + b * v.barrel);
            EXPECT_FLOAT_EQ(Tank().eqdata[6].damage, Tank().lastdamage) << "the main gun's slot";
            // The tank-management figures leave the items out.
            pd.CheckAllTankAssiset();
            EXPECT_EQ(Tank().plonlasthp, 5 + l.hp);
            EXPECT_FLOAT_EQ(Tank().lastdamage, b);
        }
}

TEST_F(DerivedStats, TheWorkedExample) {
    Tank().level = 7;
    pd.skilllevel[0][0] = 2;
    pd.skilllevel[0][2] = 1;
    FitItem(1, 201, 0.2f, 12);
    Derive(2);
    EXPECT_EQ(Tank().plonlasthp, 9);
    EXPECT_FLOAT_EQ(Tank().lastdamage, 24.6f);
    EXPECT_FLOAT_EQ(Tank().assist3, 40);
    EXPECT_FLOAT_EQ(Tank().frange, 300);
    EXPECT_FLOAT_EQ(Tank().attime, 0.5f);
}

TEST_F(DerivedStats, SlotsCountFromTheirInBattleLevelAndOnlySupportKindsAdd) {
    FitItem(1, 200, 3, 12);      // armour in the special-weapon slot counts like support
    FitItem(2, 1203, 25, 21);    // telescope: the repair interval
    FitItem(3, 1205, 0.25f, 22); // communications: upgrade discount
    FitItem(4, 2100, 5, 23);     // a special weapon counts nothing
    const struct {
        int level, hp;
        float repair, discount;
        bool slot23;
    } cases[] = {{1, 5, 40, 0, false}, {2, 8, 40, 0, false}, {3, 8, 25, 0, false}, {4, 8, 25, 0.25f, false},
                 {5, 8, 25, 0.25f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Derive(c.level);
        EXPECT_EQ(Tank().plonlasthp, c.hp);
        EXPECT_FLOAT_EQ(Tank().assist3, c.repair);
        EXPECT_FLOAT_EQ(Tank().assist5, c.discount);
        EXPECT_EQ(Tank().eqdata[23].ingamesloton, c.slot23);
        EXPECT_FLOAT_EQ(Tank().assist1, 0);
    }
    // The repair skill shortens whatever interval the item set: 25 − (2·3 − 1).
    pd.skilllevel[0][1] = 3;
    Derive(5);
    EXPECT_FLOAT_EQ(Tank().assist3, 20);
}

TEST_F(DerivedStats, TheMaximumTopsUpTheCurrentHpOnlyWhenItRises) {
    FitItem(1, 200, 3, 12);
    Derive(1);
    Tank().plonhp = 4;
    Derive(2);  // the armour unlocks: both rise by 3
    EXPECT_EQ(Tank().plonlasthp, 8);
    EXPECT_FLOAT_EQ(Tank().plonhp, 7);
    Derive(2);  // nothing changed: nothing more
    EXPECT_FLOAT_EQ(Tank().plonhp, 7);
    Tank().eqdata[12].eqnum = emptyslot;  // taken out between battles
    Derive(2);
    EXPECT_EQ(Tank().plonlasthp, 5);
    EXPECT_FLOAT_EQ(Tank().plonhp, 7);
    // The roster derivation never tops up.
    Tank().plonlasthp = 0;
    pd.CheckAllTankAssiset();
    EXPECT_EQ(Tank().plonlasthp, 5);
    EXPECT_FLOAT_EQ(Tank().plonhp, 7);
}

TEST_F(DerivedStats, BonusesAreTruncatedWhereTheyBecomeWholeNumbers) {
    FitItem(1, 200, 2.9f, 12);   // armour 2.9: 2 more HP
    FitItem(2, 207, 0.78f, 21);  // engine: 0.78 × 10 = 7.8, 7 more speed
    Derive(3);
    EXPECT_EQ(Tank().plonlasthp, 7);
    EXPECT_EQ(Tank().fplonspeed, 17);
    pd.skilllevel[0][3] = 2;  // debuff resistance 0.05·2 + 0.05
    pd.skilllevel[1][3] = 1;  // upgrade discount 0.05
    Derive(3);
    EXPECT_FLOAT_EQ(Tank().assist6, 0.15f);
    EXPECT_FLOAT_EQ(Tank().assist5, 0.05f);
}

}  // namespace
