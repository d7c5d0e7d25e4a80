// The dispatcher's pass: which branch takes the frame (skill aim, camera drag, release, hold
// and table, drag display), what each gesture does on the field, and the name table's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "app/menu_manager.h"
#include "battle/battle_field.h"
#include "persistence/save_state.h"

using game::ButtonHandler;
using game::CoreSystem;
using game::NameRow;

namespace {

// --- names of a family --------------------------------------------------------------------------

TEST(FamilyNumber, OnlyTheLiteralFollowedByAPlainNumberInRange) {
    // The flag says whether the name belongs to the family and n is the number it must yield. For
    // rejected names n is a filler that the loop does not compare.
    struct Case { const char* tapped; bool match; int n; };
    const Case cases[] = {
        {"인벤토리0", true, 0},    {"인벤토리898", true, 898}, {"인벤토리899", false, 0},
        {"인벤토리", false, 0},    {"인벤토리01", false, 0},   {"인벤토리-1", false, 0},
        {"인벤토리+1", false, 0},  {"인벤토리1x", false, 0},   {"인벤토리 1", false, 0},
        {"인벤토리99999999999", false, 0}, {"인벤토", false, 0}, {"X인벤토리1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        // The start value -7 is no case's answer, so a match that forgot to write its number would
        // fail the next check.
        int n = -7;
        // Both ends of the range count: 898 is accepted and 899 refused. A number has one
        // spelling, so 01 fails although 1 lies in the range, and a sign, a space or trailing
        // letters fail too.
        EXPECT_EQ(game::FamilyNumber(c.tapped, "인벤토리", 0, 898, n), c.match);
        if (c.match) {
            EXPECT_EQ(n, c.n);
        }
    }
}

// --- the frame of the pass ----------------------------------------------------------------------

// The main scene's field as the pass sees it: five battle tanks (cloned from the first at
// start-up), their markers and drag line, the floor, the camera and the two anchors.
struct Pass : ::testing::Test {
    gametest::GameFrame f;
    // A scratch folder for the saves of this fixture, removed again in TearDown.
    std::string user = gametest::scratchDir("pass");
    CoreSystem* cs = nullptr;
    gametest::ProbeMenu* menu = nullptr;
    eng::Object* all = nullptr;
    eng::Object* player = nullptr;
    eng::Object* markers = nullptr;
    eng::Object* line = nullptr;
    eng::Object* camera = nullptr;
    ButtonHandler* floor = nullptr;
    // A zeroed event is enough for the handlers here, because the pointer position comes from the
    // injected input and not from this object.
    eng::PointerEvent ev{};

    // The order matters: the tree and tank 1 must stand before the first step clones the other
    // tanks, and tank(2) to tank(5) give null until then. Anything a clone should carry, such as
    // its handler and radar, is therefore put on tank 1 beforehand.
    void SetUp() override {
        eng::Input::reset();
        all = f.buildMainTree();
        all->createChild("게임컨트롤러")->createChild("skillwindow");
        eng::Object* field = f.scene.find("게임화면 / 드래그 / 인게임드래그");
        player = field->createChild("플레이어");
        eng::Object* tank = player->createChild("플레이캐릭터1");
        tank->add<ButtonHandler>();
        tank->createChild("상태바")->createChild("레이더")->add<eng::SpriteRenderer>();
        markers = player->createChild("플레이어이동지점");
        line = markers->createChild("이동라인");
        line->add<eng::SpriteRenderer>();
        line->createChild("포커스");
        // Markers start hidden, so one seen active later was switched on by the drag display.
        for (int n = 1; n <= 5; ++n) markers->createChild("이동지점" + std::to_string(n))->setActive(false);
        floor = field->createChild("바닥")->add<ButtonHandler>();
        camera = f.scene.createRoot("mcameras")->createChild("Main Camera");
        camera->setLocalPosition({0, 0, -10});

        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<CoreSystem>();
        menu = sys->add<gametest::ProbeMenu>();
        // The probe's single row listens for the name A, and a match is recorded in hits as "u:A".
        menu->rows = {{'u', "A"}};
        f.scene.createRoot("A")->add<ButtonHandler>();
        // Set before the first step, so that start-up already works with the scratch folder.
        cs->saved().savehooks.userDir = user;
        f.step();  // start-up: the tanks are cloned
        // The bound of 300 steps turns a start-up that never reaches the title into a failed
        // assertion with its error text instead of an endless loop.
        for (int i = 0; i < 300 && cs->g_gameload != 2; ++i) f.step();  // on to the title
        ASSERT_EQ(cs->g_gameload, 2) << cs->startuperror;
        // With this map the camera may move 200 units to either side and 100 up or down, the
        // limits the drag test runs into.
        cs->mapsize = {2000, 1100};
        frame();
    }
    // The input state is static and outlives the fixture, so it is cleared on both sides of a
    // test, lest a press left held reach the next one.
    void TearDown() override {
        eng::Input::reset();
        std::filesystem::remove_all(user);
    }

    // One frame with the pointer road: the injected events set the polled pointer state.
    void frame() {
        // One frame is a sixtieth of a second, and hold times in the tests are counted in these
        // steps: twelve frames make 0.2 s.
        f.clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        eng::stepScene(f.scene);
    }
    eng::Object* tank(int n) { return player->findChild("플레이캐릭터" + std::to_string(n)); }
    // The root must exist, as the result of the search is used without a check.
    ButtonHandler* bridge(const std::string& root) { return f.scene.findRoot(root)->get<ButtonHandler>(); }
    eng::Object* marker(int n) { return markers->findChild("이동지점" + std::to_string(n)); }
    eng::Object* radar(int n) { return tank(n)->find("상태바 / 레이더"); }
};

// The release and the tap arrive in the same frame. The release branch takes that frame, so the
// tap has to survive it and reach the name table one frame later, where it is matched once.
TEST_F(Pass, ATapIsDispatchedInTheFrameAfterItsRelease) {
    eng::Input::injectPress({100, 100});
    frame();
    eng::Input::injectRelease({100, 100});
    bridge("A")->OnTap(ev);  // the bridge hears the tap as the release is dispatched
    frame();
    EXPECT_TRUE(menu->hits.empty()) << "the release frame belongs to the release branch";
    frame();
    EXPECT_EQ(menu->hits, (std::vector<std::string>{"u:A"}));
}

TEST(CameraClamp, KeepsTheViewOnTheMap) {
    struct Case { eng::Vec3 pos; eng::Vec2 map; eng::Vec3 want; };
    // The limit on each axis is half of what the map exceeds the 1600 x 900 view by: (2000 - 1600)
    // / 2 = 200 and (1100 - 900) / 2 = 100. So 250 becomes 200 and -130 becomes -100, while z
    // passes through unchanged.
    const Case cases[] = {
        {{300, -250, -10}, {1600, 900}, {0, 0, -10}},      // a map the size of the view pins the camera
        {{150, 80, 0}, {2000, 1100}, {150, 80, 0}},        // inside: left alone
        {{250, -130, 5}, {2000, 1100}, {200, -100, 5}},    // past both edges
        {{-200, 100, 0}, {2000, 1100}, {-200, 100, 0}},    // on the edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << " on " << c.map.x << "x" << c.map.y);
        EXPECT_EQ(game::ClampCamera(c.pos, c.map), c.want);
    }
}

TEST_F(Pass, HoldingTheFloorDragsTheCameraWithTheFingerAndANewDragStartsWithoutAJump) {
    f.seconds(0.2);  // well after any earlier drag
    eng::Input::injectPress({100, 100});
    floor->OnPress(ev);
    frame();
    // The first held frame only notes where the finger is; the camera moves from the next one on.
    EXPECT_EQ(camera->localPosition(), eng::Vec3(0, 0, -10));
    eng::Input::injectMove({130, 90});
    frame();
    eng::Input::injectMove({140, 90});
    frame();
    // The camera moves against the finger: 30 and then 10 units to the right give -40 in x, and 10
    // units down give +10 in y.
    EXPECT_EQ(camera->localPosition(), eng::Vec3(-40, 10, -10)) << "the view follows the finger";
    EXPECT_TRUE(menu->hits.empty() && menu->passes == 0) << "no table while the floor is dragged";
    eng::Input::injectRelease({140, 90});
    frame();
    // The pause lets the finished drag run out. Without it the next press, 360 units further
    // right, could be taken as a continuation and make the view jump.
    f.seconds(0.2);

    eng::Input::injectPress({500, 300});
    floor->OnPress(ev);
    frame();
    EXPECT_EQ(camera->localPosition(), eng::Vec3(-40, 10, -10)) << "after a pause the drag starts afresh";
    // The finger goes 700 units left, which would take the camera from -40 to 660. The clamp holds
    // it at 200, and y keeps its 10.
    eng::Input::injectMove({-200, 300});
    frame();
    EXPECT_EQ(camera->localPosition(), eng::Vec3(200, 10, -10)) << "held at the map's edge";
}

TEST_F(Pass, AnAimedSkillIsCastByAPressAnywhereButTheSkillButtons) {
    eng::Object* window = all->find("게임컨트롤러 / skillwindow");
    eng::Object* skillButton = f.scene.createRoot("스킬사용1");
    auto* skill = skillButton->add<ButtonHandler>();
    // Setting the selection directly puts the pass into aiming mode without going through the
    // skill's own button.
    cs->selectplayerskill = game::pskill::artillery;

    eng::Input::injectPress({100, 100});
    skill->OnPress(ev);
    frame();
    EXPECT_TRUE(window->activeSelf()) << "pressing a skill button does not cast";
    eng::Input::injectRelease({100, 100});
    frame();

    // The table's count is taken after the release frame, so the comparison below covers just the
    // frame of the cast.
    const int passes = menu->passes;
    eng::Input::injectPress({300, 200});
    floor->OnPress(ev);
    frame();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(menu->inmousepos, eng::Vec2(300, 200));
    EXPECT_EQ(menu->passes, passes) << "the cast takes the frame";
    eng::Input::injectRelease({300, 200});
    frame();

    // Checked after the release frame rather than right after the press.
    EXPECT_EQ(cs->selectplayerskill, game::pskill::none) << "a cast ends the selection";

    // Outside the field the last point inside it is used.
    window->setActive(true);
    // The cast above cleared the selection and hid the window, so both are set again for the
    // second cast.
    cs->selectplayerskill = game::pskill::artillery;
    // x = 1500 lies outside the field. The cast still happens, but inmousepos keeps the point of
    // the earlier press, 300, 200.
    eng::Input::injectPress({1500, 200});
    floor->OnPress(ev);
    frame();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(menu->inmousepos, eng::Vec2(300, 200));
}

TEST_F(Pass, HoldingATankBodyPicksItUpAfterASixthOfASecond) {
    // The tank is placed under the pointer, so the pressed body and the polled position agree.
    tank(2)->setLocalPosition({400, 300, 0});
    eng::Input::injectPress({400, 300});
    tank(2)->get<ButtonHandler>()->OnPress(ev);
    f.seconds(0);  // nothing yet
    // Six frames are 0.1 s, short of the sixth of a second (about 0.167 s). Six more make 0.2 s
    // and pass it.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FALSE(cs->movingtank) << "0.1 s is a tap, not a pick-up";
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_TRUE(cs->movingtank);
    EXPECT_EQ(cs->movetank, 2);
    EXPECT_EQ(menu->stayt, 2);
}

// The drag display of a tank being dragged, and what its release orders.
struct Drag : Pass {
    void SetUp() override {
        Pass::SetUp();
        // The tanks stand in a row 100 units apart, so tank 2 is at 200, 300, the point from which
        // dragTo starts and distances are counted.
        for (int n = 1; n <= 5; ++n) tank(n)->setLocalPosition({100.0f * n, 300, 0});
        auto& p = cs->playerdata;
        // Slots 1 to 4 hold tank kinds 1 to 4 and slot 5 is empty. This array counts slots from 0,
        // whereas ingamelevel below is indexed from 1 and leaves its entry 0 unused.
        p.batchtank = {1, 2, 3, 4, 0};
        for (int kind = 1; kind <= 4; ++kind) p.tank[static_cast<size_t>(kind)].plonhp = 10;
        p.tank[4].plonhp = 0;  // slot 4's tank is wrecked
        cs->ingamelevel = {0, 1, 1, 0, 1, 0, 0, 0, 0, 0};  // slot 3 not on the field
        cs->canmove = true;
    }
    // Tank 2 picked up, the finger moved to `to`.
    void dragTo(eng::Vec2 to) {
        // The drag state is set directly, which skips the hold time that a real pick-up needs. The
        // press gets a frame of its own before the move, so the pointer is already down when it
        // travels.
        cs->movingtank = true;
        cs->movetank = 2;
        eng::Input::injectPress({200, 300});
        frame();
        eng::Input::injectMove(to);
        frame();
    }
    void releaseAt(eng::Vec2 to) {
        eng::Input::injectRelease(to);
        frame();
    }
};

TEST_F(Drag, TheLineFollowsTheFingerFromTenUnitsOn) {
    dragTo({205, 300});
    EXPECT_FALSE(line->activeSelf()) << "5 units: no line yet";

    dragTo({250, 300});
    ASSERT_TRUE(line->activeSelf());
    // The finger is 50 units from the tank at 200, 300, which gives the length 50 at a fixed width
    // of 10 and the centre at x = 225.
    EXPECT_EQ(line->get<eng::SpriteRenderer>()->size, eng::Vec2(10, 50));
    EXPECT_EQ(line->position(), eng::Vec3(225, 300, 0)) << "centred halfway: it runs from the dragged tank to the finger";
    EXPECT_NEAR(line->up().x, 1, 1e-5) << "and pointing at the finger";
    EXPECT_NEAR(line->up().y, 0, 1e-5);
    // The focus mark is a child of the line, yet its world rotation stays 0 while the line points
    // right, so the line's turn has to be undone on it.
    EXPECT_EQ(line->findChild("포커스")->rotation(), 0);
    const float range = cs->playerdata.tank[2].range;
    ASSERT_TRUE(radar(2)->activeSelf());
    // The radar sprite spans the diameter, twice the range.
    EXPECT_EQ(radar(2)->get<eng::SpriteRenderer>()->size, eng::Vec2(2 * range, 2 * range));
    // Markers only for slots with a deployed, fielded, living tank.
    const bool shown[] = {true, true, false, false, false};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(marker(n)->activeSelf(), shown[n - 1]) << "marker " << n;
}

// A move needs at least 10 units from the tank at x = 200 and more than 80 units between the
// target and the tank's buff area. The area at 330 is exactly 80 from 250 and blocks the order; at
// 330.01 it no longer does.
TEST_F(Drag, AReleaseOrdersAMoveOnlyFarEnoughFromTheTankAndItsBuffArea) {
    eng::Object* area = f.scene.createRoot("버프지역");
    struct Case { const char* what; eng::Vec2 to; float areaX; bool hasArea; bool canmove; bool order; };
    const Case cases[] = {
        {"9 units from the tank", {209, 300}, 0, false, true, false},
        {"10 units from the tank", {210, 300}, 0, false, true, true},
        {"80 from its buff area", {250, 300}, 330, true, true, false},
        {"80.01 from its buff area", {250, 300}, 330.01f, true, true, true},
        {"a place the marker refuses", {250, 300}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker is parked where no case releases, so finding it at the release point proves
        // an order, and a result left by the case before cannot pass for one.
        marker(2)->setPosition({-1, -1, 0});
        area->setPosition({c.areaX, 300, 0});
        // Index 1 is slot 2, the dragged tank. The area object exists in all cases but counts only
        // when it is entered here.
        cs->playerdata.tankbufobj[1] = c.hasArea ? area : nullptr;
        cs->canmove = c.canmove;
        dragTo(c.to);
        releaseAt(c.to);
        EXPECT_EQ(marker(2)->position() == eng::Vec3(c.to.x, c.to.y, 0), c.order);
        // Whatever was ordered, the drag is over and its display gone.
        EXPECT_FALSE(cs->movingtank);
        EXPECT_FALSE(line->activeSelf());
        for (int n = 1; n <= 5; ++n) {
            EXPECT_FALSE(marker(n)->activeSelf());
            EXPECT_FALSE(radar(n)->activeSelf());
        }
        // The tank's virtual button must not stay held either, or the next case would begin with a
        // press still standing.
        EXPECT_FALSE(eng::VirtualInput::buttonHeld("플레이캐릭터2"));
    }
}

// --- the rows -------------------------------------------------------------------------------------

std::vector<std::string> g_ran;

// Records the number handed to the row. Rows without a number range record 0.
void Note(game::MenuManager&, CoreSystem&, int n) { g_ran.push_back(std::to_string(n)); }
// A condition that fails each time, for rows whose name matches but which must not run.
bool Never(const CoreSystem&) { return false; }

// A dispatcher running rows of the test's choosing through the table's own machinery.
struct TableMenu : game::MenuManager {
    std::vector<NameRow> rows;
    void NameTable() override { RunRows(rows); }
};

struct Rows : ::testing::Test {
    gametest::GameFrame f;
    CoreSystem* cs = nullptr;
    TableMenu* menu = nullptr;
    eng::PointerEvent ev{};
    // g_ran is a global shared by the tests, so it is emptied first. One step is enough here,
    // because these tests do not need the title.
    void SetUp() override {
        g_ran.clear();
        f.buildMainTree();
        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<CoreSystem>();
        menu = sys->add<TableMenu>();
        f.step();
    }
    // The root and its handler are made on first use and found again later, so repeated taps on
    // one name go to the same object. The step after the tap runs the table.
    void tap(const std::string& name) {
        eng::Object* o = f.scene.findRoot(name);
        if (!o) o = f.scene.createRoot(name);
        if (!o->get<ButtonHandler>()) o->add<ButtonHandler>();
        o->get<ButtonHandler>()->OnTap(ev);
        f.step();
    }
};

TEST_F(Rows, AFamilyRowRunsWithTheNumberOfTheTappedName) {
    // With a range given, the row's name is a prefix: 0 and 898 run, 899 is out of range and 07 is
    // refused for its leading zero.
    menu->rows = {NameRow{.name = "인벤토리", .test = NameRow::Tapped, .first = 0, .last = 898, .run = Note}};
    for (const char* name : {"인벤토리0", "인벤토리898", "인벤토리899", "인벤토리07"}) tap(name);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"0", "898"}));
}

TEST_F(Rows, EveryRowIsTriedAndAFailedConditionNeitherClicksNorClosesTheWindow) {
    menu->rows = {
        NameRow{.name = "BT", .test = NameRow::Tapped, .when = Never, .run = Note},
        NameRow{.name = "BT", .test = NameRow::Tapped, .run = Note},
        NameRow{.name = "BT", .test = NameRow::Tapped, .run = Note},
    };
    tap("BT");
    EXPECT_EQ(g_ran, (std::vector<std::string>{"0", "0"})) << "a match does not end the table";

    g_ran.clear();
    // This leaves just the row whose condition fails, so nothing in the table accepts the tap.
    menu->rows.resize(1);
    tap("BT");
    EXPECT_TRUE(g_ran.empty());
    EXPECT_GT(cs->onbutton, 0) << "the window stays open for a row that did not test its name";
}

// The press is matched in the first step and not again in the second, although no release was sent
// in between.
TEST_F(Rows, APressedFamilyMatchesInTheFrameAfterThePress) {
    menu->rows = {NameRow{.name = "스킬", .test = NameRow::Pressed, .first = 1, .last = 2, .run = Note}};
    eng::Object* o = f.scene.createRoot("스킬2");
    o->add<ButtonHandler>()->OnPress(ev);
    f.step();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"2"}));
    f.step();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"2"})) << "pressed once, matched once";
}

// --- the loading screen's row -------------------------------------------------------------------

TEST(TouchScreen, StartsTheGameOnlyOnceItHasLoaded) {
    struct Case { int gameload; bool starts; };
    // Each case builds its own scene, so the load state and tap of one cannot leak into the next.
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.gameload);
        gametest::GameFrame f;
        eng::Object* all = f.buildMainTree();
        eng::Object* title = all->findChild("로드게임");
        auto* touch = title->createChild("TouchScreen")->add<ButtonHandler>();
        eng::Object* sys = f.scene.createRoot("GameSystem");
        CoreSystem* cs = sys->add<CoreSystem>();
        sys->add<game::MenuManager>();
        const std::string user = gametest::scratchDir("touch");
        cs->saved().savehooks.userDir = user;
        for (int i = 0; i < 300 && cs->g_gameload != 2; ++i) f.step();
        ASSERT_EQ(cs->g_gameload, 2);
        std::filesystem::remove_all(user);
        // The state is forced only after the real start-up has finished, so the loading steps
        // cannot overwrite it before the tap.
        cs->g_gameload = c.gameload;
        title->setActive(true);

        eng::PointerEvent ev{};
        touch->OnTap(ev);
        f.step();
        EXPECT_EQ(title->activeSelf(), !c.starts);
        // An accepted tap moves the state from 2 to 1 and hides the title. A refused one leaves
        // both alone.
        EXPECT_EQ(cs->g_gameload, c.starts ? 1 : c.gameload);
        EXPECT_EQ(cs->onbutton <= 0, c.starts) << "only a tap that counted closes the window";
        EXPECT_EQ(cs->clickobjname, std::optional<std::string>("")) << "the tap is used up either way";
    }
}

}  // namespace
