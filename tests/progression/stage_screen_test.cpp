// Stars, the stage buttons of the main menu and the stage screen: the totals, which stages
// open, what the screen shows for the chosen stage and difficulty, the deployment slots it
// refreshes, and the rows of the name table that reach it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/menu_manager.h"
#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/ui.h"
#include "progression/stage_screen.h"
#include "ui/button_handler.h"
#include "ui/info_panels.h"

namespace {

using game::CoreSystem;

// The controller without its start-up spine: the test sets the records itself.
struct StageCore : CoreSystem {
    void OnBegin() override {}
};

// Both strings are paths below the root object. This one is a prefix: the button number is
// appended with no separator, so button 3 ends in "MBT게임시작3".
const std::string kButtons = "메뉴모음 / 메인메뉴 / 스테이지 / MBT게임시작";
const std::string kScreen = "메뉴모음 / 게임시작";

// The fixture builds by hand only the objects these tests read, so no shipped scene is loaded.
// Records are changed through cs, and results are read back from the sprites, texts and active
// flags of the tree.
class StageScreen : public ::testing::Test {
protected:
    gametest::GameFrame f;
    CoreSystem* cs = nullptr;
    eng::Object* all = nullptr;
    eng::Object* screen = nullptr;

    // The tree comes first, then the controller with its records, then one step. Each test
    // therefore starts from the same new game and sets only the records that differ.
    void SetUp() override {
        all = f.scene.createRoot("전체오브젝트");
        for (int k = 1; k <= 10; ++k) {
            eng::Object* b = Make(kButtons + std::to_string(k));
            // "scene" is none of the icon names given below, so a button the code never wrote to
            // cannot pass a sprite check.
            b->add<eng::Image>()->sprite = "scene";
            Make(kButtons + std::to_string(k) + " / stagetext");
        }
        screen = Make(kScreen);
        Make(kScreen + " / 맵 / 맵 / 미니맵")->add<eng::Image>();
        Make(kScreen + " / 설명 / 스테이지")->add<eng::Text>()->text = "STAGE 1";
        for (const char* d : {"BT난이도하", "BT난이도중", "BT난이도상"}) Make(kScreen + " / 설명 / " + d)->add<eng::Image>();
        for (int s = 1; s <= 3; ++s) Make(kScreen + " / 클리어등급 / star" + std::to_string(s) + " / clear");
        // The "가능" marks start hidden, so a lit mark was switched on by the code under test.
        for (int n = 1; n <= 5; ++n) {
            Make(Slot(n) + " / 탱크이미지")->add<eng::Image>();
            Make(Slot(n) + " / 가능")->setActive(false);
        }
        // The screen starts hidden, so finding it active later shows that a call opened it, and
        // finding it hidden shows that the stage was refused.
        screen->setActive(false);

        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<StageCore>();
        sys->add<game::MenuManager>();
        cs->Allobj = all;
        cs->InitMapData();
        // The names carry their index, which lets a check tell which icon was picked. The stage
        // button tests expect icon0 to icon2 for one to three easy stars, icon3 for an open stage
        // without easy stars and icon6 for a locked one.
        for (size_t i = 0; i < 7; ++i) cs->playerdata.stageimg[i] = "icon" + std::to_string(i);
        // Pictures are indexed by tank kind, then grade, so "tank2-2" is tank 2 at grade 2. Row 0
        // and column 0 both hold "clear", the picture expected for an empty slot.
        for (size_t k = 0; k < cs->tankimg.tankimg.size(); ++k)
            for (size_t g = 0; g < cs->tankimg.tankimg[k].size(); ++g)
                cs->tankimg.tankimg[k][g] = k == 0 || g == 0 ? "clear" : "tank" + std::to_string(k) + "-" + std::to_string(g);
        // A new game's roster: tanks 1 and 2 owned, 3 for sale, the rest placeholders.
        for (auto& t : cs->playerdata.tank) {
            t.modelname = game::kPlaceholderModel;
            t.tgrade = 0;
        }
        // Grade 0 means not owned. Entry 0 stands for the empty slot rather than a tank, though it
        // too gets grade 1 here.
        cs->playerdata.tank[0].tgrade = 1;
        for (int k : {1, 2, 3}) cs->playerdata.tank[static_cast<size_t>(k)].modelname = "T" + std::to_string(k);
        cs->playerdata.tank[1].tgrade = 1;
        cs->playerdata.tank[2].tgrade = 2;
        cs->playerdata.batchtank = {1, 0, 0, 0, 0};
        f.step();
    }

    static std::string Slot(int n) { return kScreen + " / 탱크배치 / 탱크들 / 배치" + std::to_string(n); }
    eng::Object* Make(const std::string& path) { return gametest::MakePath(all, path); }
    eng::Object* At(const std::string& path) const { return all->find(path); }
    std::string Sprite(const std::string& path) const { return At(path)->get<eng::Image>()->sprite; }
    // Takes the zero-based stage index, while the buttons count from 1: Map(2) belongs to button
    // 3.
    game::MapData& Map(int i) { return cs->mapdata[static_cast<size_t>(i)]; }

    // The star marks shown, as "123" for all three.
    std::string Marks() const {
        std::string shown;
        for (int s = 1; s <= 3; ++s)
            if (At(kScreen + " / 클리어등급 / star" + std::to_string(s))->activeSelf()) shown += std::to_string(s);
        return shown;
    }
    // The deployment slots whose "available" mark is lit, as "2345".
    std::string Available() const {
        // activeSelf ignores hidden parents, so the marks can be read even while the stage screen
        // itself is closed.
        std::string lit;
        for (int n = 1; n <= 5; ++n)
            if (At(Slot(n) + " / 가능")->activeSelf()) lit += std::to_string(n);
        return lit;
    }
    // Presses a button by name alone. The handler sits on a root object with that name, created on
    // first use, and not on the picture inside the screen; a changed tab sprite therefore comes
    // from the code finding the tab in the tree. Half a second then passes before the checks.
    void Tap(const std::string& name) {
        eng::Object* o = f.scene.findRoot(name);
        if (!o) o = f.scene.createRoot(name);
        if (!o->get<game::ButtonHandler>()) o->add<game::ButtonHandler>();
        eng::PointerEvent ev{};
        o->get<game::ButtonHandler>()->OnTap(ev);
        f.seconds(0.5);
    }
};

// --- star totals ------------------------------------------------------------------------------

TEST_F(StageScreen, TheTotalCountsEachStageOnceWithItsBestDifficulty) {
    // The best of the three counts, not their sum: this stage adds 3, not 4.
    Map(0).clearstar = {3, 1, 0};
    Map(1).clearstar = {0, 0, 2};  // won on hard only
    Map(2).clearstar = {1, 2, 1};
    // Stages far beyond the ten buttons count as well, so a total that stopped at the visible ones
    // would miss the last 3 + 1 of the 11.
    Map(70).clearstar = {0, 3, 0};
    Map(2999).clearstar = {1, 0, 0};
    EXPECT_EQ(cs->CheckClearBest(1), 2);
    EXPECT_EQ(cs->CheckClearBest(-1), 0);
    EXPECT_EQ(cs->CheckClearBest(3000), 0);
    EXPECT_EQ(cs->CheckAllStar(), 3 + 2 + 2 + 3 + 1);
}

TEST(SkillStars, EachLevelCostsItsNumberOfStarsThreeTimesThatInTheLastColumn) {
    struct Case {
        std::array<std::array<int, 4>, 2> levels;
        int spent;
    };
    // Reaching level n costs 1 + 2 + ... + n stars, tripled in the fourth column. In the second
    // case, level 2 in that column costs 3 * (1 + 2) = 9 and level 3 in the first column costs 1 +
    // 2 + 3 = 6, 15 together.
    const Case cases[] = {
        {{{{0, 0, 0, 0}, {0, 0, 0, 0}}}, 0},
        {{{{0, 0, 0, 2}, {3, 0, 0, 0}}}, 3 * 3 + 6},
        {{{{1, 2, 3, 1}, {0, 0, 0, 3}}}, 1 + 3 + 6 + 3 + 18},
        {{{{3, 3, 3, 3}, {3, 3, 3, 3}}}, 2 * (6 + 6 + 6 + 18)},
    };
    for (const Case& c : cases) {
        StageCore cs;
        cs.playerdata.skilllevel = c.levels;
        EXPECT_EQ(cs.CheckSkillStar(), c.spent);
    }
}

// --- stage buttons ----------------------------------------------------------------------------

TEST_F(StageScreen, ANewGameOpensOnlyTheFirstStage) {
    cs->stages().MapClearCheck();
    EXPECT_EQ(Sprite(kButtons + "1"), "icon3");
    EXPECT_TRUE(At(kButtons + "1 / stagetext")->activeSelf());
    for (int k = 2; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Sprite(kButtons + std::to_string(k)), "icon6");
        EXPECT_FALSE(At(kButtons + std::to_string(k) + " / stagetext")->activeSelf());
    }
}

TEST_F(StageScreen, AWonStageOpensTheNextAndShowsItsEasyResult) {
    Map(0).clear = true;
    Map(0).clearstar = {2, 0, 0};
    Map(1).clear = true;
    Map(1).clearstar = {0, 0, 2};  // hard only: open, but no stars on the button
    Map(2).clear = true;
    Map(2).clearstar = {3, 3, 3};
    Map(3).clearstar = {1, 0, 0};  // a result without the cleared flag opens nothing after it
    cs->stages().MapClearCheck();
    // Button by button: 2 easy stars give icon1, none give icon3, 3 give icon2 and 1 gives icon0.
    // The fifth stays locked because stage index 3 has no cleared flag.
    const char* icons[] = {"icon1", "icon3", "icon2", "icon0", "icon6"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Sprite(kButtons + std::to_string(i + 1)), icons[i]);
        EXPECT_EQ(At(kButtons + std::to_string(i + 1) + " / stagetext")->activeSelf(), i < 4);
    }
}

// --- the stage screen -------------------------------------------------------------------------

TEST_F(StageScreen, AnOpenStageShowsItsMapTitleAndTankOneInTheFirstSlot) {
    // Clearing index 1 opens index 2, which the screen shows with one added: "map3" and "STAGE 3".
    Map(1).clear = true;
    cs->playerdata.batchtank = {2, 0, 0, 0, 0};
    cs->stages().GameStartMenu(2);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(cs->g_gamelevel, 2);
    EXPECT_EQ(Sprite(kScreen + " / 맵 / 맵 / 미니맵"), "Imagekr/배경/map3");
    EXPECT_EQ(At(kScreen + " / 설명 / 스테이지")->get<eng::Text>()->text, "STAGE 3");
    EXPECT_EQ(cs->playerdata.batchtank, (std::array<int, 5>{1, 0, 0, 0, 0})) << "tank 1 always takes slot 1";
    EXPECT_EQ(Sprite(Slot(1) + " / 탱크이미지"), "tank1-1");
    EXPECT_EQ(Sprite(Slot(2) + " / 탱크이미지"), "clear");
    EXPECT_EQ(Sprite(kScreen + " / 설명 / BT난이도하"), game::DifficultyTabs().onSprite);
    EXPECT_EQ(Sprite(kScreen + " / 설명 / BT난이도중"), game::DifficultyTabs().offSprite);
}

TEST_F(StageScreen, ALockedStageChangesNothing) {
    cs->g_gamelevel = 0;
    cs->playerdata.batchtank = {2, 0, 0, 0, 0};
    // Stages 1, 9 and 69 are locked because the stage before each is not cleared; the others try
    // indexes further out, including a negative one. Tank 2 must still be in slot 1 afterwards, so
    // the refill with tank 1 may happen only once the stage is known to be open.
    for (int k : {1, 9, 69, 70, -1, 3000}) {
        SCOPED_TRACE(k);
        cs->stages().GameStartMenu(k);
        EXPECT_FALSE(screen->activeSelf());
        EXPECT_EQ(cs->g_gamelevel, 0);
        EXPECT_EQ(cs->playerdata.batchtank[0], 2);
    }
}

TEST_F(StageScreen, TheStarMarksFollowTheChosenDifficulty) {
    Map(4).clearstar = {0, 1, 3};
    Map(3).clear = true;
    cs->stages().GameStartMenu(4);
    struct Case {
        int diflevel;
        const char* marks;
    };
    // For the stars {0, 1, 3} the marks go from none to one to three. The second 0 shows that
    // marks lit earlier are put out again, and 7, which has no entry among the three results,
    // shows none.
    for (Case c : {Case{0, ""}, Case{1, "1"}, Case{2, "123"}, Case{0, ""}, Case{7, ""}}) {
        SCOPED_TRACE(c.diflevel);
        cs->diflevel = c.diflevel;
        cs->stages().StartClearCheck();
        EXPECT_EQ(Marks(), c.marks);
    }
}

TEST_F(StageScreen, TheAvailableMarksLightTheEmptySlotsWhileAnOwnedTankWaits) {
    struct Case {
        std::array<int, 5> deployed;
        const char* lit;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0}, "2345"},  // tank 2 waits
        {{1, 0, 2, 0, 0}, ""},      // every owned tank is out; tank 3 is not owned
        {{1, 3, 2, 0, 0}, ""},      // tank 3 is not owned: it leaves its slot and lights nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit);
        cs->playerdata.batchtank = c.deployed;
        cs->stages().BatchTankRef();
        cs->stages().RenewBatch();
        EXPECT_EQ(Available(), c.lit);
    }
    // These two checks read what the last case left behind: slot 2 held tank 3 and is now empty in
    // both the record and the picture.
    EXPECT_EQ(cs->playerdata.batchtank[1], 0);
    EXPECT_EQ(Sprite(Slot(2) + " / 탱크이미지"), "clear");
}

TEST_F(StageScreen, TheSlotPicturesShowEachTankAtItsGrade) {
    cs->playerdata.batchtank = {1, 0, 2, 0, 0};
    cs->stages().BatchTankRef();
    EXPECT_EQ(Sprite(Slot(1) + " / 탱크이미지"), "tank1-1");
    EXPECT_EQ(Sprite(Slot(3) + " / 탱크이미지"), "tank2-2");
    EXPECT_EQ(Sprite(Slot(5) + " / 탱크이미지"), "clear");
}

// --- rows of the name table -------------------------------------------------------------------

TEST_F(StageScreen, StageButtonKOpensStageIndexKMinusOne) {
    // Clearing index 2 opens button 4 (index 3), and clearing index 68 opens button 70 (index 69).
    // Buttons 5, 11 and 71 follow stages that are not cleared, and button 0 would mean index -1.
    Map(2).clear = true;
    Map(68).clear = true;
    struct Case {
        const char* name;
        bool opens;
        int stage;
    };
    const Case cases[] = {
        {"MBT게임시작4", true, 3},   {"MBT게임시작5", false, 0}, {"MBT게임시작70", true, 69},
        {"MBT게임시작71", false, 0}, {"MBT게임시작11", false, 0}, {"MBT게임시작0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that opens leaves the screen active and the level set, so both are reset here or
        // the next refused tap would look like a success.
        screen->setActive(false);
        cs->g_gamelevel = 0;
        Tap(c.name);
        EXPECT_EQ(screen->activeSelf(), c.opens);
        EXPECT_EQ(cs->g_gamelevel, c.stage);
    }
}

TEST_F(StageScreen, TheDifficultyTabsSetTheLevelMarksAndTabs) {
    Map(0).clearstar = {1, 0, 2};
    cs->stages().GameStartMenu(0);
    struct Case {
        const char* tab;
        int diflevel;
        const char* marks;
    };
    // Hard comes first and easy last, so each tap has to change the level. The stars {1, 0, 2}
    // give marks "12", none and "1" in that order.
    for (Case c : {Case{"BT난이도상", 2, "12"}, Case{"BT난이도중", 1, ""}, Case{"BT난이도하", 0, "1"}}) {
        SCOPED_TRACE(c.tab);
        Tap(c.tab);
        EXPECT_EQ(cs->diflevel, c.diflevel);
        EXPECT_EQ(Marks(), c.marks);
        // Checks all three tabs after each tap, so the one chosen before must have gone back to
        // its off sprite.
        for (const char* d : {"BT난이도하", "BT난이도중", "BT난이도상"})
            EXPECT_EQ(Sprite(kScreen + " / 설명 / " + d),
                      std::string(d) == c.tab ? game::DifficultyTabs().onSprite : game::DifficultyTabs().offSprite)
                << d;
    }
}

TEST(StartCheck, ABattleNeedsATankKindInSomeSlot) {
    struct Case {
        std::array<int, 5> deployed;
        bool starts;
    };
    // One positive entry is enough, whichever slot holds it, as the 7 in slot 5 shows. Zero is an
    // empty slot, and -1 does not count as a tank either.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, false},
        {{1, 0, 0, 0, 0}, true},
        {{0, 0, 0, 0, 7}, true},
        {{-1, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // A fresh controller without a scene is enough here, since the answer depends on the
        // deployment record alone.
        StageCore cs;
        cs.playerdata.batchtank = c.deployed;
        EXPECT_EQ(cs.stages().CheckStartSelectTank(), c.starts);
    }
}

}  // namespace
