// The end of a battle: the goal panel, the victory's rewards, the defeat, the pool reset, the
// way back to the menus, and the pause panel's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/menu_manager.h"
#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/time.h"
#include "ui/button_handler.h"
#include "ui/popups.h"
#include "ui/sound.h"
#include "units/player_missile.h"

namespace {

using battletest::BattleScene;

// Ends battles through the battle director and checks what a victory, a defeat and the way back
// store, show and stop. StageEnd builds the panels, texts and object pools under the names the
// tests look up; Battle() sets the numbers of a fight, CheckGameClear() or GameOver() ends it, and
// the outcome is read from cs and the panel objects. A battle ends once, so another ending needs a
// reset first. StageEndRows reaches the same paths by tapping buttons, with the menu manager
// added. The VictoryItem tests need no scene and check the item draw and the inventory store
// alone.
class StageEnd : public BattleScene {
protected:
    eng::Object* controller = nullptr;
    eng::Object* victory = nullptr;
    eng::Object* defeat = nullptr;
    eng::Object* goal = nullptr;
    eng::Object* pause = nullptr;
    eng::Object* menus = nullptr;
    eng::Object* popup = nullptr;
    eng::Text* ment = nullptr;
    // Objects of every pool, tower missiles included.
    std::vector<eng::Object*> pooled;

    // The base fixture must be set up first, since all, maps, f and cs come from it. The object
    // names are the lookup keys of these tests, so renaming a node here means renaming it in the
    // tests below too.
    void SetUp() override {
        BattleScene::SetUp();
        controller = MakePath(all, "게임컨트롤러");
        goal = MakePath(controller, "게임목표");
        pause = MakePath(controller, "플레이설정창");
        defeat = MakePath(controller, "게임실패");
        MakePath(defeat, "제목 / 제목text")->add<eng::Text>();
        victory = MakePath(controller, "게임결과");
        MakePath(victory, "제목 / 제목text")->add<eng::Text>();
        for (int s = 1; s <= 3; ++s) MakePath(victory, "클리어등급 / 별" + std::to_string(s) + " / 별온");
        MakePath(victory, "획득물품 / 아이템 / 보상")->add<eng::Image>();
        for (const char* t : {"획득물품 / 코어 / 코어text", "획득물품 / 코어 / 추가", "획득물품 / 골드 / 골드text",
                              "BT2배광고 / 보상 / 코어text", "BT2배광고S / 보상 / 코어text"})
            MakePath(victory, t)->add<eng::Text>();
        // The panels start hidden, so a panel found active later was opened by the call under
        // test. The BT2배광고 child is hidden for the same reason: the victory test expects it to be
        // switched on.
        for (eng::Object* p : {goal, pause, defeat, victory, victory->findChild("BT2배광고")}) p->setActive(false);
        menus = MakePath(all, "메뉴모음");
        MakePath(menus, "정보창");
        eng::Object* hint = MakePath(all, "최상위 / 튜토리얼 / T9");
        // The two hint buttons start in the opposite of their expected end state, BT9-1 hidden and
        // BT9 shown, so the return test can see them swap.
        hint->createChild("BT9-1")->setActive(false);
        hint->createChild("BT9");
        hint->setActive(false);
        cs->mentobj = MakePath(all, "최상위 / 자동안내");
        ment = MakePath(cs->mentobj, "윈도우 / 글자")->add<eng::Text>();
        popup = MakePath(all, "팝업");
        for (const char* k : {"종류 / 탱크지급확인", "종류 / 구분선1", "종류 / 구분선2"}) MakePath(popup, k);
        popup->setActive(false);
        cs->popups().payconfobj = popup;

        // Four building markers on the map.
        eng::Object* bases = MakePath(maps, "맵1 / 적기지");
        // These four markers are the divisor for the stage's cores: with 3 kills and 100 cores,
        // 100 * 3 / 4 gives 75. Changing their number changes the expected gold of the victory
        // tests.
        for (int k = 1; k <= 4; ++k) bases->createChild("기지" + std::to_string(k));
        cs->rounddata.mapnum = 1;

        // Both tables are filled to full size before use, because the tests and the item code
        // index them directly by cell and item number.
        cs->inventory.assign(game::kInventoryEntries, game::InvenTory{});
        cs->itemdata.assign(game::kItemTableSize, game::ItemData{});
        // Each picture name carries its item number, so a test can tell from the picture alone
        // which item was stored or shown.
        for (int k = 100; k < 103; ++k) cs->itemdata[static_cast<size_t>(k)].itemimg = "icon" + std::to_string(k);
        for (int k = 200; k < 203; ++k) cs->itemdata[static_cast<size_t>(k)].itemimg = "icon" + std::to_string(k);
        // Three kinds in each group match the pictures set above: 100 to 102 and 200 to 202. A
        // larger count would let the draw reach items that have no picture here.
        cs->maxitem2 = 3;
        cs->maxitem3 = 3;

        eng::Object* field = cs->ingame;
        // Each object goes both into the game's own pool and into pooled, so the tests can switch
        // and count the objects of all pools without knowing which pool they belong to.
        auto fill = [&](std::vector<eng::Object*>& pool, const std::string& name) {
            for (int k = 0; k < 3; ++k) {
                eng::Object* o = field->createChild(name);
                pool.push_back(o);
                pooled.push_back(o);
            }
        };
        fill(cs->enemymissile, "몬스터미사일");
        fill(cs->playermissile, "총알");
        fill(cs->playermissilebeam, "빔형총알");
        fill(cs->enemy, "적");
        fill(cs->enemydeath, "몬스터시체");
        fill(cs->enemyhit, "피격이펙트");
        fill(cs->playereffect, "플레이어이펙트");
        fill(cs->playerskill, "플레이어스킬");
        fill(cs->monsterskill, "몬스터스킬");
        // The buff areas hang on the player's buff entries and not in a pool vector, but a reset
        // has to hide them as well, so they are counted with the rest.
        for (int k = 0; k < 2; ++k) {
            eng::Object* area = field->createChild("버프지역");
            cs->playerdata.bufdata[static_cast<size_t>(k)].bufobj = area;
            pooled.push_back(area);
        }

        cs->g_gamestart = 1;
        // Full life of 10 is the mark for the life star: the cases below get it with life 10 and
        // miss it with 9.
        cs->g_playerfullhp = 10;
        f.step();
    }

    // The state of a battle that is being won or lost.
    void Battle(int stage, int difficulty, int kills, float life) {
        cs->g_gamelevel = stage;
        cs->diflevel = difficulty;
        cs->g_monsterkillscore = kills;
        cs->g_playerhp = life;
        // An odd number that no other value here shares, so finding 321 in killpoint shows that it
        // came from this counter.
        cs->g_monsterkill = 321;
        cs->Stage(stage)->givecore = 100;
    }
    std::string Text(eng::Object* from, const std::string& path) { return from->find(path)->get<eng::Text>()->text; }
    bool Lit(int star) { return victory->find("클리어등급 / 별" + std::to_string(star) + " / 별온")->activeSelf(); }
    // Counts the cells with a nonzero item number; 0 marks an empty cell.
    int Items() const {
        int n = 0;
        for (const game::InvenTory& e : cs->inventory) n += e.itemnum != 0;
        return n;
    }
    void ActivateAll() {
        for (eng::Object* o : pooled) o->setActive(true);
    }
    // Reads each object's own flag, so an object that is hidden merely because its parent is
    // hidden still counts as active.
    int ActivePooled() const {
        int n = 0;
        for (eng::Object* o : pooled) n += o->activeSelf();
        return n;
    }
};

TEST_F(StageEnd, VictoryStarsCoresAndFirstClearBonus) {
    struct Case {
        const char* what;
        int difficulty, kills;
        float life;
        // givecore and beststars are what the stage holds before the battle. Of the results, gold
        // is the building share, reward the cores paid for it, and bonus the cores for stars above
        // the stored best.
        int givecore, beststars;
        int stars, gold, reward, bonus;
        const char* note;
    };
    // The first row traces as follows: 3 of 4 buildings give 75 gold, two stars on easy pay half
    // of it, 37 after the fraction is dropped, and two new stars add 30 each. With three stars
    // easy pays the gold in full, normal one and a half times (75 becomes 112) and hard twice (100
    // becomes 200). The last row has one star stored and earns two, so just one star is new and
    // the bonus is 30.
    const Case cases[] = {
        {"easy, 3 of 4 buildings, first clear", 0, 3, 12, 100, 0, 2, 75, 37, 60, " +최초클리어 60"},
        {"hard, every building, already 3 stars", 2, 4, 10, 100, 3, 3, 100, 200, 0, " 0"},
        {"normal: 75 becomes 112", 1, 4, 10, 75, 3, 3, 75, 112, 0, " 0"},
        {"life 9 misses the third star", 0, 4, 9, 100, 1, 2, 100, 50, 30, " +최초클리어 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case has ended its battle and stopped the clock. Without the reset the next
        // victory would be ignored, and without time scale 1 the later check for 0 would prove
        // nothing.
        cs->battle().InGameObjReset();
        eng::Time::setTimeScale(1);
        Battle(0, c.difficulty, c.kills, c.life);
        game::MapData& stage = *cs->Stage(0);
        stage.givecore = c.givecore;
        // The stage record outlives the battle reset, so each case puts back its own first-clear
        // state and best stars.
        stage.clear = false;
        stage.clearstar = {0, 0, 0};
        stage.clearstar[static_cast<size_t>(c.difficulty)] = c.beststars;
        cs->playerdata.cash = 1000;
        const int saves = cs->savecount;

        EXPECT_EQ(cs->battle().CheckStar(), c.stars);
        cs->battle().CheckGameClear();

        EXPECT_EQ(cs->g_playinggold, c.gold);
        EXPECT_EQ(cs->addgetcorevel, c.reward);
        EXPECT_EQ(cs->playerdata.cash, 1000 + c.reward + c.bonus);
        EXPECT_TRUE(stage.clear);
        // The record keeps the better result: in the second row 3 stays 3, in the last row 1 rises
        // to 2.
        EXPECT_EQ(stage.clearstar[static_cast<size_t>(c.difficulty)], std::max(c.beststars, c.stars));
        // The value is 321 after each of the four victories, so the kills of one battle replace
        // those of the battle before and are not summed up.
        EXPECT_EQ(cs->playerdata.killpoint, 321);
        EXPECT_TRUE(victory->activeSelf());
        EXPECT_EQ(Text(victory, "제목 / 제목text"), "방어성공");
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(Lit(s), s <= c.stars) << "star " << s;
        EXPECT_EQ(Text(victory, "획득물품 / 코어 / 코어text"), std::to_string(c.reward));
        EXPECT_EQ(Text(victory, "획득물품 / 코어 / 추가"), c.note);
        EXPECT_EQ(Text(victory, "획득물품 / 골드 / 골드text"), "0");
        EXPECT_EQ(Text(victory, "BT2배광고 / 보상 / 코어text"), std::to_string(c.reward));
        EXPECT_EQ(Text(victory, "BT2배광고S / 보상 / 코어text"), std::to_string(c.reward));
        EXPECT_TRUE(victory->findChild("BT2배광고")->activeSelf());
        // A victory saves once, after a single call, whatever it granted.
        EXPECT_EQ(cs->savecount, saves + 1);
        EXPECT_EQ(eng::Time::timeScale(), 0);
        EXPECT_EQ(cs->g_gamestart, 1) << "the panel waits for its confirm";
    }
}

// Each stage is won twice in a row. The first win may grant a tank, the second must not grant it
// again, while the item is paid both times.
TEST_F(StageEnd, VictoryItemAndTankRewardsByStage) {
    struct Case {
        const char* what;
        int stage;
        int grantedTank;  // 0 none
        bool item;
    };
    const Case cases[] = {
        {"stage index 0: an item, no tank", 0, 0, true},
        {"stage index 1: tank 5", 1, 5, true},
        {"stage index 2: tank 6", 2, 6, true},
        {"stage 69: no item", 69, 0, false},
        {"stage 70: no item", 70, 0, false},
    };
    // A fixed seed keeps the drawn items the same from run to run, so a failure can be repeated.
    eng::Random::seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tank grades and inventory carry over between battles, so they are cleared for each case;
        // grade 0 means the tank is not owned yet.
        for (game::PlonData& t : cs->playerdata.tank) t.tgrade = 0;
        cs->inventory.assign(game::kInventoryEntries, game::InvenTory{});
        for (int round = 0; round < 2; ++round) {
            // Hidden again before each round, so that an active popup can have been opened by this
            // round's victory alone.
            popup->setActive(false);
            cs->battle().InGameObjReset();
            Battle(c.stage, 0, 4, 12);
            cs->battle().CheckGameClear();
            if (c.grantedTank != 0) {
                EXPECT_EQ(cs->playerdata.tank[static_cast<size_t>(c.grantedTank)].tgrade, 1);
                EXPECT_EQ(popup->activeSelf(), round == 0) << "granted and announced once, round " << round;
                EXPECT_TRUE(popup->find("종류 / 탱크지급확인")->activeSelf());
                EXPECT_EQ(cs->playerdata.selecteqplon, c.grantedTank);
            } else {
                EXPECT_FALSE(popup->activeSelf());
            }
        }
        for (int k : {5, 6}) {
            if (k != c.grantedTank) {
                EXPECT_EQ(cs->playerdata.tank[static_cast<size_t>(k)].tgrade, 0) << "tank " << k;
            }
        }

        eng::Object* box = victory->find("획득물품 / 아이템");
        EXPECT_EQ(box->activeSelf(), c.item);
        // Two wins store two items, in cells 1 and 2, as cell 0 is not used. Cell 2 is therefore
        // the last item won, and the reward box must show that one.
        EXPECT_EQ(Items(), c.item ? 2 : 0);
        if (c.item) {
            const int n = cs->inventory[2].itemnum;
            // The draw is random, so the test accepts the number ranges that have pictures and
            // then compares the pictures with the number actually stored.
            EXPECT_TRUE((n >= 100 && n < 103) || (n >= 200 && n < 203)) << n;
            EXPECT_EQ(cs->inventory[2].itemimg, "icon" + std::to_string(n));
            EXPECT_EQ(box->findChild("보상")->get<eng::Image>()->sprite, "icon" + std::to_string(n));
        }
    }
}

TEST_F(StageEnd, FullInventoryShowsNoItemAndSaysSo) {
    // Cells 1 to 40 are the capacity without any expansion. The vector itself is longer, so cell
    // 41 exists and must stay empty.
    for (int i = 1; i <= 40; ++i) cs->inventory[static_cast<size_t>(i)].itemnum = 2100;
    // The item box is switched on beforehand so that the test sees the victory hide it, and does
    // not pass just because it was never shown.
    victory->find("획득물품 / 아이템")->setActive(true);
    Battle(0, 0, 4, 12);
    cs->battle().CheckGameClear();
    EXPECT_EQ(Items(), 40);
    EXPECT_EQ(cs->inventory[41].itemnum, 0) << "only the bought capacity is usable";
    EXPECT_FALSE(victory->find("획득물품 / 아이템")->activeSelf()) << "no item is shown that was not kept";
    EXPECT_EQ(ment->text, "인벤토리에 빈공간이 부족합니다.");
    EXPECT_EQ(cs->addgetcorevel, 100) << "the rest of the victory stands";
}

// The stage with index 1 would grant tank 5 on a victory, so the grade check below shows that a
// defeat gives no tank either. The kill count is still taken over.
TEST_F(StageEnd, DefeatChangesNothingStoredAndDoesNotSave) {
    Battle(1, 0, 2, 0);
    game::MapData& stage = *cs->Stage(1);
    stage.clearstar = {1, 0, 0};
    cs->playerdata.cash = 500;
    // With the pooled objects switched on first, the count of 0 after GameOver() shows that the
    // defeat clears the field itself.
    ActivateAll();
    const int saves = cs->savecount;

    cs->battle().GameOver();

    EXPECT_TRUE(defeat->activeSelf());
    EXPECT_EQ(Text(defeat, "제목 / 제목text"), "방어실패");
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_EQ(cs->playerdata.killpoint, 321);
    EXPECT_EQ(cs->playerdata.cash, 500);
    EXPECT_FALSE(stage.clear);
    EXPECT_EQ(stage.clearstar, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(cs->playerdata.tank[5].tgrade, 0);
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(cs->savecount, saves);
    EXPECT_EQ(ActivePooled(), 0);
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_EQ(cs->g_playerhp, 10) << "the slots are reset";
}

TEST_F(StageEnd, ABattleEndsOnceWhateverArrivesInTheSameStep) {
    Battle(0, 0, 4, 12);
    cs->playerdata.cash = 0;
    const int saves = cs->savecount;
    // Two shots bring the main tower down and a tower missile hits the base in one step.
    cs->battle().CheckGameClear();
    cs->battle().CheckGameClear();
    cs->battle().GameOver();
    // 100 cores for all four buildings at three stars, plus 3 new stars at 30 each. A second
    // payment would show up here as a larger sum.
    EXPECT_EQ(cs->playerdata.cash, 100 + 90);
    EXPECT_EQ(cs->savecount, saves + 1);
    EXPECT_EQ(Items(), 1);
    EXPECT_FALSE(defeat->activeSelf());

    // A lost battle is not won afterwards either.
    cs->battle().InGameObjReset();
    victory->setActive(false);
    cs->battle().GameOver();
    cs->battle().CheckGameClear();
    EXPECT_TRUE(defeat->activeSelf());
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_EQ(cs->playerdata.cash, 190);

    // The next battle's reset opens the result again.
    cs->battle().InGameObjReset();
    Battle(0, 0, 4, 12);
    cs->battle().CheckGameClear();
    // The stars of this stage are already stored from the first victory, so the repeat pays the
    // 100 cores without the 90 bonus.
    EXPECT_EQ(cs->playerdata.cash, 190 + 100);
}

TEST_F(StageEnd, MapWithoutBuildingMarkersPaysNoCores) {
    Battle(0, 0, 0, 12);
    cs->rounddata.mapnum = 9;  // no such map: nothing to divide the stage's cores by
    // A leftover value that the check must overwrite; with 0 here the test could not tell a
    // computed 0 from an untouched field.
    cs->g_playinggold = 55;
    cs->battle().GetGoldCheck();
    EXPECT_EQ(cs->g_playinggold, 0);
}

TEST_F(StageEnd, PoolResetClearsEveryBattleObjectAndTheBeam) {
    ActivateAll();
    // The beam is held in two places, as beamobj and as the link number on the beam missile. Both
    // must be let go, or the next battle would begin with a beam still bound to an old shot.
    cs->beamobj = cs->playermissile[1];
    auto* link = cs->playermissilebeam[0]->add<game::beaminspector>();
    link->eqlink = 302;
    eng::Object* area = cs->playerdata.bufdata[0].bufobj;
    cs->playerdata.tankbufobj = {area, area, nullptr, area, area};
    cs->battle().InGameObjReset();
    for (eng::Object* o : pooled) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_EQ(cs->playerdata.tankbufobj, (std::array<eng::Object*, 5>{}));
    EXPECT_EQ(cs->beamobj, nullptr);
    EXPECT_EQ(link->eqlink, -1);
    EXPECT_EQ(cs->CheckPlayerMissile(), 0) << "the released beam missile is free again";
}

TEST_F(StageEnd, GoalPanelConfirmStartsTheOpeningCountdown) {
    cs->battle().SetMonsterSkip(game::kFrozen);
    cs->battle().StartMB();
    EXPECT_TRUE(goal->activeSelf());
    // The clock is stopped by hand, so the scale of 1 at the end shows that the confirm itself
    // sets time running.
    eng::Time::setTimeScale(0);
    cs->battle().MissionCheck();
    EXPECT_FALSE(goal->activeSelf());
    EXPECT_EQ(cs->skiptime, 5);
    EXPECT_EQ(cs->readytime, 5);
    EXPECT_EQ(cs->shootchecktimer, 5);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(StageEnd, ReturnToTheMenusThroughTheGate) {
    auto s = std::make_shared<game::Sound>();
    eng::Object* music = f.scene.createRoot("배경음");
    s->bgm.mainbgm = music->createChild("mainbgm")->add<eng::AudioSource>();
    s->bgm.ingamebgm = music->createChild("ingamebgm")->add<eng::AudioSource>();
    // The music flags start the wrong way round for the menus, so the return has to unmute the
    // menu music and mute the battle music.
    s->bgm.mainbgm->mute = true;
    cs->sound = s;
    cs->playerdata.tutorial = 8;
    menus->setActive(false);
    menus->findChild("정보창")->setActive(false);
    Battle(3, 0, 4, 12);
    cs->battle().CheckGameClear();
    ASSERT_TRUE(victory->activeSelf());
    // Both result panels are left open to check that the return closes either one.
    defeat->setActive(true);

    cs->battle().GameEndAccept();
    EXPECT_EQ(cs->g_gamestart, 0);
    EXPECT_EQ(cs->g_gamelevel, 0);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(s->bgm.mainbgm->mute);
    EXPECT_TRUE(s->bgm.ingamebgm->mute);
    eng::Object* hint = all->find("최상위 / 튜토리얼 / T9");
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(hint->findChild("BT9-1")->activeSelf());
    EXPECT_FALSE(hint->findChild("BT9")->activeSelf());

    // The battle state changes at once, but the panels and menus switch later: nothing yet after
    // 1.0 second, done by 1.2 seconds. A change of the gate's timing has to keep to this window or
    // move it.
    f.seconds(1.0);
    EXPECT_TRUE(victory->activeSelf()) << "the gate still covers the switch";
    EXPECT_FALSE(menus->activeSelf());
    f.seconds(0.2);
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_FALSE(defeat->activeSelf());
    EXPECT_TRUE(menus->activeSelf());
    EXPECT_TRUE(menus->findChild("정보창")->activeSelf());
}

TEST_F(StageEnd, EmptySlotGaugeShowsEmpty) {
    cs->lifetank[2] = all->createChild("게이지3")->add<eng::Image>();
    cs->playerdata.batchtank = {1, 2, 3, 0, 0};
    // The tank in the third slot has a maximum HP of 0, so its HP cannot be turned into a share of
    // the maximum. The gauge must read 0 and not the result of a division by zero.
    cs->playerdata.tank[3].plonlasthp = 0;
    cs->playerdata.tank[3].plonhp = 5;
    cs->battle().LifeAndBolt();
    EXPECT_FALSE(std::isnan(cs->lifetank[2]->fillAmount));
    EXPECT_EQ(cs->lifetank[2]->fillAmount, 0);
}

// The victory's item: the draw and the store into the inventory.
TEST(VictoryItem, DrawIsGradeCAndNeverKind101) {
    game::ItemTables items;
    items.maxitem2 = 3;
    items.maxitem3 = 4;
    eng::Random::seed(11);
    std::set<int> seen;
    // 2000 draws over six possible kinds make it practically certain that each turns up, so the
    // set is compared exactly: a missing kind fails as well as an extra one.
    for (int i = 0; i < 2000; ++i) seen.insert(items.AllItemRandom(0));
    EXPECT_EQ(seen, (std::set<int>{100, 102, 200, 201, 202, 203}));
    // For grade 1 the draw returns 0, which stands for no item.
    EXPECT_EQ(items.AllItemRandom(1), 0);
}

TEST(VictoryItem, AddItemTakesOnlyEquipmentIntoTheUsableCells) {
    game::ItemTables items;
    items.itemdata.assign(game::kItemTableSize, game::ItemData{});
    items.itemdata[1150].itemimg = "icon1150";
    // filled is the number of cells taken from cell 1 on, and stored is the cell AddItem should
    // return, or 0 when nothing was kept.
    struct Case { const char* what; int n, filled, capacity, stored; };
    for (Case c : {Case{"first free cell", 1150, 3, 40, 4}, Case{"last usable cell", 1150, 39, 40, 40},
                   Case{"full: lost", 1150, 40, 40, 0}, Case{"one expansion: cell 41", 1150, 40, 60, 41},
                   Case{"a main weapon never enters", 1005, 0, 40, 0}, Case{"nothing", 0, 0, 40, 0}}) {
        SCOPED_TRACE(c.what);
        game::InventoryState inv;
        inv.inventory.assign(game::kInventoryEntries, game::InvenTory{});
        for (int i = 1; i <= c.filled; ++i) inv.inventory[static_cast<size_t>(i)].itemnum = 2100;
        inv.inventory[static_cast<size_t>(c.filled + 1)].itemlevel = 4;  // leftovers of a cleared entry
        EXPECT_EQ(inv.AddItem(c.n, c.capacity, items), c.stored);
        // The free count falls by one only if the item was stored: with capacity 60 and 40 filled
        // it is 60 - 40 - 1 = 19.
        EXPECT_EQ(inv.GetImptyInvCount(c.capacity), c.capacity - c.filled - (c.stored != 0));
        if (c.stored) {
            const game::InvenTory& e = inv.inventory[static_cast<size_t>(c.stored)];
            EXPECT_EQ(e.itemnum, c.n);
            EXPECT_EQ(e.itemlevel, 0);
            EXPECT_EQ(e.itemimg, "icon1150");
        }
    }
    // Capacity starts at 40 and grows by 20 per expansion, so 8 expansions give 40 + 160 = 200. A
    // ninth adds nothing.
    EXPECT_EQ(game::InventoryCapacity(0), 40);
    EXPECT_EQ(game::InventoryCapacity(8), 200);
    EXPECT_EQ(game::InventoryCapacity(9), 200);
}

// The battle-end rows, tapped through the button bridge and the dispatcher.
class StageEndRows : public StageEnd {
protected:
    void SetUp() override {
        StageEnd::SetUp();
        // The manager is added after the base scene exists, and the step lets it run once before
        // the first tap.
        f.scene.findRoot("GameSystem")->add<game::MenuManager>();
        f.step();
    }
    void tap(const std::string& name) {
        battletest::TapNamed(f.scene, name);
        // Real-time frames: the dispatcher runs at time scale 0 too.
        for (int i = 0; i < 3; ++i) f.step();
    }
};

TEST_F(StageEndRows, PausePanelHoldsAndResumesTheBattle) {
    // A beam's sound loops on its own object, so the test hangs one under the first tank to check
    // that pausing silences it along with the clock.
    eng::Object* beam = MakePath(cs->playingtank[0], "지속T / 포탑 / 포구1 / 지속T");
    auto* hum = beam->add<eng::AudioSource>();
    tap("플레이설정버튼");
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(hum->mute);
    tap("MBT게임계속");
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(StageEndRows, GiveUpGoesBackWithoutRewards) {
    // These numbers would win the battle with full stars, so the unchanged cash and the uncleared
    // stage show that giving up does not go through the victory.
    Battle(0, 0, 4, 12);
    cs->playerdata.cash = 0;
    ActivateAll();
    tap("플레이설정버튼");
    tap("MBT게임포기");
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(ActivePooled(), 0);
    EXPECT_EQ(cs->g_gamestart, 0);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(cs->playerdata.cash, 0);
    EXPECT_FALSE(cs->Stage(0)->clear);
}

TEST_F(StageEndRows, RetryAfterDefeatStartsTheStageClean) {
    LoadScript();
    cs->g_gamelevel = 0;
    ASSERT_TRUE(cs->battle().GameStart());
    cs->battle().AddResultToTime();
    tap("BT목표확인");
    EXPECT_FALSE(goal->activeSelf());
    // The tolerance covers the frames that tap() runs after the button: the countdown is already
    // falling from 5 by then.
    EXPECT_NEAR(cs->skiptime, 5, 0.1) << "the opening countdown runs";
    // Spent down to 3 so that the 500 after the retry can only come from a fresh start.
    cs->g_bolt = 3;
    ActivateAll();
    cs->g_playerhp = 0;
    cs->battle().GameOver();
    ASSERT_TRUE(defeat->activeSelf());
    // GameOver() has just cleared the pools, so they are filled again; otherwise the count after
    // the retry would be 0 without the retry doing anything.
    ActivateAll();  // shots and enemies still under way when the panel came

    tap("MBT다시하기");
    EXPECT_FALSE(defeat->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(ActivePooled(), 0) << "no stray enemies or shots";
    EXPECT_EQ(cs->g_bolt, 500);
    EXPECT_EQ(cs->g_playerhp, 10);
    EXPECT_EQ(cs->g_gamestart, 1);
    // The goal panel is open again, so the countdown stays frozen until it is confirmed.
    EXPECT_EQ(cs->skiptime, game::kFrozen);
    EXPECT_TRUE(goal->activeSelf());
    EXPECT_EQ(eng::Time::timeScale(), 1);

    // The new battle can end again.
    cs->battle().GameOver();
    EXPECT_TRUE(defeat->activeSelf());
}

TEST_F(StageEndRows, ResultConfirmReturnsToTheMenus) {
    Battle(0, 0, 4, 12);
    cs->battle().CheckGameClear();
    tap("BT게임종료확인");
    EXPECT_EQ(cs->g_gamestart, 0);
    // The switch to the menus comes with a delay after the confirm, so the test waits 1.2 seconds,
    // as the return test does.
    f.seconds(1.2);
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_TRUE(menus->activeSelf());
}

}  // namespace
