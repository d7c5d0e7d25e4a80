/*
 * Checks which popup is showing, what its texts and sprites say, and how the message line sizes
 * and animates itself. The popup tests set records in the fixture, call PopupWindows and read the
 * widget tree back at once. The sources struct points at the fixture's own records, so a change
 * made between two calls is seen by the next. The message tests need the clock as well: PrintMent
 * writes the text immediately but leaves the sizing and the animation to a routine on a host
 * behaviour, which waits a tenth of a second first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/item_data.h"
#include "core/player_data.h"
#include "engine/font.h"
#include "engine/scene_file.h"
#include "panel_fixture.h"
#include "ui/popups.h"

using game::PopupSources;
using paneltest::Make;
using paneltest::MakeImage;
using paneltest::MakeText;
using paneltest::SpriteOf;
using paneltest::TextOf;

namespace {

// Each name must also begin a path in SetUp, since a popup is found as a direct child of "종류".
const std::vector<std::string> kPopups = {"광고보기", "보상확인", "탱크구매확인", "탱크지급확인", "탱크강화확인",
                                          "아이템강화확인", "아이템강화결과", "판매확인", "구매확인", "구매결과"};

// The popup root with every popup and exactly the parts the popups fill, hidden.
struct Popups : ::testing::Test {
    paneltest::Frames f;
    game::Popups state;
    eng::Object* root = nullptr;
    eng::Object* kinds = nullptr;
    game::PlayerData pd;
    // Sized in full at the start, so a test can fill entry 7 or 12 by index.
    std::vector<game::InvenTory> inventory = std::vector<game::InvenTory>(game::kInventoryEntries);
    game::ItemTables items;
    std::vector<std::string> translated;  // what went through the item pack
    PopupSources src;

    void SetUp() override {
        root = f.scene.createRoot("팝업");
        kinds = Make(root, "종류");
        // Made before any popup, so the dividers come first when shown() lists the children in
        // order.
        Make(kinds, "구분선1");
        Make(kinds, "구분선2");
        for (const char* t : {"광고보기 / 골드text", "광고보기 / 코어text", "보상확인 / 코어text",
                              "탱크구매확인 / SBT탱크구매확인 / 구매가격text", "탱크강화확인 / MBT탱크강화 / 구매가격text",
                              "아이템강화확인 / 강화표 / 레벨강화전", "아이템강화확인 / 강화표 / 레벨강화후",
                              "아이템강화확인 / 구매가격text", "판매확인 / 구매가격text", "구매확인 / 구매내역text",
                              "구매확인 / SBT구매확인 / 구매가격text", "구매결과 / 구매내역text"})
            MakeText(kinds, t);
        for (const char* row : {"레벨강화전", "레벨강화후", "공격력강화전", "공격력강화후", "체력강화전", "체력강화후",
                                "슬롯강화전", "슬롯강화후"})
            MakeText(kinds, std::string("탱크강화확인 / 강화표 / ") + row);
        // Make reuses objects that already exist, so "구매내역" lands beneath the text object made
        // above. Each path is listed once because every call adds another image component.
        for (const char* i : {"탱크구매확인 / 구매아이콘", "탱크지급확인 / 구매아이콘", "아이템강화확인 / 아이템",
                              "아이템강화확인 / 아이템 / 아이템이미지", "아이템강화결과 / 아이템",
                              "아이템강화결과 / 아이템 / 아이템이미지", "판매확인 / 아이템", "판매확인 / 아이템 / 아이템이미지",
                              "구매확인 / 구매내역text / 구매내역", "구매확인 / 구매아이콘",
                              "구매확인 / SBT구매확인 / 구매가격text / 필요재화", "구매결과 / 구매아이콘"})
            MakeImage(kinds, i);
        MakeText(kinds, "판매확인 / 아이템 / 정보");
        // Beside "종류" rather than in it, and left active, so a popup call that switched the root's
        // other children would be noticed.
        Make(root, "예비커버");
        // Everything starts hidden, so a popup call has to switch on the root and the dividers as
        // well as the popup itself.
        for (size_t i = 0; i < kinds->childCount(); ++i) kinds->child(i)->setActive(false);
        root->setActive(false);
        state.payconfobj = root;

        // Item numbers index this table directly; the highest one a popup looks up here is 3200.
        items.itemdata.resize(4000);
        // The four grades use indexes 1 to 4: item 5 shows entry 1 and item 3200 shows entry 4.
        items.itemgradeimg = {"frame-none", "frame-C", "frame-B", "frame-A", "frame-S"};
        src.playerdata = &pd;
        src.inventory = &inventory;
        src.items = &items;
        // No record holds this number, so a price text of 7700 can only have come from this
        // callback.
        src.GetTupPrice = [] { return 7700; };
        // The recorded input shows what was looked up, and the "en:" prefix shows that the result,
        // not the original, reached the text.
        src.LanguageIRenew = [this](const std::string& ko) {
            translated.push_back(ko);
            return "en:" + ko;
        };
    }
    eng::Object* popup(const std::string& name) { return kinds->findChild(name); }
    // The popups of "종류" that are showing, dividers included.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        // Reads each child's own switch, so the answer does not depend on whether the root is
        // showing.
        for (size_t i = 0; i < kinds->childCount(); ++i)
            if (kinds->child(i)->activeSelf()) out.push_back(kinds->child(i)->name());
        return out;
    }
};

TEST_F(Popups, EachNameShowsOnlyItselfWithTheDividersAndHidesTheOneBefore) {
    // "구매확인" just before "탱크지급확인": nothing of the purchase may stay on screen.
    std::vector<std::string> order = kPopups;
    order.push_back("탱크지급확인");
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        state.PopupWindows(name, src);
        EXPECT_TRUE(root->activeSelf());
        // Comparing the whole list catches a popup left over from the previous call as well as a
        // missing divider.
        EXPECT_EQ(shown(), (std::vector<std::string>{"구분선1", "구분선2", name})) << "in child order";
        for (const std::string& other : kPopups) {
            if (other == name) continue;
            EXPECT_FALSE(popup(other)->activeInHierarchy()) << other;
        }
    }
    EXPECT_TRUE(root->find("예비커버")->activeSelf()) << "the advert cover is not the popups' to switch";
}

TEST_F(Popups, AMissingPopupOrRootIsLoggedAndChangesNothing) {
    state.PopupWindows("구매확인", src);
    // An unknown name, a child that is a divider and not a popup, and an empty name are all
    // refused, and the popup already open stays.
    for (const std::string bad : {"없는팝업", "구분선1", ""}) {
        SCOPED_TRACE(bad);
        state.PopupWindows(bad, src);
        EXPECT_EQ(shown(), (std::vector<std::string>{"구분선1", "구분선2", "구매확인"}));
        EXPECT_TRUE(f.log.contains("popup \"" + bad + "\" not shown"));
    }

    game::Popups noRoot;
    noRoot.PopupWindows("광고보기", src);
    EXPECT_TRUE(f.log.contains("no popup root"));

    game::Popups rootWithoutKinds;
    rootWithoutKinds.payconfobj = f.scene.createRoot("빈팝업");
    rootWithoutKinds.payconfobj->setActive(false);
    rootWithoutKinds.PopupWindows("광고보기", src);
    // The root stays hidden when there is nothing in it to show.
    EXPECT_FALSE(rootWithoutKinds.payconfobj->activeSelf());
    EXPECT_TRUE(f.log.contains("has no \"종류\""));
}

TEST_F(Popups, AMissingPartIsLoggedAndTheRestIsStillFilled) {
    pd.selecteqplon = 3;
    pd.tank[3].plonfullhp = 100;
    popup("탱크강화확인")->find("강화표 / 체력강화전")->destroy();
    f.step();
    state.PopupWindows("탱크강화확인", src);
    EXPECT_TRUE(popup("탱크강화확인")->activeSelf());
    EXPECT_TRUE(f.log.contains("\"강화표 / 체력강화전\" is missing"));
    EXPECT_EQ(TextOf(popup("탱크강화확인"), "강화표 / 체력강화후"), "100");
    EXPECT_EQ(TextOf(popup("탱크강화확인"), "MBT탱크강화 / 구매가격text"), "7700");

    // Shown without the records it reads: logged, shown, nothing read.
    PopupSources none;
    state.PopupWindows("판매확인", none);
    EXPECT_TRUE(popup("판매확인")->activeSelf());
    EXPECT_TRUE(f.log.contains("popup \"판매확인\": no player record"));
}

TEST_F(Popups, FixedAndRewardTexts) {
    // Only the reward popup follows paycash; the advert popup's 1000 and 100 stay the same with
    // 200 set here.
    src.paycash = 200;
    state.PopupWindows("광고보기", src);
    EXPECT_EQ(TextOf(popup("광고보기"), "골드text"), "1000");
    EXPECT_EQ(TextOf(popup("광고보기"), "코어text"), "100");
    state.PopupWindows("보상확인", src);
    EXPECT_EQ(TextOf(popup("보상확인"), "코어text"), "200");
}

TEST_F(Popups, TankPurchaseAndGrantShowTheSelectedTank) {
    // Only entry 4 is filled, so the icon and price match only if the popup indexes the tanks by
    // this selection.
    pd.selecteqplon = 4;
    pd.tank[4].fullimg = "Imagekr/아군유닛/탱크/지속T#2";
    pd.tank[4].price = 35000;
    state.PopupWindows("탱크구매확인", src);
    EXPECT_EQ(SpriteOf(popup("탱크구매확인"), "구매아이콘"), "Imagekr/아군유닛/탱크/지속T#2");
    // The purchase price comes from the tank's record, not from GetTupPrice, which supplies the
    // upgrade price.
    EXPECT_EQ(TextOf(popup("탱크구매확인"), "SBT탱크구매확인 / 구매가격text"), "35000");
    state.PopupWindows("탱크지급확인", src);
    EXPECT_EQ(SpriteOf(popup("탱크지급확인"), "구매아이콘"), "Imagekr/아군유닛/탱크/지속T#2");
}

TEST_F(Popups, TankUpgradeTableByStoredLevel) {
    // A row holds the figures at the stored level and at the level above it. Damage is 8 × (1 +
    // factor): 8 at level 0, 10 with 0.25 from level 1, 12 with 0.5 from level 4, and 16 with 1.0
    // from level 7. With a base of 100, HP reads 101 from level 3, 102 from level 6 and 103 from
    // level 9.
    struct Case {
        int level;
        const char *dmgBefore, *dmgAfter;
        int hpBefore, hpAfter, slotsBefore, slotsAfter;
    };
    // Base damage 8, base HP 100.
    const Case cases[] = {
        {0, "8", "10", 100, 100, 1, 1},     // no bonus yet; 1.25 × d at level 1
        {2, "10", "10", 100, 101, 2, 2},    // the first HP step comes at level 3
        {3, "10", "12", 101, 101, 2, 2},    // damage factor 0.5 from level 4
        {6, "12", "16", 102, 102, 3, 3},    // factor 1.0 from level 7
        {7, "16", "16", 102, 102, 3, 4},    // the fourth slot at level 8
        {9, "16", "16", 103, 103, 4, 4},
    };
    pd.selecteqplon = 2;
    pd.tank[2].damage = 8;
    pd.tank[2].plonfullhp = 100;
    eng::Object* p = popup("탱크강화확인");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The popup is already open after the first case, so each later call must refill it from
        // the changed record.
        pd.tank[2].level = c.level;
        state.PopupWindows("탱크강화확인", src);
        // The levels read as tank management shows them: stored level + 1.
        EXPECT_EQ(TextOf(p, "강화표 / 레벨강화전"), std::to_string(c.level + 1));
        EXPECT_EQ(TextOf(p, "강화표 / 레벨강화후"), std::to_string(c.level + 2));
        EXPECT_EQ(TextOf(p, "강화표 / 공격력강화전"), c.dmgBefore);
        EXPECT_EQ(TextOf(p, "강화표 / 공격력강화후"), c.dmgAfter);
        EXPECT_EQ(TextOf(p, "강화표 / 체력강화전"), std::to_string(c.hpBefore));
        EXPECT_EQ(TextOf(p, "강화표 / 체력강화후"), std::to_string(c.hpAfter));
        EXPECT_EQ(TextOf(p, "강화표 / 슬롯강화전"), std::to_string(c.slotsBefore));
        EXPECT_EQ(TextOf(p, "강화표 / 슬롯강화후"), std::to_string(c.slotsAfter));
    }
    // Damage in the short float form: 3.3 × 1.25 prints as 4.125, not its float noise.
    pd.tank[2].damage = 3.3f;
    // At level 0 the first figure has no bonus and the second has level 1's quarter: 3.3 + 0.825 =
    // 4.125.
    pd.tank[2].level = 0;
    state.PopupWindows("탱크강화확인", src);
    EXPECT_EQ(TextOf(p, "강화표 / 공격력강화전"), "3.3");
    EXPECT_EQ(TextOf(p, "강화표 / 공격력강화후"), "4.125");
}

TEST_F(Popups, ItemUpgradeShowsGradeFrameIconLevelsAndPrice) {
    // The item level is 4 in every case, so the prices differ by grade alone: 50 times 1, 4, 9 and
    // 16 for C, B, A and S.
    struct Case {
        int itemnum;
        const char* frame;
        int price;
    };
    const Case cases[] = {{5, "frame-C", 50}, {1102, "frame-B", 200}, {2001, "frame-A", 450}, {3200, "frame-S", 800}};
    // The selected inventory entry supplies both the level and the item number; the number then
    // picks the frame by its thousands and the icon from the item table.
    pd.selectinv = 12;
    inventory[12].itemlevel = 4;
    eng::Object* p = popup("아이템강화확인");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemnum);
        inventory[12].itemnum = c.itemnum;
        items.itemdata[c.itemnum].itemimg = "icon-" + std::to_string(c.itemnum);
        state.PopupWindows("아이템강화확인", src);
        EXPECT_EQ(SpriteOf(p, "아이템"), c.frame);
        EXPECT_EQ(SpriteOf(p, "아이템 / 아이템이미지"), "icon-" + std::to_string(c.itemnum));
        // Item levels are shown as stored, without the extra 1 that tank levels get.
        EXPECT_EQ(TextOf(p, "강화표 / 레벨강화전"), "4");
        EXPECT_EQ(TextOf(p, "강화표 / 레벨강화후"), "5");
        EXPECT_EQ(TextOf(p, "구매가격text"), std::to_string(c.price));
    }
}

TEST_F(Popups, SalePriceByGradeAndLevel) {
    // Each thousand of item numbers is a grade with a base price: C 1, B 5, A 10, S 50. The level
    // adds base × level / 10 in whole numbers, so grade C at level 9 adds 9 / 10 = 0 and still
    // sells for 1, while S at level 9 gives 50 + 45 = 95. Numbers below 1 or from 4000 up are
    // worth nothing.
    struct Case {
        int itemnum, itemlevel, price;
    };
    const Case cases[] = {
        {12, 0, 1},      // grade C at level 0
        {1500, 3, 6},    // grade B at level 3: 5 + 15 / 10
        {3500, 9, 95},   // grade S at level 9: 50 + 450 / 10
        {2100, 5, 15},   // grade A: 10 + 50 / 10
        {999, 9, 1},     // 1 + 9 / 10
        {0, 5, 0},       // no item selected
        {4000, 3, 0},    // past the S grade
        {-3, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(game::ItemSalePrice(c.itemnum, c.itemlevel), c.price) << c.itemnum << " at " << c.itemlevel;
}

TEST_F(Popups, SaleShowsTheSelectedItemTranslatedWithItsPrice) {
    // The sale popup takes the item from selectitem and only the level from the inventory entry,
    // whose own item number is not set here.
    pd.selectitem = 1500;
    pd.selectinv = 7;
    inventory[7].itemlevel = 3;
    items.itemdata[1500].itemname = "전기포탑";
    items.itemdata[1500].itemimg = "icon-1500";
    state.PopupWindows("판매확인", src);
    eng::Object* p = popup("판매확인");
    EXPECT_EQ(SpriteOf(p, "아이템"), "frame-B");
    EXPECT_EQ(SpriteOf(p, "아이템 / 아이템이미지"), "icon-1500");
    EXPECT_EQ(TextOf(p, "아이템 / 정보"), "en:전기포탑");
    // One entry means the name is the only text sent for translation, and it is sent once.
    EXPECT_EQ(translated, (std::vector<std::string>{"전기포탑"}));
    EXPECT_EQ(TextOf(p, "구매가격text"), "6");
}

TEST_F(Popups, StorePurchaseShowsGoodsTextsAndCurrencyIcons) {
    struct Case {
        int kind;
        const char* icon;
    };
    // Kind 1 is cores and 2 is gold; the values on either side, 0 and 3, fall back to the common
    // icon.
    const Case kinds[] = {{1, game::kIconCores}, {2, game::kIconGold}, {0, game::kIconOther}, {3, game::kIconOther}};
    src.paytext = "3000";
    src.payrettext = "골드 50000";
    // A bare name: the popup puts the shop image folder in front of it.
    src.payicon = "Gold_50000";
    eng::Object* p = popup("구매확인");
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.kind);
        // The goods and the price choose their icons by the same rule, so one value serves both.
        src.paytype = c.kind;
        src.payrettype = c.kind;
        state.PopupWindows("구매확인", src);
        EXPECT_EQ(TextOf(p, "구매내역text"), "골드 50000");
        EXPECT_EQ(TextOf(p, "SBT구매확인 / 구매가격text"), "3000");
        EXPECT_EQ(SpriteOf(p, "구매아이콘"), "Imagekr/UI/shop/Gold_50000");
        EXPECT_EQ(SpriteOf(p, "구매내역text / 구매내역"), c.icon);
        EXPECT_EQ(SpriteOf(p, "SBT구매확인 / 구매가격text / 필요재화"), c.icon);
    }

    // The result popup reads the same goods text and icon, so the sources stay as the purchase
    // left them.
    state.PopupWindows("구매결과", src);
    EXPECT_EQ(SpriteOf(popup("구매결과"), "구매아이콘"), "Imagekr/UI/shop/Gold_50000");
    EXPECT_EQ(TextOf(popup("구매결과"), "구매내역text"), "골드 50000");

    // A goods icon that is not shipped leaves the image without a sprite.
    src.payicon = "없는상품";
    state.PopupWindows("구매결과", src);
    // The call before put Gold_50000 on this same image, so the old sprite has to be cleared and
    // not merely left alone.
    EXPECT_EQ(SpriteOf(popup("구매결과"), "구매아이콘"), "");
}

// The popup root is bound by the scene file.
struct RootHost : eng::Component<RootHost>, game::Popups {
    static constexpr const char* kType = "TestPopupRootHost";
    // The popup state is a base of this component, so the loader it inherits fills payconfobj on
    // the component itself.
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override { LoadPopupFields(host(), f, ctx); }
};

TEST(PopupRoot, IsBoundFromTheSceneFile) {
    // The reader can build the element only once its type is registered under the kType name.
    eng::ComponentRegistry::add<RootHost>();
    eng::SceneData data;
    eng::LoadReport report;
    // The host names "팝업창" before that object appears in the text, so the reference must resolve
    // to a root that comes later.
    ASSERT_TRUE(eng::readSceneText(R"(<scene name="t">
  <object name="GameSystem"><TestPopupRootHost payconfobj="팝업창"/></object>
  <object name="팝업창" active="false"><object name="종류"/></object>
</scene>)", "t.xml", data, report)) << report.text();
    ASSERT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(data.roots.at(0)->get<RootHost>()->payconfobj, data.roots.at(1).get());
}

// The message line "자동안내" with its window and text, and a behaviour to run its routine.
struct MessageLine : ::testing::Test {
    paneltest::Frames f;
    eng::Object* ment = nullptr;
    eng::Animator* anim = nullptr;
    eng::RectTransform* window = nullptr;
    eng::RectTransform* labelRect = nullptr;
    eng::Text* label = nullptr;
    paneltest::Host* host = nullptr;

    void SetUp() override {
        ment = Make(f.scene.createRoot("최상위"), "자동안내");
        anim = addLineAnimator(ment);
        window = Make(ment, "윈도우")->add<eng::RectTransform>();
        labelRect = Make(ment, "윈도우 / 글자")->add<eng::RectTransform>();
        labelRect->sizeDelta = {10, 10};  // far too narrow: the text must not wrap into it
        label = ment->find("윈도우 / 글자")->add<eng::Text>();
        label->fontSize = 30;
        host = f.scene.createRoot("GameSystem")->add<paneltest::Host>();
        f.step();
    }
    // Shown for two seconds of real time, then back to waiting.
    static eng::Animator* addLineAnimator(eng::Object* o) {
        // The unscaled setting keeps the animator moving at time scale 0, which the paused half of
        // the timing test relies on.
        return paneltest::AddAnimator(o, R"(default="대기" unscaled="true")",
                                      R"(<state name="대기"/><state name="자동안내" length="2" alpha="0 1 1 0" next="대기"/>)");
    }
    static bool haveFont() { return eng::Fonts::get("Sorvel", 16) != nullptr; }
    void expectWindowAroundText() {
        // The window leaves 30 units more than the text in each direction: a text 200 wide gets a
        // window 230 wide.
        EXPECT_EQ(window->sizeDelta, labelRect->sizeDelta + eng::Vec2(30, 30));
        EXPECT_FLOAT_EQ(labelRect->sizeDelta.x, label->preferredWidth());
    }
};

TEST_F(MessageLine, ShowsAtOnceThenSizesAndAnimatesAfterATenthOfRealTimeEvenWhilePaused) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        eng::Time::setTimeScale(scale);
        // The first pass ends with the animation running and the window sized, so both are put
        // back before the second.
        anim->Play("대기");
        window->sizeDelta = {0, 0};
        game::Popups::PrintMent("골드가 부족합니다.", ment, *host);
        EXPECT_EQ(label->text, "골드가 부족합니다.");
        // 0.08 seconds is short of the tenth and 0.12 is past it; until then neither the window
        // nor the animator may change.
        f.run(0.08);
        EXPECT_TRUE(anim->isState("대기"));
        EXPECT_EQ(window->sizeDelta, eng::Vec2(0, 0));
        f.run(0.04);
        EXPECT_TRUE(anim->isState("자동안내"));
        // At most 0.02 of the state's 2 seconds has played, which is 0.01 of its length.
        EXPECT_LT(anim->normalizedTime(), 0.011f) << "from its start";
        expectWindowAroundText();
        EXPECT_TRUE(host->routines().empty());
    }
}

TEST_F(MessageLine, ANewerMessageReplacesTheTextAtOnceAndRestartsTheAnimation) {
    game::Popups::PrintMent("강화최대치", ment, *host);
    // The second message comes at 0.05 seconds, so the two waits end at about 0.10 and 0.15; the
    // checks at 0.11, 0.14 and 0.17 fall around them.
    f.run(0.05);
    game::Popups::PrintMent("인벤토리에 빈공간이 부족합니다.", ment, *host);
    EXPECT_EQ(label->text, "인벤토리에 빈공간이 부족합니다.");
    f.run(0.06);  // the first message's wait is over: it sizes the window to the text now shown
    EXPECT_TRUE(anim->isState("자동안내"));
    expectWindowAroundText();
    const eng::Vec2 sized = window->sizeDelta;
    f.run(0.03);
    // About 0.04 seconds have played here, or 0.02 of the state. After the restart at 0.15 only
    // about 0.01 has played by the next check, so the position goes down although time has moved
    // on.
    const float beforeRestart = anim->normalizedTime();
    f.run(0.03);  // the second message's wait is over too
    EXPECT_TRUE(anim->isState("자동안내"));
    EXPECT_LT(anim->normalizedTime(), beforeRestart);
    // Both routines measure the newer text, so the second sizing changes nothing.
    EXPECT_EQ(window->sizeDelta, sized);
}

TEST_F(MessageLine, TheTextSizesToItsOwnContentNotToItsOldRectangle) {
    // The comparisons below depend on measured glyphs, so they mean nothing without the font.
    if (!haveFont()) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    label->wrap = true;
    label->text = "보관함을 더 늘릴 수 없습니다.";
    // Taken before the call, because the routine replaces the narrow rectangle this height depends
    // on.
    const float wrappedHeight = label->preferredHeight();  // wrapped into the 10-unit rectangle
    game::Popups::PrintMent(label->text, ment, *host);
    f.run(0.12);
    // More than five times the old width of 10, so the rectangle was not kept.
    EXPECT_GT(labelRect->sizeDelta.x, 10 * 5);
    EXPECT_LT(labelRect->sizeDelta.y, wrappedHeight / 2) << "one line, not a column of syllables";
    EXPECT_TRUE(label->wrap) << "the text keeps its own wrap setting";
    expectWindowAroundText();
}

TEST_F(MessageLine, AHostThatIsHiddenOrNotLiveEndsTheRoutineCleanly) {
    game::Popups::PrintMent("아직 보상을 받을 수 없습니다.", ment, *host);
    f.run(0.05);
    // Hidden halfway through the wait, so the routine ends before it ever starts the animation.
    host->object().setActive(false);
    f.run(0.2);
    EXPECT_TRUE(anim->isState("대기"));
    EXPECT_TRUE(host->routines().empty());

    // Not live at the call: the text shows, the routine is refused and said so.
    game::Popups::PrintMent("아직 광고를 볼 수 없습니다.", ment, *host);
    // The text is written before the routine is started, so it changes even when the routine is
    // refused.
    EXPECT_EQ(label->text, "아직 광고를 볼 수 없습니다.");
    EXPECT_TRUE(f.log.contains("routine not started"));
    // Showing the host again brings back neither the routine that ended nor the one that was
    // refused.
    host->object().setActive(true);
    f.run(0.2);
    EXPECT_TRUE(anim->isState("대기"));
}

TEST_F(MessageLine, AMissingLineTextOrAnimatorIsLoggedAndSkipped) {
    game::Popups::PrintMent("2라운드 클리어시 지급", nullptr, *host);
    EXPECT_TRUE(f.log.contains("no message line"));
    // This line has an animator but no text object, so the call stops before starting a routine
    // and the animator keeps waiting.
    eng::Object* bare = f.scene.createRoot("자동안내");
    eng::Animator* bareAnim = addLineAnimator(bare);
    game::Popups::PrintMent("3라운드 클리어시 지급", bare, *host);
    EXPECT_TRUE(f.log.contains("has no text \"윈도우 / 글자\""));
    EXPECT_TRUE(host->routines().empty());
    f.run(0.2);
    EXPECT_TRUE(bareAnim->isState("대기"));

    // Without an animator the window is still sized to its text.
    eng::Object* still = Make(f.scene.createRoot("정지"), "자동안내");
    eng::Text* text = MakeText(still, "윈도우 / 글자");
    // "윈도우" already exists as the parent of the text, so this adds a rectangle to it rather than a
    // second window.
    auto* frame = Make(still, "윈도우")->add<eng::RectTransform>();
    game::Popups::PrintMent("강화최대치", still, *host);
    f.run(0.12);
    EXPECT_TRUE(f.log.contains("has no animator"));
    // The same margin of 30 as with an animator: a missing one skips the animation, not the
    // sizing.
    EXPECT_EQ(frame->sizeDelta.x, text->preferredWidth() + 30);
}

}  // namespace
