/*
 * Checks how battle time turns into countdowns, attack passes, respawns and monster timeline
 * steps, plus the text that shows a time. Apart from the plain text test, each test writes timers
 * straight into the shared state behind cs, advances it with Frame(seconds) and reads the same
 * fields back. The fixture first parks the timeline and the attack pass, so a test has to arm the
 * one it wants before its first frame. Frame lengths are chosen to land just before, on or past a
 * limit, so changing one usually changes the expected numbers too.
 */
#include <gtest/gtest.h>

#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "core/battle_state.h"
#include "engine/time.h"

namespace {

using battletest::BattleScene;

TEST(BattleClockText, HoursMinutesSecondsWithoutLeadingZeros) {
    // Fractions are cut, not rounded: 59.9 gives 0:0:59. 7325 is 2 * 3600 + 2 * 60 + 5, hence
    // 2:2:5 with no padding.
    struct Case { float t; const char* want; };
    for (Case c : {Case{7325, "2:2:5"}, Case{7507, "2:5:7"}, Case{59.9f, "0:0:59"}, Case{3600, "1:0:0"}, Case{0, "0:0:0"}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(game::ClockText(c.t), c.want);
    }
}

class BattleClock : public BattleScene {
protected:
    void SetUp() override {
        // Has to come first, since the lines below write through cs.
        BattleScene::SetUp();
        cs->battle().AddResultToTime();
        cs->g_gamestart = 1;
        // Negative means no wave break is running; a break sets a positive number of seconds.
        cs->skiptime = -1;
        cs->monstertime = 5;  // no timeline step unless a test wants one
        // Keeps attack passes out of the timer tests; the attack test puts its own value here.
        cs->shootchecktimer = game::kFrozen;
    }
};

TEST_F(BattleClock, RunsOnlyOnceTheTitleHasBeenTouched) {
    for (int load : {0, 2, 1}) {
        SCOPED_TRACE(load);
        cs->g_gameload = load;
        if (load == 1) cs->battle().AddResultToTime();
        // Set again on each pass so that every load state is measured from 5: 4.5 after half a
        // second if running, 5 if not.
        cs->playerdata.skilltime1 = 5;
        Frame(0.5);
        EXPECT_FLOAT_EQ(cs->playerdata.skilltime1, load == 1 ? 4.5f : 5) << "the clock moves only while running";
        EXPECT_EQ(cs->ontimecheck, 0);
    }
}

TEST_F(BattleClock, TimeScaleZeroStandsEverythingStill) {
    cs->ingamerestime[2] = 30;
    cs->debuff(0, game::Debuff::Slow) = 2;
    cs->playerdata.skilltime1 = 4;
    cs->playerdata.fskilltime1 = 8;
    cs->playerdata.dayboxtime = 100;
    // Sets skiptime and shootchecktimer alike, replacing the frozen value from SetUp, which is why
    // both are expected to read 5 below.
    cs->battle().SetMonsterSkip(5);
    eng::Time::setTimeScale(0);
    // Thirty frames of 1/60 s add up to the same half second that moves the timers once the scale
    // is back at 1.
    for (int i = 0; i < 30; ++i) Frame(1.0 / 60);
    EXPECT_EQ(cs->RTimer, 0);
    EXPECT_EQ(cs->ingamerestime[2], 30);
    EXPECT_EQ(cs->debuff(0, game::Debuff::Slow), 2);
    EXPECT_EQ(cs->playerdata.skilltime1, 4);
    EXPECT_EQ(cs->playerdata.dayboxtime, 100);
    EXPECT_EQ(cs->skiptime, 5);
    EXPECT_EQ(cs->shootchecktimer, 5) << "no attack pass at time scale 0";
    EXPECT_EQ(cs->monstertimeline, 0);

    eng::Time::setTimeScale(1);
    Frame(0.5);
    EXPECT_FLOAT_EQ(cs->ingamerestime[2], 29.5f);
    EXPECT_FLOAT_EQ(cs->debuff(0, game::Debuff::Slow), 1.5f);
    EXPECT_FLOAT_EQ(cs->skiptime, 4.5f);
}

TEST_F(BattleClock, AttackPassRunsWhenTheStepsAddUpToTheAttackStep) {
    cs->g_gameload = 1;
    cs->shootchecktimer = game::kAttackStep;
    int passes = 0;
    for (int i = 0; i < 10; ++i) {
        Frame(0.006);
        // A pass reloads the timer to the full step, while a frame without one leaves it lower, so
        // equality marks exactly the frames that fired.
        if (cs->shootchecktimer == game::kAttackStep) ++passes;
    }
    EXPECT_EQ(passes, 5) << "a 6 ms step fires every other frame";
}

TEST_F(BattleClock, BoxTimerShowsTimeLeftThenTheReadyText) {
    cs->g_gameload = 1;
    cs->daytext = "획득";
    cs->dayboxtext = {all->createChild("main")->add<eng::Text>(), all->createChild("shop")->add<eng::Text>()};
    cs->playerdata.dayboxtime = 7325.5f;
    Frame(0.5);
    EXPECT_EQ(cs->dayboxtext[0]->text, "2:2:5");
    EXPECT_EQ(cs->dayboxtext[1]->text, "2:2:5");
    // Less than one frame is left, so the timer must stop at 0 rather than go to -0.25, and the
    // ready text must stay on the frames after that.
    cs->playerdata.dayboxtime = 0.25f;
    for (int i = 0; i < 3; ++i) {
        Frame(0.5);
        EXPECT_EQ(cs->playerdata.dayboxtime, 0);
        EXPECT_EQ(cs->dayboxtext[0]->text, "획득");
        EXPECT_EQ(cs->dayboxtext[1]->text, "획득");
    }
}

TEST_F(BattleClock, DefenceAreaHoldsADebuffAndHidesItsIcon) {
    cs->g_gameload = 1;
    eng::Object* ice = cs->playingtank[0]->find("상태바 / 디버프 / 얼음");
    cs->debuff(0, game::Debuff::Slow) = 2;
    Frame(0.5);
    EXPECT_FLOAT_EQ(cs->debuff(0, game::Debuff::Slow), 1.5f);
    EXPECT_TRUE(ice->activeSelf());
    // Inside the area the value stays at 1.5 instead of dropping to 1; the countdown resumes from
    // there once the buffer is cleared.
    cs->playerdata.inbuf[0] = game::buff::dfbuf;
    Frame(0.5);
    EXPECT_FLOAT_EQ(cs->debuff(0, game::Debuff::Slow), 1.5f);
    EXPECT_FALSE(ice->activeSelf());
    cs->playerdata.inbuf[0] = game::buff::nobuf;
    Frame(1.0);
    EXPECT_FLOAT_EQ(cs->debuff(0, game::Debuff::Slow), 0.5f);
    EXPECT_TRUE(ice->activeSelf());
    // Goes from 0.5 to -0.5. The icon follows the value from before the subtraction, so it goes
    // out one frame later.
    Frame(1.0);
    EXPECT_TRUE(ice->activeSelf()) << "the frame that ends it still counts it";
    Frame(0.1);
    EXPECT_LT(cs->debuff(0, game::Debuff::Slow), 0);
    EXPECT_FALSE(ice->activeSelf()) << "only a positive value is a running debuff";
}

TEST_F(BattleClock, EndOfRespawnCountdownBringsADestroyedTankBack) {
    cs->g_gameload = 1;
    Tank(2).plonhp = 0;
    cs->playingtank[1]->setActive(false);
    cs->rounddata.mapnum = 1;
    // Countdown and level use the slot number from 1, while playingtank and batchtank count from
    // 0: slot 2 is playingtank[1].
    cs->ingamerestime[2] = 1;
    // Put on another slot than the one coming back, to show that the clearing reaches beyond the
    // revived tank.
    cs->debuff(4, game::Debuff::Stun) = 3;
    Frame(0.6);
    EXPECT_EQ(cs->ingamelevel[2], 0);
    EXPECT_EQ(cs->respmoney[2]->text, "1") << "the label asks for the seconds still to wait";
    // The first frame left 0.4 s; this one overshoots, and the countdown must end at exactly 0.
    Frame(0.6);
    EXPECT_EQ(cs->ingamerestime[2], 0);
    EXPECT_EQ(cs->ingamelevel[2], 1);
    EXPECT_TRUE(cs->playingtank[1]->activeSelf());
    EXPECT_EQ(cs->playingtank[1]->position(), (eng::Vec3{200, -50, 0}));
    EXPECT_EQ(Tank(2).plonhp, 40);
    EXPECT_EQ(cs->debuff(4, game::Debuff::Stun), 0) << "a respawn clears every slot's debuffs";
}

TEST_F(BattleClock, EndOfRespawnCountdownLeavesALiveTankAlone) {
    cs->g_gameload = 1;
    cs->ingamelevel[2] = 3;
    cs->ingamerestime[2] = 0.5f;
    // Acts as a witness: a respawn would wipe this debuff, so a value still above 0 shows that
    // none took place.
    cs->debuff(1, game::Debuff::Slow) = 3;
    Frame(0.6);
    EXPECT_EQ(cs->ingamerestime[2], 0);
    EXPECT_EQ(cs->ingamelevel[2], 3);
    EXPECT_GT(cs->debuff(1, game::Debuff::Slow), 0);
}

TEST_F(BattleClock, EndOfRespawnCountdownForASlotWithoutARosterTankBringsNothingBack) {
    // A deployment naming no kind of the roster (a damaged or foreign save) has no tank to bring
    // back: the countdown ends and nothing else changes.
    cs->g_gameload = 1;
    // The indices just below and just past the roster's valid range.
    for (int kind : {-1, static_cast<int>(cs->playerdata.tank.size())}) {
        SCOPED_TRACE(kind);
        cs->playerdata.batchtank[1] = kind;
        cs->playingtank[1]->setActive(false);
        cs->ingamerestime[2] = 0.5f;
        cs->debuff(0, game::Debuff::Slow) = 3;
        Frame(0.6);
        EXPECT_EQ(cs->ingamerestime[2], 0);
        EXPECT_EQ(cs->ingamelevel[2], 0);
        EXPECT_FALSE(cs->playingtank[1]->activeSelf());
        EXPECT_GT(cs->debuff(0, game::Debuff::Slow), 0);
    }
}

TEST_F(BattleClock, FrozenWavesRunNoTimeline) {
    cs->g_gameload = 1;
    // A row at step 0 would be taken by the very first step, so somvel staying 0 shows that not
    // one step ran in 10 s.
    LoadScript({{0, 1}});
    ASSERT_TRUE(cs->rounddata.FillTimeline(cs->round_nodes[0], "test"));
    cs->battle().SetMonsterSkip(game::kFrozen);
    for (int i = 0; i < 20; ++i) Frame(0.5);
    EXPECT_EQ(cs->skiptime, game::kFrozen);
    EXPECT_EQ(cs->monstertimeline, 0);
    EXPECT_EQ(cs->rounddata.somvel, 0);
}

TEST_F(BattleClock, WaveBreakEntryAtStep150ContinuesAtStep200) {
    cs->g_gameload = 1;
    LoadScript({{150, game::wavebreak}, {200, 5}});
    ASSERT_TRUE(cs->rounddata.FillTimeline(cs->round_nodes[0], "test"));
    cs->lastmonstervel = cs->rounddata.LastMonsterVel();
    cs->monstertimeline = 150;
    // Already below zero, so the timeline step is due on the next frame.
    cs->monstertime = -1;
    Frame(0.01);
    EXPECT_EQ(cs->monstertimeline, 151);
    EXPECT_FLOAT_EQ(cs->skiptime, 10) << "easy, no bunkers: a 10 s break";
    // 21 frames make 10.5 s, just enough to outlast the 10 s break and run one step. Without the
    // jump to the next row that step would be 151, leaving the timeline at 152 instead of 201.
    for (int i = 0; i < 21; ++i) Frame(0.5);
    EXPECT_EQ(cs->monstertimeline, 201) << "step 200 ran straight after the break";
    // Both rows have been taken, the wave break included.
    EXPECT_EQ(cs->rounddata.somvel, 2);
}

TEST_F(BattleClock, EmptyTimelineSummonsNothingOnceItsRowsRunOut) {
    cs->g_gameload = 1;
    LoadScript();
    ASSERT_TRUE(cs->rounddata.FillTimeline(cs->round_nodes[0], "test"));
    cs->lastmonstervel = cs->rounddata.LastMonsterVel();
    ASSERT_EQ(cs->lastmonstervel, 0);
    cs->monstertime = -1;
    cs->resptime = 0;  // a step every frame
    // One step per frame, so the frame count has to exceed maxtimeline for the run to go past the
    // end of the rows.
    for (int i = 0; i < 1600; ++i) Frame(0.01);
    EXPECT_GT(cs->monstertimeline, game::Cons::maxtimeline);
    EXPECT_EQ(cs->rounddata.somvel, 0);
    EXPECT_LT(cs->skiptime, 0) << "no wave break was ever met";
}

}  // namespace
