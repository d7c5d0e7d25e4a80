/*
 * Runs the information displays of the menu against small object trees: the currency bar, the info
 * panels, the tab rows, the gate transition and the debug log. Each case builds just the objects
 * it needs under one root, calls the panel code with that root and reads back texts, sprites,
 * animator states or active flags. Objects left out on purpose show that a missing part is logged
 * while the rest of the work goes on. The gate cases run a routine on a host component and step
 * scaled time up to the moment the lists switch. The last cases read scene text and check the
 * bindings it produces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/player_data.h"
#include "engine/scene_file.h"
#include "panel_fixture.h"
#include "ui/info_panels.h"
#include "ui/particles_displayer.h"

using game::InfoPanels;
using game::MonsterInfo;
using paneltest::Make;
using paneltest::MakeImage;
using paneltest::MakeText;
using paneltest::SpriteOf;
using paneltest::TextOf;

namespace {

// A root "전체오브젝트" to hang the objects of one test on.
struct Panels : ::testing::Test {
    paneltest::Frames f;
    InfoPanels state;
    eng::Object* all = nullptr;
    void SetUp() override { all = f.scene.createRoot("전체오브젝트"); }
};

// --- information bar -------------------------------------------------------------------------

using InfoBar = Panels;

TEST_F(InfoBar, ShowsGoldCoresAndStarsAfterEveryCurrencyChange) {
    MakeText(all, game::kGoldTextPath);
    MakeText(all, game::kCoreTextPath);
    MakeText(all, game::kStarTextPath);
    game::PlayerData pd;
    int stars = 17;
    // Addmoney and Addcash call this after changing the balance. The star count is captured by
    // reference, so its new value of 20 appears with the next currency change and not when it is
    // assigned.
    pd.infowindowre = [&] { InfoPanels::InfoWindowRe(all, pd.Getmoney(), pd.Getcash(), stars); };
    pd.Addmoney(1500);
    EXPECT_EQ(TextOf(all, game::kGoldTextPath), "1500");
    EXPECT_EQ(TextOf(all, game::kCoreTextPath), "0");
    EXPECT_EQ(TextOf(all, game::kStarTextPath), "17");
    stars = 20;
    pd.Addcash(250);
    // The balance may go below zero and is shown as it is: 1500 - 2000 = -500.
    pd.Addmoney(-2000);
    EXPECT_EQ(TextOf(all, game::kGoldTextPath), "-500");
    EXPECT_EQ(TextOf(all, game::kCoreTextPath), "250");
    EXPECT_EQ(TextOf(all, game::kStarTextPath), "20");
}

TEST_F(InfoBar, AMissingTextIsLoggedAndTheOthersAreStillSet) {
    // The core text is left out. It is written between the other two values in the call, so the
    // star text also shows that the fill goes on past the gap.
    MakeText(all, game::kGoldTextPath);
    MakeText(all, game::kStarTextPath);
    InfoPanels::InfoWindowRe(all, 10, 20, 30);
    EXPECT_EQ(TextOf(all, game::kGoldTextPath), "10");
    EXPECT_EQ(TextOf(all, game::kStarTextPath), "30");
    EXPECT_TRUE(f.log.contains(game::kCoreTextPath));
    InfoPanels::InfoWindowRe(nullptr, 1, 2, 3);  // no root at all: logged, no crash
}

// --- tank and monster info panels -------------------------------------------------------------

using InfoPanel = Panels;

TEST_F(InfoPanel, AnOpenPanelReplaysItsOpenStateAndClosingMirrorsIt) {
    struct Case {
        const char* current;
        bool open;
        const char* now;
    };
    // Opening leads to the opening state 여는중 unless the panel is already fully open (열림), which
    // stays and replays. Closing mirrors this: it leads to 닫는중 unless the panel is already closed
    // (닫힘).
    const Case cases[] = {
        {"닫힘", true, "여는중"},  {"닫는중", true, "여는중"}, {"여는중", true, "여는중"},
        {"열림", true, "열림"},    {"열림", false, "닫는중"},  {"여는중", false, "닫는중"},
        {"닫는중", false, "닫는중"}, {"닫힘", false, "닫힘"},
    };
    eng::Animator* tank = paneltest::AddPanelAnimator(Make(all, game::kTankInfoPath));
    eng::Animator* monster = paneltest::AddPanelAnimator(Make(all, game::kMonsterInfoPath));
    // The range callback is left empty, so opening the panel must also work for an enemy that
    // supplies none.
    const MonsterInfo enemy{"10/10", "0", "3", "일반", 1, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + (c.open ? " open" : " close"));
        tank->Play(c.current);
        monster->Play(c.current);
        f.run(0.1);  // part way into the state, so a replay shows as a restart
        if (c.open) {
            InfoPanels::OpenTankInfo(all);
            InfoPanels::OpenMonsterInfo(all, &enemy);
        } else {
            InfoPanels::CloseTankInfo(all);
            InfoPanels::CloseMonsterInfo(all);
        }
        for (eng::Animator* a : {tank, monster}) {
            EXPECT_TRUE(a->isState(c.now));
            EXPECT_EQ(a->normalizedTime(), 0) << "played from its start";
        }
    }
}

TEST_F(InfoPanel, MonsterPanelShowsTheEnemyAndTheAttackOnlyWhereItMeansSomething) {
    struct Case {
        MonsterInfo enemy;
        bool attackShown;
        const char* attack;
    };
    // An ordinary monster shows its own attack, 7. The damage tower shows 1 although its attack is
    // 2, and the main and stun towers write 0 and hide the row, whatever attack they carry.
    const Case cases[] = {
        {{"35/40", "10", "7", "일반", 1, {}}, true, "7"},
        {{"900/900", "25", "2", "데미지타워", 100, {}}, true, "1"},
        {{"5000/5000", "50", "0", "메인타워", 100, {}}, false, "0"},
        {{"800/800", "15", "4", "스턴타워", 100, {}}, false, "0"},
    };
    paneltest::AddPanelAnimator(Make(all, game::kMonsterInfoPath));
    eng::Object* window = Make(all, std::string(game::kMonsterInfoPath) + " / 윈도우");
    MakeText(window, "체력 / 체력text");
    MakeText(window, "방어력 / 방어력text");
    MakeText(window, "공격력 / 공격력text");
    eng::Object* attack = window->find("공격력");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy.name);
        attack->setActive(!c.attackShown);  // the other way round, so the panel has to switch it
        int ranges = 0;
        // The table is const, so a copy takes the callback that counts the calls.
        MonsterInfo enemy = c.enemy;
        enemy.OpenRange = [&ranges] { ++ranges; };
        InfoPanels::OpenMonsterInfo(all, &enemy);
        EXPECT_EQ(ranges, 1) << "the enemy's range circle is shown";
        EXPECT_EQ(TextOf(window, "체력 / 체력text"), c.enemy.hp);
        EXPECT_EQ(TextOf(window, "방어력 / 방어력text"), c.enemy.def);
        EXPECT_EQ(TextOf(window, "공격력 / 공격력text"), c.attack);
        EXPECT_EQ(attack->activeSelf(), c.attackShown);
    }

    // Without a target the panel opens and is left as it was.
    InfoPanels::OpenMonsterInfo(all, nullptr);
    // The null target leaves the texts of the last case in place, here the stun tower's.
    EXPECT_EQ(TextOf(window, "체력 / 체력text"), "800/800");
    EXPECT_TRUE(f.log.contains("without a target"));
}

TEST_F(InfoPanel, PanelsWithoutAnAnimatorOrObjectAreLoggedAndSkipped) {
    // The tank panel exists but has no animator, and the monster panel does not exist at all. The
    // two gaps are logged differently: one by the missing animator, the other by the path.
    Make(all, game::kTankInfoPath);
    InfoPanels::OpenTankInfo(all);
    EXPECT_TRUE(f.log.contains("has no animator"));
    InfoPanels::CloseMonsterInfo(all);
    EXPECT_TRUE(f.log.contains(game::kMonsterInfoPath));
    const MonsterInfo enemy{"1/1", "0", "0", "일반", 1, {}};
    InfoPanels::OpenMonsterInfo(all, &enemy);  // no panel, no window: nothing to fill
}

// --- tabs -------------------------------------------------------------------------------------

struct Tabs : Panels {
    // Each button one level below its row's parent: the rows find them anywhere below it.
    void SetUp() override {
        Panels::SetUp();
        // The sentinel is neither the on sprite nor the off sprite of a row, so a button that
        // still has it was not written by TabRenew.
        for (const game::TabRow* row : {&game::EquipmentTabs(), &game::DifficultyTabs(), &game::StoreTabs()})
            for (const char* b : row->buttons) MakeImage(all, std::string(row->parent) + " / 탭 / " + b)->sprite = "untouched";
    }
    // The name of the row's button with the on sprite, "" for none, "untouched" when the row
    // still shows what it had.
    std::string onButton(const game::TabRow& row) {
        eng::Object* parent = all->find(row.parent);
        std::string on;
        int untouched = 0;
        // Several lit buttons are joined with a plus sign, as in A+B, so a row with two selections
        // fails the comparison instead of passing as its first one.
        for (const char* b : row.buttons) {
            const std::string s = parent->findDescendant(b)->get<eng::Image>()->sprite;
            if (s == "untouched") ++untouched;
            else if (s == row.onSprite) on = on.empty() ? b : on + "+" + b;
            else EXPECT_EQ(s, row.offSprite) << b;
        }
        // A row counts as untouched only when every button still has the sentinel; a mixture of
        // written and unwritten buttons fails in the check below.
        if (untouched == static_cast<int>(row.buttons.size())) return "untouched";
        EXPECT_EQ(untouched, 0) << "a row changes as a whole";
        return on;
    }
};

TEST_F(Tabs, EachRowMarksItsSelectedButtonAndLeavesItselfAloneForOtherValues) {
    struct Case {
        int partbt, diflevel, shopbt;
        const char *parts, *difficulty, *store;
    };
    // Equipment tabs count from 1, with 0 for none, while difficulty and store tabs count from 0.
    // The order of the rows matters: the sprites carry over from case to case, so the last two
    // rows expect what the fourth one left behind.
    const Case cases[] = {
        {0, 1, 2, "untouched", "BT난이도중", "BT코어상점"},  // no equipment tab chosen yet
        {1, 0, 0, "BT주무기", "BT난이도하", "BT장비상점"},  // store tab 0 is the equipment store
        {6, 2, 3, "BT지원공격", "BT난이도상", "BT추천상점"},  // 3 is the recommended one
        {4, 1, 1, "BT장비조합", "BT난이도중", "BT골드상점"},
        {7, 3, 4, "BT장비조합", "BT난이도중", "BT골드상점"},  // out of range: the rows keep the last
        {-1, -1, -1, "BT장비조합", "BT난이도중", "BT골드상점"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.partbt << " " << c.diflevel << " " << c.shopbt);
        state.partbt = c.partbt;
        state.shopbt = c.shopbt;
        state.TabRenew(all, c.diflevel);
        EXPECT_EQ(onButton(game::EquipmentTabs()), c.parts);
        EXPECT_EQ(onButton(game::DifficultyTabs()), c.difficulty);
        EXPECT_EQ(onButton(game::StoreTabs()), c.store);
    }
}

TEST_F(Tabs, TheSpritesAreTheShippedOnes) {
    state.partbt = 2;
    state.TabRenew(all, 0);
    // The paths are spelled out rather than taken from the tab rows, so a changed sprite constant
    // fails here while the other tab cases would follow it.
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 장비관리 / 탭 / BT특수무기"), "Imagekr/UI/partsmanagement/Btn_PartsOn");
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 장비관리 / 탭 / BT주무기"), "Imagekr/UI/partsmanagement/Btn_PartsOff");
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 게임시작 / 설명 / 탭 / BT난이도하"), "Imagekr/UI/gamestart/Btn_levelOn");
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 상점 / 탭 / BT추천상점"), "Imagekr/UI/shop/Btn_shopOff");
}

TEST_F(Tabs, AMissingButtonIsLoggedAndTheRestOfItsRowIsSet) {
    all->find("메뉴모음 / 상점 / 탭 / BT골드상점")->destroy();
    f.step();
    state.shopbt = 2;
    // Difficulty 9 is out of range and leaves its own row alone, so the checks can stay with the
    // store row.
    state.TabRenew(all, 9);
    EXPECT_TRUE(f.log.contains("BT골드상점"));
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 상점 / 탭 / BT코어상점"), game::StoreTabs().onSprite);
    EXPECT_EQ(SpriteOf(all, "메뉴모음 / 상점 / 탭 / BT장비상점"), game::StoreTabs().offSprite);
}

// --- gate transition --------------------------------------------------------------------------

// Records when its object is shown and hidden, into a log shared by the test.
struct Watch : eng::Component<Watch> {
    static constexpr const char* kType = "TestActivityWatch";
    // Shared ownership keeps the list alive for the watchers: the fixture's own pointer goes
    // before the scene in the base class does, and a hide during that teardown would still have
    // somewhere to write.
    std::shared_ptr<std::vector<std::string>> seen;
    void OnShow() override {
        // The list is attached after add() returns, so a show that comes before that finds none.
        if (seen) seen->push_back("+" + object().name());
    }
    void OnHide() override {
        if (seen) seen->push_back("-" + object().name());
    }
};

struct Gate : Panels {
    eng::Animator* gate = nullptr;
    paneltest::Host* host = nullptr;
    std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();
    void SetUp() override {
        Panels::SetUp();
        // The covering state lasts 2.2 seconds and then falls back to the open one. The switch is
        // expected near its middle, at about 1.1 seconds.
        gate = paneltest::AddAnimator(Make(all, game::kGatePath), R"(default="열림")",
                                      R"(<state name="열림"/><state name="closeopen" length="2.2" next="열림"/>)");
        host = f.scene.createRoot("GameSystem")->add<paneltest::Host>();
        f.step();
    }
    eng::Object* watched(const std::string& name, bool active) {
        eng::Object* o = f.scene.createRoot(name);
        o->add<Watch>()->seen = seen;
        o->setActive(active);
        // Lets the starting state settle for a frame. Shows and hides from this set-up may already
        // be in the list, so a case that compares the list clears it first.
        f.step();
        return o;
    }
};

TEST_F(Gate, SwitchesItsListsWhenItHasCoveredTheScreenInScaledTime) {
    struct Case {
        float scale;
        double before, after;  // real seconds
    };
    // The real times bracket 1.1 scaled seconds: at half speed 1.1 / 0.5 = 2.2 lies between 2.15
    // and 2.25, and at double speed 1.1 / 2 = 0.55 lies between 0.5 and 0.6.
    const Case cases[] = {{1, 1.05, 1.15}, {0.5, 2.15, 2.25}, {2, 0.5, 0.6}};
    eng::Object* menu = watched("메뉴모음", true);
    eng::Object* field = watched("게임화면", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        menu->setActive(true);
        field->setActive(false);
        // Puts the gate back in its resting state, so that finding it in closeopen after the start
        // is the routine's doing.
        gate->Play("열림");
        eng::Time::setTimeScale(c.scale);
        host->StartRoutine(InfoPanels::OpenDlay(all, {field}, {menu}));
        EXPECT_TRUE(gate->isState("closeopen")) << "the gate starts closing at once";
        EXPECT_EQ(gate->normalizedTime(), 0) << "from its start, so it covers the screen when the lists switch";
        f.run(c.before);
        EXPECT_TRUE(menu->activeSelf());
        EXPECT_FALSE(field->activeSelf());
        f.run(c.after - c.before);
        EXPECT_FALSE(menu->activeSelf());
        EXPECT_TRUE(field->activeSelf());
        EXPECT_TRUE(host->routines().empty());
    }
}

TEST_F(Gate, StandsStillAtTimeScaleZero) {
    eng::Object* menu = watched("메뉴모음", true);
    eng::Time::setTimeScale(0);
    host->StartRoutine(InfoPanels::OpenDlay(all, {}, {menu}));
    f.run(5);
    EXPECT_TRUE(menu->activeSelf());
    eng::Time::setTimeScale(1);
    // The five real seconds at scale zero counted for nothing, so the full wait is still due.
    f.run(1.15);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(Gate, OpensItsListInOrderThenClosesTheOtherInOrder) {
    eng::Object* a = watched("A", false);
    eng::Object* b = watched("B", false);
    eng::Object* c = watched("C", true);
    seen->clear();
    // B is in both lists: opened, then closed again.
    host->StartRoutine(InfoPanels::OpenDlay(all, {a, nullptr, b}, {b, c}));
    f.run(1.15);
    // The null entry is passed over without stopping the list, and B's two entries show that all
    // opening comes before any closing.
    EXPECT_EQ(*seen, (std::vector<std::string>{"+A", "+B", "-B", "-C"}));
}

TEST_F(Gate, OverlappingGatesEachSwitchAfterTheirOwnTime) {
    eng::Object* first = watched("first", false);
    eng::Object* second = watched("second", false);
    host->StartRoutine(InfoPanels::OpenDlay(all, {first}, {}));
    f.run(0.5);
    const float halfway = gate->normalizedTime();
    host->StartRoutine(InfoPanels::OpenDlay(all, {second}, {}));
    EXPECT_LT(gate->normalizedTime(), halfway) << "the second gate starts over";
    // The first routine has now waited 0.5 + 0.65 = 1.15 seconds and has switched; the second has
    // waited 0.65. Restarting the shared animation does not restart the first one's wait.
    f.run(0.65);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    f.run(0.5);
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(Gate, AHiddenHostEndsItAndAMissingGateStillSwitches) {
    eng::Object* menu = watched("메뉴모음", true);
    host->StartRoutine(InfoPanels::OpenDlay(all, {}, {menu}));
    f.run(0.5);
    // Hiding the host drops the routine for good: it is gone from the list, and showing the host
    // again below starts from a fresh call.
    host->object().setActive(false);
    f.run(2);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(host->routines().empty());

    host->object().setActive(true);
    // Removes the gate along with its ancestor, so the fixture's gate pointer must not be used
    // from here on.
    all->find("최상위")->destroy();
    f.step();
    host->StartRoutine(InfoPanels::OpenDlay(all, {}, {menu}));
    EXPECT_TRUE(f.log.contains(game::kGatePath));
    f.run(1.15);
    EXPECT_FALSE(menu->activeSelf()) << "the switch is what the callers need, with or without the picture";
}

// --- debug log --------------------------------------------------------------------------------

using DebugLog = Panels;

TEST_F(DebugLog, KeepsTheLastFiveLinesInOrderEachAfterALineBreak) {
    struct Case {
        int lines;
        const char* shown;
    };
    // There are five slots, blank at first, and each is written after a line break. One line
    // therefore gives four bare breaks before its own, and a sixth line pushes out the first.
    const Case cases[] = {
        {1, "\n\n\n\n\n1번"},
        {5, "\n1번\n2번\n3번\n4번\n5번"},
        {6, "\n2번\n3번\n4번\n5번\n6번"},
        {7, "\n3번\n4번\n5번\n6번\n7번"},
    };
    eng::Text* text = MakeText(all, game::kDebugLogPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // A new object per case starts with blank slots; the text widget is shared and simply
        // overwritten.
        InfoPanels log;
        for (int i = 1; i <= c.lines; ++i) log.PrintDebug(all, std::to_string(i) + "번");
        EXPECT_EQ(text->text, c.shown);
    }
}

TEST_F(DebugLog, LinesAreKeptWhenTheTextIsMissing) {
    state.PrintDebug(all, "a");
    state.PrintDebug(nullptr, "b");
    EXPECT_TRUE(f.log.contains(game::kDebugLogPath));
    // Three blank slots and the break before a make four breaks. Both lines were stored although
    // neither call had a text to show them in, so the next call with a text shows all three.
    EXPECT_EQ(state.DebugLogText(), "\n\n\n\na\nb");
    MakeText(all, game::kDebugLogPath);
    state.PrintDebug(all, "c");
    EXPECT_EQ(TextOf(all, game::kDebugLogPath), "\n\n\na\nb\nc");
}

// --- scene bindings ---------------------------------------------------------------------------

struct BackgroundHost : eng::Component<BackgroundHost>, InfoPanels {
    static constexpr const char* kType = "TestBackgroundHost";
    // Forwards the scene fields to the shared loader, so the background list is bound here without
    // the real menu component.
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override { LoadInfoPanelFields(host(), f, ctx); }
};

TEST(InfoBackgrounds, AreBoundFromTheSceneFileAndAllHidden) {
    // The type must be registered before the text is read, since the reader finds a component by
    // its element name.
    eng::ComponentRegistry::add<BackgroundHost>();
    eng::SceneData data;
    eng::LoadReport report;
    ASSERT_TRUE(eng::readSceneText(R"(<scene name="t">
  <object name="GameSystem"><TestBackgroundHost background="배경 / 1; 배경 / 2;배경 / 3"/></object>
  <object name="배경"><object name="1"/><object name="2"/><object name="3"/><object name="4"/></object>
</scene>)", "t.xml", data, report)) << report.text();
    ASSERT_TRUE(report.ok()) << report.text();
    // This pointer and the one below borrow from data, which owns the tree that was read.
    auto* s = data.roots.at(0)->get<BackgroundHost>();
    eng::Object* bg = data.roots.at(1).get();
    EXPECT_EQ(s->background[0], bg->findChild("1"));
    EXPECT_EQ(s->background[2], bg->findChild("3"));
    // Slots beyond the listed paths stay null, and BackgroundDisable has to pass over them.
    EXPECT_EQ(s->background[3], nullptr);
    s->BackgroundDisable();
    for (const char* n : {"1", "2", "3"}) EXPECT_FALSE(bg->findChild(n)->activeSelf()) << n;
    // The fourth object is a sibling that the list does not name, so hiding the backgrounds leaves
    // it on.
    EXPECT_TRUE(bg->findChild("4")->activeSelf());

    eng::SceneData seven;
    eng::LoadReport tooMany;
    eng::readSceneText(R"(<scene name="t">
  <object name="GameSystem"><TestBackgroundHost background="a;b;c;d;e;f;g"/></object>
</scene>)", "t.xml", seven, tooMany);
    EXPECT_FALSE(tooMany.ok()) << "a seventh background is reported";
}

TEST(InfoParticlesDisplayer, MovesItsRectangleToAWorldPointAndBack) {
    eng::ComponentRegistry::add<game::ParticlesDisplayer>();
    eng::registerUIComponents();
    eng::SceneData data;
    eng::LoadReport report;
    ASSERT_TRUE(eng::readSceneText(R"(<scene name="t">
  <object name="이펙트"><ParticlesDisplayer imageTransform="./파티클" getanchoredpos="12 -30"/>
    <object name="파티클"><RectTransform apos="5 5"/></object>
  </object>
</scene>)", "t.xml", data, report)) << report.text();
    ASSERT_TRUE(report.ok()) << report.text();
    eng::Object* root = data.roots.at(0).get();
    auto* p = root->get<game::ParticlesDisplayer>();
    auto* rect = root->find("파티클")->get<eng::RectTransform>();
    ASSERT_EQ(p->imageTransform, rect);
    EXPECT_EQ(p->getanchoredpos, eng::Vec2(12, -30));
    // Moves the parent off the origin so that world and local positions differ: world x 300 is
    // local x 200 under a parent at 100.
    root->setLocalPosition({100, 0, 0});
    p->MoveToPosition({300, 40, 0});
    EXPECT_EQ(rect->object().position(), eng::Vec3(300, 40, 0));
    p->ResetPosition();
    // The reset goes to the component's stored 12, -30 and not to the 5, 5 that the rectangle had
    // in the scene text.
    EXPECT_EQ(rect->anchoredPosition, eng::Vec2(12, -30));

    // A copy keeps moving its own rectangle.
    std::unique_ptr<eng::Object> copy = root->cloneTree();
    // The reference must be redirected to the copy's own child; kept as it was, moving the copy
    // would shift the original's rectangle.
    EXPECT_EQ(copy->get<game::ParticlesDisplayer>()->imageTransform, copy->find("파티클")->get<eng::RectTransform>());
}

}  // namespace
