// The store, tank-management and skill screens of the shipped scene, driven by taps: what a
// confirmation repeats, what an advert grants, what an expansion frees, what the upgrade and
// skill buttons refuse, and which of them ask for a save.
#include <gtest/gtest.h>

#include <string>

#include "core/inventory.h"
#include "engine/ui.h"
#include "platform/services.h"
#include "progression/store.h"
#include "support/shipped_game.h"
#include "ui/popups.h"

namespace {

// Each prefix ends with the separator, so a child name can be appended directly.
const std::string kPopup = "전체오브젝트 / 최상위 / 팝업창 / 종류 / ";
const std::string kStore = "전체오브젝트 / 메뉴모음 / 상점 / ";
const std::string kSkills = "전체오브젝트 / 메뉴모음 / 장비관리 / 스킬 / ";

// Boots the whole game on fake platform services. Tests tap objects by their scene path, then
// compare the records reached through cs with the texts and active flags on screen.
class Screens : public ::testing::Test {
protected:
    gamesupport::ShippedGame g{"screens"};
    game::CoreSystem* cs = nullptr;

    void SetUp() override {
        // The fakes have to be in place before the boot, so that the game starts on them. TearDown
        // removes them again for the next test.
        platform::Services::install(platform::Services::fakes());
        // If the boot fails, this ends SetUp and the test body is not run, so cs is not used while
        // null.
        ASSERT_TRUE(g.boot()) << g.error;
        cs = g.cs;
        // A finished tutorial, so no hint lies over the screens and saves are written.
        cs->playerdata.tutorial = 9999;
        g.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
        // Expected totals in the tests below start from these amounts unless a test sets its own.
        cs->playerdata.Setmoney(100000);
        cs->playerdata.Setcash(10000);
    }
    void TearDown() override { platform::Services::reset(); }

    void Run(const std::string& commands) { ASSERT_TRUE(g.run(commands)) << g.error; }
    // The wait lets the game run on after the tap, so checks read the state that follows it.
    void Tap(const std::string& path) { Run("tap " + path + "\nwait 0.3\n"); }
    // The downcast is valid only because SetUp installed the fakes.
    platform::FakeAdverts& Ads() { return static_cast<platform::FakeAdverts&>(*platform::Services::get().adverts); }
    std::string Text(const std::string& path) { return g.find(path)->get<eng::Text>()->text; }
};

TEST_F(Screens, AConfirmationBuysOnceAndAClosedPopupConfirmsNothing) {
    Tap("전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT상점메뉴");
    Tap(kStore + "탭 / BT골드상점");
    Tap(kStore + "골드상점 / SBT골드5만");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(cs->playerdata.Getcash(), 9900);
    // The pending product is cleared by the purchase itself, so a second confirmation has no name
    // left to buy.
    EXPECT_EQ(cs->productname, "");
    // The confirmation shown again (as a popup left over would be) buys nothing more.
    cs->OpenPopup("구매확인");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(cs->playerdata.Getcash(), 9900);

    Tap(kStore + "골드상점 / SBT골드30만");
    Tap(kPopup + "구매확인 / PBT팝업닫기");
    // Closing the popup must clear the pending product too; otherwise the confirmation reopened
    // below would buy the 300000 gold.
    EXPECT_EQ(cs->productname, "");
    cs->OpenPopup("구매확인");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(cs->playerdata.Getcash(), 9900) << "the closed purchase stays unbought";
    // The starting 100000 plus the single pack of 50000.
    EXPECT_EQ(cs->playerdata.Getmoney(), 150000);
}

TEST_F(Screens, RefusalsNameWhatIsMissingAndPayNothing) {
    Tap("전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT상점메뉴");
    Tap(kStore + "탭 / BT장비상점");
    // Below the 200 that this box costs, so the refusal comes from the price while the inventory
    // still has room.
    cs->playerdata.Setcash(150);
    Tap(kStore + "장비상점 / SBT특수다이아1");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(Text("전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자"), "코어가 부족합니다.");
    EXPECT_EQ(cs->playerdata.Getcash(), 150);
    Tap(kPopup + "구매확인 / PBT팝업닫기");
    // A full inventory refuses the box before its price is taken.
    const int capacity = game::InventoryCapacity(cs->g_invenadd);
    // Cells are numbered from 1, so the loop includes capacity itself; stopping one earlier would
    // leave a free cell and let the box through.
    for (int i = 1; i <= capacity; ++i) cs->inventory[static_cast<size_t>(i)].itemnum = 1201;
    Tap(kStore + "장비상점 / SBT특수골드");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(Text("전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자"), "인벤토리에 빈공간이 부족합니다.");
    EXPECT_EQ(cs->playerdata.Getmoney(), 100000);
    Tap(kPopup + "구매확인 / PBT팝업닫기");
    // An expansion frees twenty cells at once.
    cs->playerdata.Setcash(150);
    Tap(kStore + "탭 / BT코어상점");
    Tap(kStore + "코어상점 / SBT슬롯확장");
    Tap(kPopup + "구매확인 / SBT구매확인");
    EXPECT_EQ(cs->g_invenadd, 1);
    // All former cells still hold an item, so the twenty free ones are exactly those added by the
    // expansion.
    EXPECT_EQ(cs->GetImptyInvCount(game::InventoryCapacity(cs->g_invenadd)), 20);
    EXPECT_EQ(cs->playerdata.Getcash(), 50);
}

TEST_F(Screens, TheAdvertBoxPaysForAWatchedAdvertOrAtOnceWithoutOne) {
    struct Case {
        const char* what;
        bool ready;
        platform::AdResult result;
        int cores;
        float wait;
    };
    // The reward is paid for a finished advert, or at once when none is ready. The last row keeps
    // the result at Failed and still expects 100 cores, so readiness has to be decided before any
    // result counts.
    const Case cases[] = {
        {"finished", true, platform::AdResult::Finished, 100, 3600},
        {"skipped", true, platform::AdResult::Skipped, 0, 0},
        {"failed", true, platform::AdResult::Failed, 0, 0},
        {"no advert ready", false, platform::AdResult::Failed, 100, 3600},
    };
    Tap("전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT상점메뉴");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A paying case leaves the timer running, which would block the box in the next case.
        cs->playerdata.freeboxtime = 0;
        cs->playerdata.Setcash(0);
        Ads().ready = c.ready;
        Ads().result = c.result;
        Tap(kStore + "추천상점 / 상점슬롯 / 상점슬라이드 / SBT광고상자");
        EXPECT_TRUE(g.active(kPopup + "광고보기"));
        Tap(kPopup + "광고보기 / SBT구매확인");
        // A few frames pass so that the advert's outcome reaches the game and the cover is taken
        // down before the checks.
        Run("frames 3\n");
        EXPECT_EQ(cs->playerdata.Getcash(), c.cores);
        // The timer keeps running through those frames, hence the tolerance of 1.
        EXPECT_NEAR(cs->playerdata.freeboxtime, c.wait, 1) << "counted down since";
        EXPECT_FALSE(g.active("전체오브젝트 / 최상위 / 팝업창 / 예비커버"));
        if (c.cores) {
            EXPECT_TRUE(g.active(kPopup + "보상확인"));
        }
        // The reward popup is closed by hand, or it would still be open when the next case begins.
        cs->popups().payconfobj->setActive(false);
    }
    // While the box waits, the button says so and opens nothing.
    cs->playerdata.freeboxtime = 50;
    Tap(kStore + "추천상점 / 상점슬롯 / 상점슬라이드 / SBT광고상자");
    EXPECT_FALSE(g.active(kPopup + "광고보기"));
    EXPECT_EQ(Text("전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자"), "아직 보상을 받을 수 없습니다.");
}

TEST_F(Screens, OnlyAnOwnedTankIsRaisedAndPlaceholdersAreNeverOffered) {
    cs->playerdata.tank[2].level = 0;
    cs->playerdata.selecteqplon = 7;  // not owned
    const int saves = cs->savecount;
    cs->SelectPlonUpgrade();
    EXPECT_EQ(cs->playerdata.tank[7].level, 0);
    EXPECT_EQ(cs->playerdata.Getcash(), 10000);
    // The refused raise changes neither level nor cash, but the call still asks for one save,
    // unlike a refused skill step.
    EXPECT_EQ(cs->savecount, saves + 1);
    // A placeholder kind opens no purchase popup, neither in deployment nor in management.
    cs->g_selectbatchnum = 2;
    // Slot 2 was chosen above and is stored at index 1, the entry checked below for staying empty.
    cs->SetBatchTank(12);
    cs->EqSlotChange(15);
    EXPECT_FALSE(g.active("전체오브젝트 / 최상위 / 팝업창"));
    EXPECT_EQ(cs->playerdata.batchtank[1], 0);

    Tap("전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT탱크관리");
    Tap("전체오브젝트 / 메뉴모음 / 탱크관리 / 탱크선택 / 탱크슬롯 / 탱크슬라이드 / MBT탱크선택2");
    Tap("전체오브젝트 / 메뉴모음 / 탱크관리 / 장착준비창 / MBT탱크강화확인");
    // The popup's levels are the screen's: shown level 1 goes to 2.
    EXPECT_EQ(Text(kPopup + "탱크강화확인 / 강화표 / 레벨강화전"), "1");
    EXPECT_EQ(Text(kPopup + "탱크강화확인 / 강화표 / 레벨강화후"), "2");
    EXPECT_EQ(Text("전체오브젝트 / 메뉴모음 / 탱크관리 / 장착준비창 / 장착내부창 / 탱크정보 / 탱크정보입력 / 레벨 / 레벨"), "1");
    Tap(kPopup + "탱크강화확인 / MBT탱크강화");
    EXPECT_EQ(cs->playerdata.tank[2].level, 1);
    // The step from stored level 0 costs 10, taken from 10000.
    EXPECT_EQ(cs->playerdata.Getcash(), 9990);
    // At the top the button says so instead of opening the popup.
    cs->playerdata.tank[2].level = 10;
    Tap("전체오브젝트 / 메뉴모음 / 탱크관리 / 장착준비창 / MBT탱크강화확인");
    EXPECT_FALSE(g.active(kPopup + "탱크강화확인"));
    EXPECT_EQ(Text("전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자"), "강화최대치");
}

TEST_F(Screens, SkillChangesAreSavedAndTheWindowShowsCostsAndTheTop) {
    // A map counts with its best value, not with the sum of its three: 3 + 3 + 1 gives 7 stars
    // here.
    cs->mapdata[0].clearstar = {3, 0, 0};
    cs->mapdata[1].clearstar = {0, 3, 0};
    cs->mapdata[2].clearstar = {1, 0, 0};  // 7 stars
    const int saves = cs->savecount;
    cs->LevelUpPlayerSkill(1, 4);  // 3 stars
    EXPECT_EQ(cs->playerdata.skilllevel[0][3], 1);
    EXPECT_EQ(cs->savecount, saves + 1);
    // Three of the 7 stars are spent, so 4 are free and the 6 for level 2 are not covered.
    cs->LevelUpPlayerSkill(1, 4);  // 6 more: refused
    EXPECT_EQ(cs->playerdata.skilllevel[0][3], 1);
    EXPECT_EQ(cs->savecount, saves + 1) << "a refused step changes nothing to save";
    // Writing levels directly bypasses the star check. Spent is now 3 for 1-4, 1 for 2-3 and 6 for
    // 1-1, so 7 - 10 shows as -3 once the window is redrawn.
    cs->playerdata.skilllevel[1][2] = 1;
    cs->playerdata.skilllevel[0][0] = 3;
    cs->SkillWindowRe();
    EXPECT_EQ(Text(kSkills + "스킬바 / 스킬포인트"), "-3") << "as committed by hand above the stars";
    // At level 2, skill 1-1 has cost 1 + 2 = 3, which brings the total spent to 7 and the free
    // stars to 0. Its next step still shows a cost of 3, but the button gets the off picture.
    cs->playerdata.skilllevel[0][0] = 2;
    cs->SkillWindowRe();
    EXPECT_EQ(Text(kSkills + "스킬바 / 스킬포인트"), "0");
    EXPECT_EQ(Text(kSkills + "스킬1 / 스킬1-1 / 스킬+ / 필요량"), "3");
    EXPECT_EQ(g.find(kSkills + "스킬1 / 스킬1-1 / 스킬+")->get<eng::Image>()->sprite, "Imagekr/UI/partsmanagement/Btn_skillOff");
    EXPECT_EQ(Text(kSkills + "스킬2 / 스킬2-3 / 상세설명"), "EMP 스킬의 범위가 증가합니다.");
    cs->playerdata.skilllevel[0][0] = 3;
    // This map adds 3 stars, not 9, because only its best value counts; the total becomes 10.
    cs->mapdata[3].clearstar = {3, 3, 3};
    cs->SkillWindowRe();
    // At level 3 there is no next step, so the cost text turns into M and the star beside it is
    // hidden.
    EXPECT_EQ(Text(kSkills + "스킬1 / 스킬1-1 / 스킬+ / 필요량"), "M");
    EXPECT_FALSE(g.find(kSkills + "스킬1 / 스킬1-1 / 스킬+ / Skill_needstar")->activeSelf());
    cs->ResetPlayerSkill();
    // The two saves are the one accepted step and this reset; redrawing the window asks for none.
    EXPECT_EQ(cs->savecount, saves + 2);
    // With nothing spent any more, all 10 stars are free again.
    EXPECT_EQ(Text(kSkills + "스킬바 / 스킬포인트"), "10");
}

}  // namespace
