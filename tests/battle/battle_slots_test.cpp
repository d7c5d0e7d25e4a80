/*
 * Exercises the tank slots of a battle: summoning, paying for an early return, slot pictures,
 * tutorial marks, effects, slot loading and the reset between battles. TankSummon checks slot and
 * bolts at the press, waits out a short real-time delay, then checks again, takes the bolts and
 * puts the tank on the field. Level 0 means the tank is not out, and its HP tells a first summon,
 * charged at the list price, from a destroyed tank, charged by the seconds left. Tests therefore
 * set level, HP and bolts before the press and run AfterDelay before looking at the outcome.
 */
#include <gtest/gtest.h>

#include "battle/battle_director.h"
#include "battle/path_finding.h"
#include "battle_fixture.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/player_move.h"

namespace {

class BattleSlots : public battletest::BattleScene {
protected:
    // Leaves slot 1 on the field and slot 2 deployed but not yet summoned; slots 3 to 5 have no
    // tank. mapnum 1 selects the map whose spawn points the summons use.
    void SetUp() override {
        BattleScene::SetUp();
        cs->rounddata.mapnum = 1;
        cs->g_gamestart = 1;
        for (eng::Object* t : cs->playingtank) t->setActive(false);
        cs->playingtank[0]->setActive(true);
        cs->ingamelevel[1] = 1;
    }
    // Slot 2's tank destroyed with a countdown of `left` seconds.
    void Destroy2(float left) {
        // The HP at or below zero is what marks a destroyed tank: with level 0 and HP 40 the slot
        // would look never summoned and cost the list price.
        Tank(2).plonhp = -3;
        cs->ingamelevel[2] = 0;
        cs->ingamerestime[2] = left;
    }
    // The summon delay is real time: it passes even at time scale 0.
    void AfterDelay() {
        // 15 frames of 1/60 s are 0.25 s, enough for the delay to end and the tank to appear.
        for (int i = 0; i < 15; ++i) Frame(1.0 / 60);
    }
};

TEST_F(BattleSlots, FirstSummonWithExactlyThePricePutsTheTankAtItsSpawnPoint) {
    cs->g_bolt = 100;
    // Put on slot 1, at index 0, although slot 2 is summoned, to show that the clearing reaches
    // beyond the summoned slot.
    cs->debuff(0, game::Debuff::Slow) = 4;
    eng::Object* card = all->find(battletest::kLower + "2 / 탱크정보가림 / 탱크소환");
    card->setActive(true);
    cs->battle().TankSummon(2);
    EXPECT_FALSE(card->activeSelf()) << "the price card closes: the tank is on its way";
    EXPECT_EQ(cs->g_bolt, 100) << "nothing is paid before the delay";
    AfterDelay();
    EXPECT_EQ(cs->g_bolt, 0);
    EXPECT_EQ(cs->ingamelevel[2], 1);
    EXPECT_TRUE(cs->playingtank[1]->activeSelf());
    // Spawn point 2 stands at x = 100 × 2 in the fixture.
    EXPECT_EQ(cs->playingtank[1]->position(), (eng::Vec3{200, -50, 0}));
    EXPECT_EQ(Tank(2).plonhp, 40);
    EXPECT_EQ(cs->camera_s->position(), (eng::Vec3{200, -50, 0})) << "a first summon brings the camera";
    EXPECT_EQ(cs->debuff(0, game::Debuff::Slow), 0) << "a summon clears every slot's debuffs";
}

TEST_F(BattleSlots, PaidEarlyReturnCostsTheSecondsLeftAndEndsTheCountdown) {
    cs->camera_s->setPosition({7, 8, 0});
    Destroy2(850);
    cs->g_gameload = 1;
    cs->battle().AddResultToTime();
    // The odd total leaves a fraction: 850 - 10.2 - 0.25 = 839.55, charged as 840, so 1000 - 840 =
    // 160 bolts stay. Rounding down would leave 161.
    for (int i = 0; i < 51; ++i) Frame(0.2);  // 10.2 s later
    cs->g_bolt = 1000;
    cs->battle().TankSummon(2);
    AfterDelay();
    EXPECT_EQ(cs->g_bolt, 160) << "ceil(850 − 10.2 − the 0.25 s delay) = 840";
    EXPECT_EQ(cs->ingamelevel[2], 1);
    EXPECT_EQ(Tank(2).plonhp, 40);
    EXPECT_EQ(cs->ingamerestime[2], 0) << "paid for: no countdown left to charge for";
    EXPECT_EQ(cs->camera_s->position(), (eng::Vec3{7, 8, 0})) << "a return does not move the camera";
    EXPECT_EQ(cs->respmoney[2]->text, "200") << "the label shows the next upgrade, not the countdown";
}

TEST_F(BattleSlots, SlotPictureShowsTheDestroyedTankAndTheSummonedOneAgain) {
    eng::Image* picture = all->find(battletest::kLower + "2 / 탱크")->get<eng::Image>();
    // Index 1 is slot 2; the pair holds the picture for a tank on the field, then the one for a
    // destroyed tank.
    cs->ingameticon[1] = {"on field", "waiting"};
    cs->g_bolt = 1000;
    cs->battle().TankSummon(2);
    AfterDelay();
    ASSERT_EQ(cs->ingamelevel[2], 1);
    EXPECT_EQ(picture->sprite, "on field");

    // Destroyed: the tank leaves the field after its death routine and the slot shows it.
    auto* side = cs->playingtank[1]->add<game::PlayerMove>();
    // 1000 damage is far above the 40 HP, so one hit destroys the tank and starts its death
    // routine.
    side->PlayerDamaged(1000);
    AfterDelay();
    ASSERT_FALSE(cs->playingtank[1]->activeSelf());
    EXPECT_EQ(picture->sprite, "waiting");

    // Bought back: the picture of the tank on the field again.
    cs->battle().TankSummon(2);
    AfterDelay();
    ASSERT_TRUE(cs->playingtank[1]->activeSelf());
    EXPECT_EQ(picture->sprite, "on field");
}

// The second press comes one frame after the first, well inside the delay. The list price is 100,
// and the destroyed tank with 30 s left costs 30.
TEST_F(BattleSlots, SecondPressDuringTheSummonDelayChargesNothing) {
    struct Case { const char* what; bool destroyed; int paid; };
    for (Case c : {Case{"first summon", false, 100}, Case{"early return", true, 30}}) {
        SCOPED_TRACE(c.what);
        if (c.destroyed) Destroy2(30);
        else cs->ingamelevel[2] = 0;
        Tank(2).plonhp = c.destroyed ? -1 : 40;
        cs->g_bolt = 1000;
        cs->battle().TankSummon(2);
        Frame(1.0 / 60);
        cs->battle().TankSummon(2);
        AfterDelay();
        // Waits a second time, so a routine wrongly started by the later press would have finished
        // and charged by now.
        AfterDelay();
        EXPECT_EQ(cs->g_bolt, 1000 - c.paid);
        EXPECT_EQ(cs->ingamelevel[2], 1) << "the tank came once";
        cs->battle().TankSummon(2);
        AfterDelay();
        EXPECT_EQ(cs->g_bolt, 1000 - c.paid) << "a press on a tank already on the field charges nothing";
        EXPECT_EQ(cs->ingamelevel[2], 1);
    }
}

// 99 is one bolt short of slot 2's price of 100. Slot 3 fails on its empty roster entry, whatever
// the bolts.
TEST_F(BattleSlots, NotEnoughBoltsOrAnEmptySlotStartsNothing) {
    cs->g_bolt = 99;
    cs->battle().TankSummon(2);
    cs->battle().TankSummon(3);  // no tank deployed there
    AfterDelay();
    EXPECT_EQ(cs->g_bolt, 99);
    EXPECT_EQ(cs->ingamelevel[2], 0);
    EXPECT_EQ(cs->ingamelevel[3], 0);
    EXPECT_FALSE(cs->playingtank[2]->activeSelf());
}

TEST_F(BattleSlots, BoltsSpentDuringTheDelayRefuseTheRecall) {
    cs->g_bolt = 100;
    cs->battle().TankSummon(2);
    // Half the price is gone while the routine waits, so the check made at the press no longer
    // holds and must be repeated before paying.
    cs->g_bolt = 50;
    AfterDelay();
    EXPECT_EQ(cs->g_bolt, 50);
    EXPECT_EQ(cs->ingamelevel[2], 0);
}

// At tutorial step 6 any summon press, paid or not, on any slot, takes the summon mark away
// and lights the level-up marks of tank 1 three real seconds later; other steps are untouched.
TEST_F(BattleSlots, SummonPressMovesTheTutorialOnFromStep6Only) {
    eng::Object* summonMark = MakePath(all, battletest::kLower + "2 / 탱크정보가림 / 탱크소환 / 클릭");
    eng::Object* bar = cs->playingtank[0]->findChild("상태바");
    // The fixture hides this parent of the level-up mark; it is shown here as it would be when an
    // upgrade is on offer.
    bar->findChild("레벨업확인")->setActive(true);
    eng::Object* upMark = MakePath(bar, "레벨업확인 / 클릭");
    eng::Object* barMark = MakePath(bar, "클릭");
    struct Case { const char* what; int step, slot, bolts; bool advances; };
    for (Case c : {Case{"paid summon", 6, 2, 100, true}, Case{"too few bolts", 6, 2, 0, true},
                   Case{"empty slot", 6, 4, 1000, true}, Case{"goal not reached", 5, 2, 100, false},
                   Case{"already summoned", 7, 2, 100, false}, Case{"finished", 9999, 2, 100, false}}) {
        SCOPED_TRACE(c.what);
        // An earlier case may have brought the tank out, so level, step, bolts and marks are set
        // afresh for every case.
        cs->ingamelevel[2] = 0;
        cs->playerdata.tutorial = c.step;
        cs->g_bolt = c.bolts;
        summonMark->setActive(true);
        upMark->setActive(false);
        barMark->setActive(false);
        eng::Time::setTimeScale(0);  // hint marks count real time
        cs->battle().TankSummon(c.slot);
        EXPECT_EQ(cs->playerdata.tutorial, c.advances ? 7 : c.step);
        EXPECT_EQ(summonMark->activeSelf(), !c.advances);
        // 170 frames are 2.83 s and the 20 after them bring it to 3.17 s, so the two loops enclose
        // the 3 s mark from both sides.
        for (int i = 0; i < 170; ++i) Frame(1.0 / 60);
        EXPECT_FALSE(upMark->activeSelf()) << "not before 3 s";
        EXPECT_FALSE(barMark->activeSelf());
        for (int i = 0; i < 20; ++i) Frame(1.0 / 60);
        EXPECT_EQ(upMark->activeSelf(), c.advances);
        EXPECT_EQ(barMark->activeSelf(), c.advances);
        // The time scale is global; left at 0 it would stop the clock for whatever runs next.
        eng::Time::setTimeScale(1);
    }
}

// An effect object counts as free while it is inactive. The same object is tried busy and then
// free, so only its active state decides.
TEST_F(BattleSlots, EffectPlayerSkipsWhenNoEffectObjectIsFree) {
    eng::Object* target = cs->playingtank[0];
    target->setPosition({5, 6, 0});
    cs->battle().PlayerEffectPlay("소환", target);  // no pool at all: nothing, and no index −1
    eng::Object* busy = f.scene.createRoot("fx0");
    cs->playereffect = {busy};
    cs->battle().PlayerEffectPlay("소환", target);
    EXPECT_NE(busy->position(), target->position()) << "a busy effect object is left alone";
    busy->setActive(false);
    busy->createChild("애니메이션");
    cs->battle().PlayerEffectPlay("소환", target);
    EXPECT_TRUE(busy->activeSelf());
    EXPECT_EQ(busy->position(), (eng::Vec3{5, 6, 0}));
}

// The first argument is the slot counted from 0 and the second the tank kind: (1, 2) loads kind 2
// into slot 2, and (3, 0) empties slot 4. basebody and playingturret are shared by all slots and
// must survive the empty load, still pointing at slot 2's parts.
TEST_F(BattleSlots, SelectPlonDataLoadWithNoTankHidesTheSlotAndKeepsTheLastBody) {
    cs->battle().SelectPlonDataLoad(1, 2);
    eng::Object* body = cs->playerdata.basebody;
    ASSERT_EQ(body, cs->playingtank[1]->findChild(battletest::kModel));
    EXPECT_EQ(cs->playingturret, body->findChild("포탑"));
    EXPECT_EQ(body->findChild("포탑")->get<eng::Image>()->sprite, "turret0");
    cs->battle().SelectPlonDataLoad(3, 0);
    EXPECT_FALSE(cs->playingtank[3]->activeSelf());
    EXPECT_EQ(cs->playerdata.basebody, body);
    EXPECT_EQ(cs->playingturret, body->findChild("포탑"));
    EXPECT_EQ(Tank(2).plonhp, 0) << "the current HP waits for the battle start";
}

// Slot 1 is seeded with kind 2 and must come back as kind 1. Base life is the full 10 plus skill
// level 3, giving 13. The level is left at 2 on purpose, since the reset must not touch it.
TEST_F(BattleSlots, PlayerResetKeepsTank1InSlot1HidesTheMarkersAndDropsRoutes) {
    cs->playerdata.batchtank[0] = 2;
    cs->playingplayer->find("플레이어이동지점 / 이동지점3")->setActive(true);
    cs->bkkill = 4;
    cs->g_playerfullhp = 10;
    cs->playerdata.skilllevel[1][0] = 3;
    cs->ingamelevel[2] = 2;
    cs->paths().rmovecountF[1] = 4;  // a route left unfinished by the last battle
    cs->paths().rmovecountN[1] = 1;
    cs->battle().PlayerReset();
    EXPECT_EQ(cs->playerdata.batchtank[0], 1);
    EXPECT_FALSE(cs->playingplayer->find("플레이어이동지점 / 이동지점3")->activeSelf());
    EXPECT_EQ(cs->bkkill, 0);
    EXPECT_EQ(cs->g_playerhp, 13);
    EXPECT_EQ(cs->ingamelevel[2], 2) << "the battle start sets the levels";
    EXPECT_EQ(cs->paths().rmovecountF[1], 0) << "no route drives a tank into the next battle";
    EXPECT_EQ(cs->paths().rmovecountN[1], 0);
    EXPECT_TRUE(cs->playingtank[1]->activeSelf());
    EXPECT_FALSE(cs->playingtank[2]->activeSelf()) << "an empty slot has no battle object";
}

}  // namespace
