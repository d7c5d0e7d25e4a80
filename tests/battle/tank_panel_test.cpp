// The slot panel in a battle: opening and closing it, the upgrade and the repair, their price
// labels, the equipment icons and the equipment switches of an upgraded tank.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "app/menu_manager.h"
#include "battle/battle_director.h"
#include "battle_fixture.h"
#include "ui/panel_fixture.h"

namespace {

using battletest::kLower;
using battletest::kModel;

// 끄기 and 켜기 are passing states of 0.2 s that run on into 끔 and 켬, so a test sees them right after
// a press and the resting states only once time has moved on.
constexpr const char* kBarStates = R"(<state name="끔"/><state name="끄기" length="0.2" next="끔"/>
    <state name="켜기" length="0.2" next="켬"/><state name="켬"/>)";
// Here 엽니다 is the 0.2 s opening movement and 열기 the open resting state, while 닫기 is a movement
// again that ends in 대기. A check for 열기 straight after the press would therefore fail.
constexpr const char* kButtonStates = R"(<state name="대기"/><state name="엽니다" length="0.2" next="열기"/>
    <state name="열기"/><state name="닫기" length="0.2" next="대기"/>)";

// Adds to the battle scene the objects and animators the panel code looks up by path. Slots count
// from 1: playingtank is indexed with slot - 1, but ingamelevel and Tank() take the slot number
// itself.
class TankPanel : public battletest::BattleScene {
protected:
    // The base set-up has to come first, because the lines after it hang new children on the tanks
    // and slot buttons it leaves behind.
    void SetUp() override {
        BattleScene::SetUp();
        cs->rounddata.mapnum = 1;
        paneltest::AddPanelAnimator(MakePath(all, "게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보"));
        for (int s = 1; s <= 5; ++s) {
            const std::string n = std::to_string(s);
            eng::Object* t = cs->playingtank[static_cast<size_t>(s - 1)];
            eng::Object* bar = t->findChild("상태바");
            paneltest::AddAnimator(bar, R"(default="끔")", kBarStates);
            MakePath(bar, "클릭")->setActive(false);
            MakePath(bar, "레벨업확인 / 가격")->add<eng::Text>();
            MakePath(bar, "레벨업확인 / 클릭")->setActive(false);
            MakePath(bar, "탱크수리 / 가격")->add<eng::Text>();
            // The level marks start hidden, so a mark found active later was switched on by an
            // upgrade.
            for (int l = 1; l <= 5; ++l) t->findChild("레벨표시")->createChild("레벨" + std::to_string(l))->setActive(false);
            eng::Object* slot = all->find(kLower + n);
            paneltest::AddAnimator(slot, R"(default="대기")", kButtonStates);
            MakePath(slot, "레벨")->add<eng::Text>();
            // Both views of the panel, this one for the summon and 탱크정보 for the equipment, start
            // hidden. Opening a slot has to show the one that fits its level.
            MakePath(slot, "탱크정보가림 / 탱크소환")->setActive(false);
            for (int k = 1; k <= 4; ++k) {
                eng::Object* icon = MakePath(slot, "탱크정보가림 / 탱크정보 / 장비" + std::to_string(k));
                icon->add<eng::Image>();
                MakePath(icon, "아이콘")->add<eng::Image>();
                MakePath(icon, "빈칸");
                // Unlike its neighbours this overlay is left active. Locked() thus reports true
                // for each icon until an upgrade press renews the overlays, which
                // LockedOverlaysFollowTheLevelOfTheOpenPanel relies on.
                MakePath(icon, "비활성");
            }
            MakePath(slot, "탱크정보가림 / 탱크정보")->setActive(false);
        }
        // The maximum HP the derived stats give back after an upgrade.
        for (int k : {1, 2}) cs->playerdata.tank[static_cast<size_t>(k)].plonfullhp = 40;
        // Slot 1 on the field at level 1, slot 2 waiting for its summon.
        cs->ingamelevel[1] = 1;
        // Index 1 is slot 2. Its level is left alone and stays 0, which makes its panel open with
        // the summon view.
        cs->playingtank[1]->setActive(false);
        f.step();
    }

    // Reads the price text under the given group of the tank's status bar, 레벨업확인 for the upgrade
    // or 탱크수리 for the repair. The path must exist, as nothing here checks for null.
    std::string Label(int slot, const char* group) const {
        eng::Object* o = cs->playingtank[static_cast<size_t>(slot - 1)]->find(std::string("상태바 / ") + group + " / 가격");
        return o->get<eng::Text>()->text;
    }
    eng::Object* Slot(int s) const { return all->find(kLower + std::to_string(s)); }
    bool BarIs(int s, const char* state) const {
        return cs->playingtank[static_cast<size_t>(s - 1)]->findChild("상태바")->get<eng::Animator>()->isState(state);
    }
    bool ButtonIs(int s, const char* state) const { return Slot(s)->get<eng::Animator>()->isState(state); }
    // True while the overlay over equipment icon k (1 to 4) is switched on, meaning that icon is
    // still locked.
    bool Locked(int s, int k) const {
        return Slot(s)->find("탱크정보가림 / 탱크정보 / 장비" + std::to_string(k) + " / 비활성")->activeSelf();
    }
    bool UpgradeShown(int s) const {
        return cs->playingtank[static_cast<size_t>(s - 1)]->find("상태바 / 레벨업확인")->activeSelf();
    }
    // The sprite name on the turret, which stands for the look of the tank at its level.
    std::string TurretPicture(int s) const {
        return cs->playingtank[static_cast<size_t>(s - 1)]->find(std::string(kModel) + " / 포탑")->get<eng::Image>()->sprite;
    }
};

// --- price labels --------------------------------------------------------------------------

TEST_F(TankPanel, PriceLabelsTakeTheDiscountAndTheMissingHp) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The upgrade price is the cost entry at the current level less the discount: level 2 gives
    // 300 * 0.75 = 225. The repair price drops the fraction of the missing HP first: 120 - 37.6 =
    // 82.4 becomes 82, and 82 * pay 2 * level 3 / 2 = 246. Multiplying before truncating would
    // give 247.
    struct Case {
        const char* what;
        int level;
        float assist5;
        int pay;
        int lasthp;
        float hp;
        const char* upgrade;
        const char* repair;
    } cases[] = {
        {"a quarter off the level-2 price", 2, 0.25f, 0, 40, 40, "225", "0"},
        {"no discount", 2, 0, 0, 40, 40, "300", "0"},
        {"missing HP truncated before the level", 3, 0, 2, 120, 37.6f, "400", "246"},
        {"top level: no next price", 5, 0, 1, 40, 40, "0", "0"},
        {"level 0 repairs for nothing", 0, 0, 5, 40, 10, "100", "0"},
        {"a discount above the whole price", 1, 1.5f, 0, 40, 40, "0", "0"},
        {"a broken discount", 1, kNaN, 0, 40, 40, "200", "0"},
        {"a broken HP", 2, 0, 3, 40, kNaN, "300", "0"},
        {"HP above a lowered maximum", 2, 0, 3, 40, 55, "300", "0"},
    };
    for (const Case& c : cases) {
        // The same tank serves each case, so the fields that enter the prices are all written anew
        // and nothing carries over from the case before.
        game::PlonData& t = Tank(1);
        // Indexed by the level the tank has now: entry 0 is the price at level 0, entry 4 the one
        // from level 4 to 5. At level 5 no entry is left, and the label must say 0.
        t.cost = {100, 200, 300, 400, 500};
        t.assist5 = c.assist5;
        t.pay = c.pay;
        t.plonlasthp = c.lasthp;
        t.plonhp = c.hp;
        cs->ingamelevel[1] = c.level;
        cs->battle().RefTankUpText();
        EXPECT_EQ(Label(1, "레벨업확인"), c.upgrade) << c.what;
        EXPECT_EQ(Label(1, "탱크수리"), c.repair) << c.what;
        EXPECT_EQ(Slot(1)->findChild("레벨")->get<eng::Text>()->text, std::to_string(c.level)) << c.what;
    }
}

TEST_F(TankPanel, HpGaugeOfATankWithoutMaximumIsEmpty) {
    eng::Image* gauge = cs->playingtank[0]->findChild("상태바")->createChild("게이지")->add<eng::Image>();
    cs->lifestank[0] = gauge;
    // With a maximum of 0 the fill would be 0 / 0, which is NaN in floating point. NaN compares
    // unequal to 0, so the check below would catch it.
    Tank(1).plonlasthp = 0;
    Tank(1).plonhp = 0;
    cs->battle().LifeAndBolt();
    EXPECT_EQ(gauge->fillAmount, 0);
}

// --- upgrade -------------------------------------------------------------------------------

TEST_F(TankPanel, UpgradeClimbsToFivePayingTheDiscountedPriceAndChangesTheLook) {
    // A quarter off, from the skill the derived stats read again after each upgrade.
    Tank(1).assist5 = 0.25f;
    // The field set above covers the first price only. The later steps expect the same quarter off
    // from the recomputed stats, and this skill level supplies it.
    cs->playerdata.skilllevel[1][3] = 5;
    cs->g_bolt = 10000;
    // Each step starts from the level the one before reached, beginning at level 1. The four
    // payments add up to 1050, well within the bolts given. The turret picture changes on reaching
    // levels 3 and 5 and stays the same at 2 and 4.
    struct Step {
        int level;
        int paid;
        const char* turret;
    } steps[] = {{2, 150, "turret0"}, {3, 225, "turret1"}, {4, 300, "turret1"}, {5, 375, "turret2"}};
    for (const Step& s : steps) {
        const int before = cs->g_bolt;
        cs->battle().IngameTankUpgrade(1);
        EXPECT_EQ(cs->ingamelevel[1], s.level);
        EXPECT_EQ(before - cs->g_bolt, s.paid) << "to level " << s.level;
        EXPECT_EQ(TurretPicture(1), s.turret) << "level " << s.level;
        EXPECT_TRUE(cs->playingtank[0]->find("레벨표시 / 레벨" + std::to_string(s.level))->activeSelf());
        // The upgrade button goes away on reaching level 5, the same press that pays for the last
        // level.
        EXPECT_EQ(UpgradeShown(1), s.level < 5);
    }
    const int bolts = cs->g_bolt;
    cs->battle().IngameTankUpgrade(1);
    EXPECT_EQ(cs->ingamelevel[1], 5) << "five is the top";
    EXPECT_EQ(cs->g_bolt, bolts);
}

TEST_F(TankPanel, UpgradeWithTooFewBoltsChangesNothingButStillMovesTheTutorialOn) {
    cs->playerdata.tutorial = 7;
    eng::Object* mark = cs->playingtank[0]->find("상태바 / 레벨업확인 / 클릭");
    mark->setActive(true);
    // One bolt short of the 200 that the step from level 1 to 2 costs.
    cs->g_bolt = 199;
    cs->battle().IngameTankUpgrade(1);
    EXPECT_EQ(cs->ingamelevel[1], 1);
    EXPECT_EQ(cs->g_bolt, 199);
    EXPECT_EQ(cs->playerdata.tutorial, 8);
    EXPECT_FALSE(mark->activeSelf());
}

// A destroyed tank (0 HP and level back to 0, still shown for a moment) and one that never came
// onto the field get neither an upgrade nor a repair: either would bring it back on the cheap.
TEST_F(TankPanel, UpgradeAndRepairRefuseATankThatIsNotOnTheField) {
    // Covers both ways of being off the field: no HP while the object is still shown, and a hidden
    // object with full HP. The level alone can't decide it, since two of the cases have a level
    // above 0.
    struct Case {
        const char* what;
        int slot;
        int level;
        float hp;
        bool shown;
    } cases[] = {
        {"destroyed, not yet hidden", 1, 0, 0, true},
        {"destroyed at level 2", 1, 2, 0, true},
        {"waiting for its summon", 2, 0, 40, false},
        {"level kept but hidden", 2, 1, 40, false},
    };
    for (const Case& c : cases) {
        eng::Object* t = cs->playingtank[static_cast<size_t>(c.slot - 1)];
        t->setActive(c.shown);
        cs->ingamelevel[static_cast<size_t>(c.slot)] = c.level;
        Tank(c.slot).plonhp = c.hp;
        Tank(c.slot).pay = 1;
        // Enough for the upgrade at these levels, so an unchanged balance means a refusal and not
        // a lack of bolts.
        cs->g_bolt = 1000;
        cs->battle().IngameTankUpgrade(c.slot);
        cs->battle().IngameTankRepair(c.slot);
        EXPECT_EQ(cs->g_bolt, 1000) << c.what;
        EXPECT_EQ(cs->ingamelevel[static_cast<size_t>(c.slot)], c.level) << c.what;
        EXPECT_EQ(Tank(c.slot).plonhp, c.hp) << c.what;
        EXPECT_EQ(t->activeSelf(), c.shown) << c.what;
    }
}

// Slot 3 has its scene object, which SetUp fills like the others, but no tank is placed in it. The
// calls must therefore notice the missing tank and not rely on a missing object.
TEST_F(TankPanel, AnEmptySlotIsIgnored) {
    cs->g_bolt = 1000;
    cs->battle().IngameTankUpgrade(3);
    cs->battle().IngameTankRepair(3);
    cs->battle().IngameTankShow(3);
    EXPECT_EQ(cs->g_bolt, 1000);
    EXPECT_EQ(cs->ingamelevel[3], 0);
    // 0 means that no panel is open.
    EXPECT_EQ(cs->selectintank, 0);
}

// --- repair --------------------------------------------------------------------------------

TEST_F(TankPanel, RepairFillsHpForItsPrice) {
    game::PlonData& t = Tank(1);
    cs->ingamelevel[1] = 3;
    t.pay = 2;
    t.plonlasthp = 120;
    t.plonhp = 37.6f;
    // The price is 246: 82 whole HP missing, times pay 2, times level 3, halved. 245 is refused
    // outright, with no partial repair, and 300 leaves 54.
    cs->g_bolt = 245;
    cs->battle().IngameTankRepair(1);
    EXPECT_FLOAT_EQ(t.plonhp, 37.6f) << "one bolt short";
    EXPECT_EQ(cs->g_bolt, 245);
    cs->g_bolt = 300;
    cs->battle().IngameTankRepair(1);
    EXPECT_EQ(t.plonhp, 120);
    EXPECT_EQ(cs->g_bolt, 54);
    EXPECT_TRUE(UpgradeShown(1));
    EXPECT_EQ(Label(1, "탱크수리"), "0");
    cs->battle().IngameTankRepair(1);
    EXPECT_EQ(cs->g_bolt, 54) << "full HP: nothing to pay";
}

// --- the panel -----------------------------------------------------------------------------

TEST_F(TankPanel, PressingSlotButtonsSwitchesAndClosesThePanel) {
    eng::Animator* info = all->find("게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보")->get<eng::Animator>();
    cs->battle().IngameTankShow(1);
    EXPECT_EQ(cs->selectintank, 1);
    // No frame has run since the press, so bar and button are still in their passing states.
    EXPECT_TRUE(BarIs(1, "켜기"));
    EXPECT_TRUE(ButtonIs(1, "엽니다"));
    EXPECT_TRUE(info->isState("여는중"));
    EXPECT_TRUE(cs->playingtank[0]->find("상태바 / 탱크수리")->activeSelf()) << "repair comes with the panel";
    EXPECT_TRUE(Slot(1)->find("탱크정보가림 / 탱크정보")->activeSelf()) << "level 1: the equipment view";
    EXPECT_FALSE(Slot(1)->find("탱크정보가림 / 탱크소환")->activeSelf());
    f.seconds(0.5);
    // The second press has to start from a panel that is fully open, otherwise the closing checks
    // after it would mean little.
    ASSERT_TRUE(BarIs(1, "켬"));
    ASSERT_TRUE(ButtonIs(1, "열기"));

    // A press on another slot does two things at once: it closes the open panel and opens its own.
    cs->battle().IngameTankShow(2);
    EXPECT_EQ(cs->selectintank, 2);
    EXPECT_TRUE(BarIs(1, "끄기"));
    EXPECT_TRUE(ButtonIs(1, "닫기"));
    EXPECT_TRUE(ButtonIs(2, "엽니다"));
    EXPECT_TRUE(Slot(2)->find("탱크정보가림 / 탱크소환")->activeSelf()) << "level 0: the summon view";
    EXPECT_FALSE(Slot(2)->find("탱크정보가림 / 탱크정보")->activeSelf());
    f.seconds(0.5);

    EXPECT_FALSE(Slot(1)->find("탱크정보가림 / 탱크정보")->activeSelf()) << "closed with its button";
    EXPECT_FALSE(cs->playingtank[0]->find("상태바 / 탱크수리")->activeSelf());

    // Pressing the slot whose panel is open closes it and leaves none selected.
    cs->battle().IngameTankShow(2);
    EXPECT_EQ(cs->selectintank, 0);
    EXPECT_TRUE(ButtonIs(2, "닫기"));
    // Slot 1 finished closing during the wait, and this press must not stir it again.
    EXPECT_TRUE(ButtonIs(1, "대기"));
    EXPECT_TRUE(info->isState("닫는중"));
    EXPECT_FALSE(Slot(2)->find("탱크정보가림 / 탱크소환")->activeSelf());
}

TEST_F(TankPanel, OpeningHidesTheTutorialHintOfTankOneAndTheUpgradeAtTheTop) {
    eng::Object* hint = cs->playingtank[0]->find("상태바 / 클릭");
    cs->battle().IngameTankShow(1);
    // Switched on only after tank 1's panel is open, so it is the press on slot 2 that has to hide
    // it. The hint hangs on tank 1 whichever slot is opened.
    hint->setActive(true);
    cs->battle().IngameTankShow(2);
    EXPECT_FALSE(hint->activeSelf());
    cs->ingamelevel[1] = 5;
    cs->battle().IngameTankShow(1);
    EXPECT_FALSE(UpgradeShown(1));
}

// Opening a panel keeps the overlays it had; the next upgrade renews those of the open panel.
TEST_F(TankPanel, LockedOverlaysFollowTheLevelOfTheOpenPanel) {
    cs->ingamelevel[1] = 3;
    cs->battle().IngameTankShow(1);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Locked(1, k)) << "as it was before the press, k " << k;
    cs->g_bolt = 0;
    cs->battle().IngameTankUpgrade(2);  // any upgrade press, even an unpaid one for another slot
    // Icon k opens at level k + 1: at level 3 icons 1 and 2 are free and 3 and 4 locked, and level
    // 4 frees the third.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Locked(1, k), k >= 3) << "level 3: k " << k;
    cs->g_bolt = 1000;
    cs->battle().IngameTankUpgrade(1);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Locked(1, k), k >= 4) << "level 4: k " << k;
}

// --- equipment -----------------------------------------------------------------------------

TEST_F(TankPanel, EquipmentSwitchesFollowTheInBattleLevel) {
    // A slot is on from its enable level up to, but not including, its disable level. With 1/3 it
    // is on at levels 1 and 2 and off from 3. A 0 for disable means it never goes off again, while
    // a 0 for enable means it never comes on.
    struct Case {
        int enable, disable, level;
        bool on;
    } cases[] = {
        {1, 0, 1, true}, {2, 0, 1, false}, {2, 0, 2, true}, {5, 0, 5, true},
        {0, 0, 5, false},  // never switched on
        {1, 3, 2, true},  {1, 3, 3, false}, {1, 3, 5, false},
    };
    game::PlonData& t = Tank(1);
    for (const Case& c : cases) {
        t.eqdata[6].ingameenableslot = c.enable;
        t.eqdata[6].disableslot = c.disable;
        // Starts from the opposite of the expected value, so a check that leaves the flag
        // untouched fails in each case.
        t.eqdata[6].ingamesloton = !c.on;
        cs->ingamelevel[1] = c.level;
        cs->battle().IngameEqslotCheck(1);
        EXPECT_EQ(t.eqdata[6].ingamesloton, c.on) << c.enable << "/" << c.disable << " at " << c.level;
    }
}

TEST_F(TankPanel, UpgradeHidesTheWeaponPicturesOfTheTurret) {
    eng::Object* turret = cs->playingtank[0]->find(std::string(kModel) + " / 포탑");
    eng::Object* main1 = MakePath(turret, "주무기 / 1");
    eng::Object* special6 = MakePath(turret, "특수무기 / 6");
    cs->g_bolt = 1000;
    cs->battle().IngameTankUpgrade(1);
    EXPECT_FALSE(main1->activeSelf());
    EXPECT_FALSE(special6->activeSelf());
}

TEST_F(TankPanel, EquipmentIconsShowTheOpenSlotsAndTheirItems) {
    // Stands in for the equipment screen. The panel icons take their pictures from these buttons:
    // the frame from the button's own image, the item from its 장착이미지 child.
    eng::Object* screen = all->createChild("장비화면");
    eng::Object* fitted = screen->createChild("12");
    fitted->add<eng::Image>()->sprite = "frame2";
    MakePath(fitted, "장착이미지")->add<eng::Image>()->sprite = "gun";
    eng::Object* empty = screen->createChild("21");
    empty->add<eng::Image>()->sprite = "frame1";
    MakePath(empty, "장착이미지")->add<eng::Image>()->sprite = "none";
    // A grade-2 tank: slots 12 and 21 open (one holding an item), 22 and 23 not yet.
    game::PlonData& t = Tank(1);
    t.level = 0;
    t.tgrade = 2;
    // A slot counts as open when its enable value does not exceed the grade, so 1 and 2 pass at
    // grade 2 while 3 and 4 do not. The two closed slots can share the empty button because their
    // icons are hidden.
    for (auto [s, enable, item, button] : {std::tuple{12, 1, 4, fitted}, std::tuple{21, 2, game::emptyslot, empty},
                                           std::tuple{22, 3, game::emptyslot, empty},
                                           std::tuple{23, 4, game::emptyslot, empty}}) {
        game::EqSlotData& slot = t.eqdata[static_cast<size_t>(s)];
        slot.enableslot = enable;
        slot.disableslot = 0;
        slot.eqnum = item;
        slot.eqslot = button;
    }
    cs->battle().ResetTankItemInfo();
    const std::string info = kLower + "1 / 탱크정보가림 / 탱크정보 / ";
    // Open slots fill the icons in the order of their numbers: 12 goes to the first, 21 to the
    // second.
    EXPECT_EQ(paneltest::SpriteOf(all, info + "장비1"), "frame2");
    EXPECT_EQ(paneltest::SpriteOf(all, info + "장비1 / 아이콘"), "gun");
    EXPECT_FALSE(all->find(info + "장비1 / 빈칸")->activeSelf());
    EXPECT_EQ(paneltest::SpriteOf(all, info + "장비2"), "frame1");
    EXPECT_TRUE(all->find(info + "장비2 / 빈칸")->activeSelf());
    // An icon without an open slot disappears altogether, whereas an open slot without an item
    // stays visible with its 빈칸 mark.
    EXPECT_FALSE(all->find(info + "장비3")->activeSelf());
    EXPECT_FALSE(all->find(info + "장비4")->activeSelf());
}

// --- the buttons, through the dispatcher ----------------------------------------------------

class TankPanelRows : public TankPanel {
protected:
    game::MenuManager* menu = nullptr;
    void SetUp() override {
        TankPanel::SetUp();
        // The menu manager is added after the base set-up because the scene must already hold the
        // GameSystem root. The scene object owns it, and the pointer is only borrowed.
        menu = f.scene.findRoot("GameSystem")->add<game::MenuManager>();
        f.step();
    }
    // Taps the button with that name, then lets half a second pass so the 0.2 s animations are
    // over before the next tap.
    void tap(const std::string& name) {
        battletest::TapNamed(f.scene, name);
        f.seconds(0.5);
    }
};

// The number at the end of a button's name picks the slot. Upgrade and repair act on tank 1
// although the panel of slot 2 is open, so they follow the name and not the selection.
TEST_F(TankPanelRows, ButtonsReachThePanelTheUpgradeAndTheRepair) {
    tap("업그레이드탱크2");
    EXPECT_EQ(cs->selectintank, 2);
    cs->g_bolt = 200;
    tap("레벨업확인1");
    EXPECT_EQ(cs->ingamelevel[1], 2);
    // Set after the upgrade, as the price depends on the level reached: 10 HP missing * pay 1 *
    // level 2 / 2 = 10, exactly the bolts given below.
    Tank(1).pay = 1;
    Tank(1).plonhp = 30;
    cs->g_bolt = 10;
    tap("탱크수리1");
    EXPECT_EQ(Tank(1).plonhp, Tank(1).plonlasthp);
    EXPECT_EQ(cs->g_bolt, 0);
    tap("플레이캐릭터1");
    EXPECT_EQ(cs->selectintank, 1) << "a short tap on the tank opens its panel";
}

}  // namespace
