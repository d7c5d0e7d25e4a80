// The tutorial on the shipped game: a new player taps through the hints, the battle events move
// the chain on (goal, summon, upgrade, the return from the battle), the purchase part ends in
// the first save; and the deployment and purchase operations the hints press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/save_state.h"
#include "progression/stage_screen.h"
#include "progression/tutorial.h"
#include "support/shipped_game.h"
#include "ui/button_handler.h"
#include "ui/popups.h"
#include "ui/settings.h"

namespace {

using game::CoreSystem;

const std::string kRoot = "전체오브젝트 / ";
const std::string kHints = kRoot + "최상위 / 튜토리얼 / ";
const std::string kField = "게임화면 / 드래그 / 인게임드래그 / ";
const std::string kGoal = kField + "맵모음 / 맵1 / 목표지점";
const std::string kUpgradeBar = kRoot + "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드";
const std::string kSummonMark = kUpgradeBar + " / 업그레이드탱크2 / 탱크정보가림 / 탱크소환 / 클릭";
const std::string kTank1 = kField + "플레이어 / 플레이캐릭터1";
const std::string kLevelUpMarks[] = {kTank1 + " / 상태바 / 레벨업확인 / 클릭", kTank1 + " / 상태바 / 클릭"};
const std::string kGoalPanel = kRoot + "게임컨트롤러 / 게임목표";
const std::string kTankManagement = kRoot + "메뉴모음 / 탱크관리";

class Tutorial : public ::testing::Test {
protected:
    gamesupport::ShippedGame g{"tutorial"};
    CoreSystem* cs = nullptr;

    void SetUp() override {
        ASSERT_TRUE(g.boot()) << g.error;
        cs = g.cs;
    }

    // What a hint press shows and hides, and the step after it.
    struct Press {
        std::string button;  // path under the hints
        int step;
        std::vector<std::string> on, off;  // paths under the scene
    };
    void Walk(const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            ASSERT_TRUE(g.active(kHints + p.button)) << p.button << " is not on screen";
            ASSERT_TRUE(g.run("tap " + kHints + p.button)) << g.error;
            EXPECT_EQ(cs->playerdata.tutorial, p.step) << "after " << p.button;
            for (const std::string& path : p.on) EXPECT_TRUE(g.active(path)) << path << " after " << p.button;
            for (const std::string& path : p.off) EXPECT_FALSE(g.active(path)) << path << " after " << p.button;
        }
    }
    // Seconds of real time with the battle paused: the tutorial's marks run on real time.
    void PausedSeconds(double s) {
        eng::Time::setTimeScale(0);
        g.frames(static_cast<int>(s * 60));
        eng::Time::setTimeScale(1);
    }
    // Saves finished by the file's writer thread (a frame here takes no real time).
    int Writes() const {
        cs->saved().savestore.Flush();
        return cs->saved().savestore.writes();
    }
};

TEST_F(Tutorial, ANewPlayerIsLedFromTheMenuIntoTheTutorialBattle) {
    ASSERT_EQ(cs->playerdata.tutorial, 0);
    ASSERT_TRUE(g.active(kHints + "T1 / BT1-1"));
    const std::string stage = kRoot + "메뉴모음 / 게임시작";
    Walk({
        {"T1 / BT1-1", 0, {kHints + "T1 / BT1"}, {kHints + "T1 / BT1-1", stage}},
        {"T1 / BT1", 1, {stage, kHints + "T2 / BT2-1"}, {kHints + "T1", kHints + "T2 / BT2"}},
        {"T2 / BT2-1", 2, {kHints + "T2 / BT2"}, {kHints + "T2 / BT2-1"}},
        {"T2 / BT2", 2, {stage + " / 탱크선택", kHints + "T3"}, {kHints + "T2"}},
        {"T3 / BT3", 3, {kHints + "T4 / BT4-1"}, {stage + " / 탱크선택", kHints + "T3", kHints + "T4 / BT4"}},
        {"T4 / BT4-1", 3, {kHints + "T4 / BT4"}, {kHints + "T4 / BT4-1"}},
    });
    EXPECT_EQ(cs->g_selectbatchnum, 2);
    EXPECT_EQ(cs->playerdata.batchtank[0], 1);
    EXPECT_EQ(cs->playerdata.batchtank[1], 2) << "the hint deploys tank 2 into slot 2";

    // The tutorial battle: no goal panel, the waves held, the goal marked, the upgrade bar away.
    Walk({{"T4 / BT4", 4, {kHints + "T5 / BT5-1", kGoal}, {kHints + "T4", kHints + "T5 / BT5"}}});
    g.frames(135);  // the gate has opened over the battle field again
    EXPECT_NE(cs->g_gamestart, 0) << "the battle runs";
    EXPECT_FALSE(g.active(kGoalPanel)) << "the goal panel waits for the tutorial";
    EXPECT_FALSE(g.active(kUpgradeBar));
    EXPECT_FALSE(g.active(kRoot + "메뉴모음"));
    Walk({
        {"T5 / BT5-1", 4, {kHints + "T5 / BT5"}, {kHints + "T5 / BT5-1"}},
        {"T5 / BT5", 5, {}, {kHints + "T5"}},
    });
}

// From the goal to the first save, each battle event on the shipped battle field.
TEST_F(Tutorial, TheBattleEventsAndThePurchaseFinishTheChain) {
    ASSERT_TRUE(g.run("tap " + kHints + "T1 / BT1-1\ntap " + kHints + "T1 / BT1\ntap " + kHints +
                      "T2 / BT2-1\ntap " + kHints + "T2 / BT2\ntap " + kHints + "T3 / BT3\ntap " + kHints +
                      "T4 / BT4-1\ntap " + kHints + "T4 / BT4\nwait 2.2\ntap " + kHints + "T5 / BT5-1\ntap " + kHints +
                      "T5 / BT5"))
        << g.error;
    ASSERT_EQ(cs->playerdata.tutorial, 5);
    g.frames(60);

    // Tank 1 driven onto the goal: the goal goes, then after 3 s of real time the summon mark
    // and the upgrade bar come, even with the battle paused.
    eng::Object* tank = g.find(kTank1);
    ASSERT_NE(tank, nullptr);
    tank->setPosition(g.find(kGoal)->position());
    g.frames(3);
    EXPECT_EQ(cs->playerdata.tutorial, 6);
    EXPECT_FALSE(g.active(kGoal));
    PausedSeconds(2.5);
    EXPECT_FALSE(g.find(kSummonMark)->activeSelf()) << "too early";
    PausedSeconds(1);
    EXPECT_TRUE(g.find(kSummonMark)->activeSelf());
    EXPECT_TRUE(g.active(kUpgradeBar));
    cs->tutorial().TutorialUpgraded();
    EXPECT_EQ(cs->playerdata.tutorial, 6) << "an upgrade before the summon moves nothing";
    EXPECT_FALSE(g.active(kHints + "T6"));

    // Any summon press, on a slot whose price is not covered too, takes the mark away.
    cs->g_bolt = 0;
    cs->battle().TankSummon(5);
    EXPECT_EQ(cs->playerdata.tutorial, 7);
    EXPECT_FALSE(g.find(kSummonMark)->activeSelf());
    PausedSeconds(3.5);
    for (const std::string& m : kLevelUpMarks) EXPECT_TRUE(g.find(m)->activeSelf()) << m;

    cs->tutorial().TutorialUpgraded();
    EXPECT_EQ(cs->playerdata.tutorial, 8);
    for (const std::string& m : kLevelUpMarks) EXPECT_FALSE(g.find(m)->activeSelf()) << m;
    ASSERT_TRUE(g.active(kHints + "T6"));

    // "BT6" opens the goal panel, whose confirmation starts the waves.
    Walk({{"T6 / BT6", 8, {kGoalPanel}, {kHints + "T6"}}});

    // Back from the battle at step 8: the purchase part.
    cs->battle().GameEndAccept();
    g.frames(180);
    auto& tank4 = cs->playerdata.tank[4];
    ASSERT_LT(tank4.tgrade, 1) << "a new game does not own tank 4";
    cs->playerdata.Setcash(tank4.price + 7);  // the hint's tank is free in the shipped roster
    const int writes = Writes();
    Walk({
        {"T9 / BT9-1", 8, {kHints + "T9 / BT9"}, {kHints + "T9 / BT9-1"}},
        {"T9 / BT9", 9, {kTankManagement, kHints + "T10"},
         {kTankManagement + " / 장착준비창", kTankManagement + " / 장착창", kHints + "T9"}},
        {"T10 / BT10", 10, {kHints + "T11", kRoot + "최상위 / 팝업창 / 종류 / 탱크구매확인"}, {kHints + "T10"}},
        {"T11 / BT11", 11, {kHints + "T12"}, {kHints + "T11"}},
    });
    EXPECT_EQ(cs->playerdata.selecteqplon, 4);
    EXPECT_EQ(tank4.tgrade, 1) << "bought";
    EXPECT_EQ(cs->playerdata.Getcash(), 7);
    EXPECT_EQ(Writes(), writes) << "no save while the tutorial runs, though the purchase asks for one";
    Walk({{"T12 / BT12", 9999, {}, {kHints + "T12"}}});
    g.frames(30);  // the save is written a moment after its request
    EXPECT_EQ(Writes(), writes + 1) << "the first save of a new player";
}

TEST_F(Tutorial, TheSummonMarkNeverComesWhenTheGoalTankIsHiddenFirst) {
    ASSERT_TRUE(g.run("tap " + kHints + "T1 / BT1-1\ntap " + kHints + "T1 / BT1\ntap " + kHints +
                      "T2 / BT2-1\ntap " + kHints + "T2 / BT2\ntap " + kHints + "T3 / BT3\ntap " + kHints +
                      "T4 / BT4-1\ntap " + kHints + "T4 / BT4\nwait 2.2\ntap " + kHints + "T5 / BT5-1\ntap " + kHints +
                      "T5 / BT5"))
        << g.error;
    g.frames(60);
    eng::Object* tank = g.find(kTank1);
    tank->setPosition(g.find(kGoal)->position());
    g.frames(3);
    ASSERT_EQ(cs->playerdata.tutorial, 6);
    tank->setActive(false);
    PausedSeconds(4);
    EXPECT_FALSE(g.find(kSummonMark)->activeSelf());
    EXPECT_EQ(cs->playerdata.tutorial, 6);
}

// A restart keeps only a finished tutorial; any step short of it starts over at "T1".
TEST_F(Tutorial, ARestartReplaysAnUnfinishedTutorialFromTheFirstHint) {
    for (const auto& [step, after] : {std::pair{5, 0}, std::pair{9998, 0}, std::pair{9999, 9999}}) {
        g.find(kHints + "T1")->setActive(false);
        cs->playerdata.tutorial = step;
        cs->AfterLoad();
        EXPECT_EQ(cs->playerdata.tutorial, after) << step;
        EXPECT_EQ(g.active(kHints + "T1 / BT1-1"), after == 0) << step;
    }
}

// The purchase the hints press: only an unowned tank is sold, and only when the cores cover it.
TEST_F(Tutorial, ATankIsBoughtOnceAndOnlyWhenTheCoresCoverIt) {
    struct Case {
        const char* what;
        int grade, cash;
        int gradeAfter, cashAfter;
    };
    auto& t = cs->playerdata.tank[7];
    const int price = t.price;
    ASSERT_GT(price, 0);
    for (const Case& c : {Case{"enough cores", 0, price, 1, 0}, Case{"one core short", 0, price - 1, 0, price - 1},
                          Case{"already owned and upgraded", 3, price * 2, 3, price * 2}}) {
        t.tgrade = c.grade;
        cs->playerdata.Setcash(c.cash);
        cs->playerdata.selecteqplon = 7;
        cs->popups().payconfobj->setActive(true);
        cs->TankBuyAccept();
        EXPECT_EQ(t.tgrade, c.gradeAfter) << c.what;
        EXPECT_EQ(cs->playerdata.Getcash(), c.cashAfter) << c.what;
        EXPECT_FALSE(cs->popups().payconfobj->activeSelf()) << c.what;
    }
}

// Deployment from the list: slot 1 always holds tank 1 again, a tank is fielded once, and a
// tank not owned is offered (or named as a stage reward) instead of deployed.
TEST_F(Tutorial, DeployingATankKeepsSlotOneAndRefusesTanksNotOwned) {
    auto& p = cs->playerdata;
    auto deploy = [&](int slot, int kind) {
        cs->SelectBatchTank(slot);
        cs->SetBatchTank(kind);
        return p.batchtank;
    };
    p.tank[2].tgrade = 1;
    p.tank[3].tgrade = 0;
    p.batchtank = {0, 0, 0, 0, 0};
    using Slots = decltype(p.batchtank);
    EXPECT_EQ(deploy(3, 2), (Slots{1, 0, 2, 0, 0})) << "slot 1 is refilled with tank 1";
    EXPECT_EQ(deploy(4, 2), (Slots{1, 0, 2, 0, 0})) << "a fielded tank stays where it is";
    EXPECT_FALSE(g.active(kRoot + "메뉴모음 / 게임시작 / 탱크선택"));
    EXPECT_EQ(deploy(1, 2), (Slots{1, 0, 2, 0, 0}));
    EXPECT_EQ(deploy(4, 3), (Slots{1, 0, 2, 0, 0})) << "tank 3 is not owned";
    EXPECT_TRUE(g.active(kRoot + "최상위 / 팝업창 / 종류 / 탱크구매확인")) << "it is offered instead";
    EXPECT_EQ(p.selecteqplon, 3);
    EXPECT_EQ(deploy(5, 0), (Slots{1, 0, 2, 0, 0}));
}

// The in-battle upgrade hook moves the chain only at its own step: any other step, a finished
// tutorial included, is left as it was and shows no hint.
TEST_F(Tutorial, TheUpgradeHookActsOnlyAtStepSeven) {
    std::vector<int> steps;
    for (int s = 0; s <= 12; ++s) steps.push_back(s);
    steps.push_back(9999);
    for (int step : steps) {
        SCOPED_TRACE(step);
        g.find(kHints + "T6")->setActive(false);
        cs->playerdata.tutorial = step;
        cs->tutorial().TutorialUpgraded();
        EXPECT_EQ(cs->playerdata.tutorial, step == 7 ? 8 : step);
        EXPECT_EQ(g.active(kHints + "T6"), step == 7);
    }
}

// A player who leaves the tutorial's battle before its end gets the bar back and the purchase
// part of the tutorial, which ends in the first save.
TEST_F(Tutorial, LeavingTheTutorialBattleEarlyStillEndsTheTutorialWithASave) {
    for (int step : {4, 5, 6, 7}) {
        SCOPED_TRACE(step);
        g.find(kHints + "T9")->setActive(false);
        g.find(kUpgradeBar)->setActive(false);
        cs->playerdata.tutorial = step;
        cs->battle().GameEndAccept();
        g.frames(60);
        EXPECT_TRUE(g.find(kUpgradeBar)->activeSelf());
        EXPECT_EQ(cs->playerdata.tutorial, 8);
        EXPECT_TRUE(g.active(kHints + "T9 / BT9-1"));
    }
    // Outside the tutorial's battle the return shows no hint.
    for (int step : {0, 3, 9, 9999}) {
        g.find(kHints + "T9")->setActive(false);
        cs->playerdata.tutorial = step;
        cs->battle().GameEndAccept();
        EXPECT_EQ(cs->playerdata.tutorial, step);
        EXPECT_FALSE(g.find(kHints + "T9")->activeSelf()) << step;
    }
    g.find(kHints + "T1")->setActive(false);
    cs->playerdata.tutorial = 5;
    cs->battle().GameEndAccept();
    g.frames(180);
    const int writes = Writes();
    Walk({{"T9 / BT9-1", 8, {}, {}},
          {"T9 / BT9", 9, {kTankManagement}, {}},
          {"T10 / BT10", 10, {}, {}},
          {"T11 / BT11", 11, {}, {}},
          {"T12 / BT12", 9999, {}, {kHints + "T12"}}});
    g.frames(30);
    EXPECT_EQ(Writes(), writes + 1) << "the finished tutorial is saved";
}

// "BT4" starts the tutorial's battle; when the battle cannot start the hint stays, and the
// goal panel is held back only for that battle, not for a stage started later at step 4.
TEST_F(Tutorial, TheOpeningHintAdvancesOnlyWithItsBattle) {
    g.find(kHints + "T1")->setActive(false);
    cs->playerdata.tutorial = 3;
    cs->playerdata.batchtank = {0, 0, 0, 0, 0};
    g.find(kHints + "T4")->setActive(true);
    cs->tutorial().TutorialPress(game::Tutorial::TutorialButton::BT4);
    EXPECT_EQ(cs->playerdata.tutorial, 3);
    EXPECT_TRUE(g.active(kHints + "T4 / BT4"));
    EXPECT_FALSE(g.active(kHints + "T5"));
    EXPECT_FALSE(g.active(kGoal));

    cs->playerdata.batchtank = {1, 2, 0, 0, 0};
    cs->tutorial().TutorialPress(game::Tutorial::TutorialButton::BT4);
    EXPECT_EQ(cs->playerdata.tutorial, 4);
    g.frames(120);
    EXPECT_FALSE(g.active(kGoalPanel)) << "the tutorial's battle opens on its hints";
    cs->battle().InGameObjReset();
    cs->battle().PlayerReset();
    cs->playerdata.tutorial = 4;
    ASSERT_TRUE(cs->battle().GameStart());
    g.frames(120);
    EXPECT_TRUE(g.active(kGoalPanel)) << "a stage started again gets the goal panel";
}

// The settings window opens in the middle of the screen, where the first hint lies: the hints
// step aside while it is open, so its buttons work and move nothing on.
TEST_F(Tutorial, TheHintsStepAsideWhileTheSettingsWindowIsOpen) {
    ASSERT_TRUE(g.active(kHints + "T1 / BT1-1"));
    const std::string settings = kRoot + "메뉴모음 / 메인설정창";
    ASSERT_TRUE(g.run("tap " + kRoot + "메뉴모음 / 메인메뉴 / 메인설정버튼\nwait 0.3\n")) << g.error;
    EXPECT_FALSE(g.active(kHints + "T1"));
    const int sfx = cs->settings().g_sfx;
    ASSERT_TRUE(g.run("tap " + settings + " / MBT환경음소리체크박스\nwait 0.3\n")) << g.error;
    EXPECT_NE(cs->settings().g_sfx, sfx) << "the tap reached the setting";
    EXPECT_EQ(cs->playerdata.tutorial, 0);
    EXPECT_TRUE(g.find(kHints + "T1 / BT1-1")->activeSelf()) << "the hint did not move on";
    ASSERT_TRUE(g.run("tap " + settings + " / Close\nwait 0.3\n")) << g.error;
    EXPECT_FALSE(g.active(settings));
    EXPECT_TRUE(g.active(kHints + "T1 / BT1-1"));
}

// The hints of the stage screen lie clear of its buttons, the tank list's included: a tap on a
// button of the screen reaches the button, never a hint.
TEST_F(Tutorial, TheStageScreenHintsCoverNoButtonOfTheScreen) {
    ASSERT_TRUE(g.run("tap " + kHints + "T1 / BT1-1\nwait 0.3\ntap " + kHints + "T1 / BT1\nwait 0.3\n")) << g.error;
    const std::string screen = kRoot + "메뉴모음 / 게임시작";
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto check = [&](const std::vector<std::string>& hints) {
        g.frames(2);
        std::vector<eng::Object*> buttons;
        std::vector<eng::Object*> stack{g.find(screen)};
        while (!stack.empty()) {
            eng::Object* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (o->get<game::ButtonHandler>()) buttons.push_back(o);
            for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        }
        ASSERT_FALSE(buttons.empty());
        for (const std::string& h : hints) {
            eng::Object* hint = g.find(kHints + h);
            ASSERT_TRUE(hint && hint->activeInHierarchy()) << h;
            const eng::Rect r = hint->get<eng::RectTransform>()->screenRect();
            for (eng::Object* b : buttons) {
                // The list lies over the screen: only what is on top can be tapped.
                if (g.active(screen + " / 탱크선택") && b->path().find("탱크선택") == std::string::npos) continue;
                EXPECT_FALSE(overlap(r, b->get<eng::RectTransform>()->screenRect())) << h << " covers " << b->path();
            }
        }
    };
    check({"T2 / BT2-1"});
    ASSERT_TRUE(g.run("tap " + kHints + "T2 / BT2-1\nwait 0.3\n")) << g.error;
    check({"T2 / BT2"});
    ASSERT_TRUE(g.run("tap " + kHints + "T2 / BT2\nwait 0.3\n")) << g.error;
    check({"T3 / BT3"});
    ASSERT_TRUE(g.run("tap " + kHints + "T3 / BT3\nwait 0.3\n")) << g.error;
    check({"T4 / BT4-1"});
}

// Slot 1 falls back to tank 1 when the stage screen opens and when the battle slots are reset;
// tank 1 placed in another slot moves back rather than standing twice.
TEST_F(Tutorial, TankOneReturnsToSlotOneWithoutStandingTwice) {
    using Slots = decltype(cs->playerdata.batchtank);
    cs->playerdata.batchtank = {2, 0, 1, 0, 0};
    cs->stages().GameStartMenu(0);
    EXPECT_EQ(cs->playerdata.batchtank, (Slots{1, 0, 0, 0, 0}));
    cs->playerdata.batchtank = {2, 0, 1, 3, 0};
    cs->battle().PlayerReset();
    EXPECT_EQ(cs->playerdata.batchtank, (Slots{1, 0, 0, 3, 0}));
}

}  // namespace
