/*
 * Checks that battle slot numbers 1 to 5 map to indexes 0 to 4 and back, and that looking up a
 * slot's tank goes from the slot number through the deployment list to a roster record, giving
 * null when either the slot or the roster entry does not exist.
 */
#include <gtest/gtest.h>

#include "core/battle_slot.h"
#include "core/player_data.h"

namespace {

using game::BattleSlot;

TEST(BattleSlot, OnlyNumbersOneToFiveAreSlotsAndTheirIndexCountsFromZero) {
    struct Case {
        int number;
        bool slot;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{5, true}, Case{6, false}, Case{9, false}}) {
        SCOPED_TRACE(c.number);
        const auto s = BattleSlot::FromNumber(c.number);
        ASSERT_EQ(s.has_value(), c.slot);
        if (s) {
            EXPECT_EQ(s->number(), c.number);
            EXPECT_EQ(s->index(), static_cast<size_t>(c.number - 1));
            EXPECT_EQ(BattleSlot::FromIndex(c.number - 1), s);
        }
    }
    int n = 0;
    for (BattleSlot s : BattleSlot::All()) EXPECT_EQ(s.number(), ++n);
    EXPECT_EQ(n, BattleSlot::kCount);
}

TEST(BattleSlot, TheSlotsTankIsTheDeployedRosterRecordOrNone) {
    game::PlayerData pd;
    pd.tank.resize(4);
    pd.tank[3].level = 7;
    // Slot n reads batchtank[n - 1]. With four roster records, slot 1 finds record 3, while slots
    // 3 and 4 hold -1 and 4, the nearest values outside each end.
    pd.batchtank = {3, 0, -1, 4, 2};
    ASSERT_NE(game::TankInSlot(pd, 1), nullptr);
    EXPECT_EQ(game::TankInSlot(pd, 1)->level, 7);
    EXPECT_EQ(game::TankInSlot(pd, 2), &pd.tank[0]) << "an empty deployment is the roster's record 0";
    EXPECT_EQ(game::TankInSlot(pd, 3), nullptr) << "a kind below the roster";
    EXPECT_EQ(game::TankInSlot(pd, 4), nullptr) << "a kind past the roster";
    EXPECT_EQ(game::TankInSlot(pd, 0), nullptr) << "no slot 0";
    EXPECT_EQ(game::TankInSlot(pd, 6), nullptr) << "no slot 6";
}

}  // namespace
