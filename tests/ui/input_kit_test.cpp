/*
 * Drives the touch controls by building small object trees, calling their pointer handlers
 * directly and reading results back from VirtualInput, object positions, scroll positions or the
 * captured log. The setup order carries the meaning: where a test presets fields, the object is
 * created inactive, the fields are filled in, and only then is it activated, because showing is
 * the moment names, axes and start positions are taken up. The two fixtures wrap that order in
 * make(), and the scroll one splits the last step off into show() so a test can disturb the
 * positions in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/game_fixture.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "ui/input_kit.h"

using eng::VirtualInput;
using game::IVButtonHandler;
using game::ScrollCheck;
using game::ScrollSet;
using game::wpjoystik;

namespace {

eng::PointerEvent at(float x, float y) {
    eng::PointerEvent e{};
    e.screen = {x, y};
    return e;
}

TEST(IVButtonHandler, NamesItselfAfterObjectAndParentAtEachShowing) {
    gametest::GameFrame f;
    eng::Object* parentB = f.scene.createRoot("B");
    eng::Object* a = parentB->createChild("A");
    auto* h = a->add<IVButtonHandler>();
    EXPECT_EQ(h->Name, "A-B");

    // A tap leaves the button registered under the composed name but no longer held, so one call
    // covers both press and release.
    h->OnTap({});
    EXPECT_TRUE(VirtualInput::buttonExists("A-B"));
    EXPECT_FALSE(VirtualInput::buttonHeld("A-B"));

    // Moved under another parent: the name follows at the next showing, not before.
    a->setParent(f.scene.createRoot("C"));
    EXPECT_EQ(h->Name, "A-B");
    // The object is already active, so it must be hidden first for setActive(true) to count as a
    // new showing.
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(h->Name, "A-C");
}

TEST(IVButtonHandler, RootObjectKeepsTheSceneName) {
    gametest::GameFrame f;
    eng::Object* root = f.scene.createRoot("홀로");
    // Inactive from the start, so the preset name is in place before the first showing. With no
    // parent to compose a name from, that showing must leave it alone.
    root->setActive(false);
    auto* h = root->add<IVButtonHandler>();
    h->Name = "미리정한";
    root->setActive(true);
    EXPECT_EQ(h->Name, "미리정한");
}

struct Stick : ::testing::Test {
    gametest::GameFrame f;
    eng::Object* knob = nullptr;
    wpjoystik* stick = nullptr;
    // Builds the stick inactive so the scene's field values are in place before it shows.
    void make(std::function<void(wpjoystik&)> setup = {}) {
        knob = f.scene.createRoot("knob");
        knob->setActive(false);
        knob->setLocalPosition({100, 200, 0});
        stick = knob->add<wpjoystik>();
        if (setup) setup(*stick);
        knob->setActive(true);
        f.step();  // takes the rest position
    }
};

TEST_F(Stick, DefaultsAreRangeOneVerticalOnly) {
    make();
    EXPECT_EQ(stick->MovementRange, 1);
    EXPECT_EQ(stick->axesToUse, wpjoystik::AxisOption::OnlyVertical);
    EXPECT_TRUE(VirtualInput::axisExists("Vertical"));
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
    EXPECT_EQ(stick->m_StartPos, eng::Vec3(100, 200, 0));
}

TEST_F(Stick, RangeOneClampsTheKnobAndJumpsTheAxis) {
    make();
    struct Case { float x, y; float knobY; float axis; };
    // The offset from rest is clamped to the range, then divided by it. For y = 900 the offset is
    // 700, clamped to 1, so the knob sits at 201 and the axis reads 1; y = 150 gives -50, clamped
    // to -1. The pointer's x is ignored in vertical mode.
    for (Case c : {Case{400, 900, 201, 1}, Case{-50, 150, 199, -1}, Case{100, 201, 201, 1}, Case{100, 200, 200, 0}}) {
        SCOPED_TRACE(c.y);
        stick->OnDragMove(at(c.x, c.y));
        EXPECT_EQ(knob->position(), eng::Vec3(100, c.knobY, 0)) << "x stays at rest";
        EXPECT_EQ(VirtualInput::axis("Vertical"), c.axis);
    }
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
}

TEST_F(Stick, BothAxesReportTheFractionOfTheRange) {
    make([](wpjoystik& s) {
        s.axesToUse = wpjoystik::AxisOption::Both;
        s.MovementRange = 10;
    });
    // With range 10, x is 5 from rest and reads 5 / 10 = 0.5. y is 50 below rest, clamped to -10,
    // which puts the knob at 190 and the axis at -1.
    stick->OnDragMove(at(105, 150));
    EXPECT_EQ(knob->position(), eng::Vec3(105, 190, 0));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::axis("Vertical"), -1.0f);

    // Released at the same off-centre point, to show that the knob goes back to rest wherever the
    // finger lifts.
    stick->OnRelease(at(105, 150));
    EXPECT_EQ(knob->position(), eng::Vec3(100, 200, 0));
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0);
    EXPECT_EQ(VirtualInput::axis("Vertical"), 0);
}

TEST_F(Stick, HidingRemovesItsAxes) {
    make([](wpjoystik& s) { s.axesToUse = wpjoystik::AxisOption::OnlyHorizontal; });
    ASSERT_TRUE(VirtualInput::axisExists("Horizontal"));
    knob->setActive(false);
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
    knob->setActive(true);
    EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));
}

TEST_F(Stick, ZeroRangeReportsRestInsteadOfNaN) {
    // The clamped offset is 0 here, and 0 / 0 would be NaN, so the range has to be checked before
    // dividing.
    make([](wpjoystik& s) { s.MovementRange = 0; });
    stick->OnDragMove(at(100, 500));
    EXPECT_EQ(knob->position(), eng::Vec3(100, 200, 0));
    EXPECT_EQ(VirtualInput::axis("Vertical"), 0);
}

TEST(ScrollCheck, LogsEachEventByName) {
    gametest::GameFrame f;
    auto* c = f.scene.createRoot("list")->add<ScrollCheck>();
    const eng::PointerEvent e{};
    c->OnTap(e);
    c->OnPress(e);
    c->OnRelease(e);
    c->OnHoverEnter(e);
    c->OnHoverExit(e);
    c->OnSelected(e);
    // The logged names differ from the methods called, for example OnTap writes OnPointerClick.
    // The list follows the order of the calls.
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"OnPointerClick", "OnPointerDown", "OnPointerUp",
                                                     "OnPointerEnter", "OnPointerExit", "OnSelect"}));
}

// A 200 x 200 view over a 400 x 800 content, inside a canvas laid out on a 1600 x 900 screen.
struct Scroll : ::testing::Test {
    gametest::GameFrame f;
    eng::Object* view = nullptr;
    eng::ScrollRect* rect = nullptr;
    ScrollSet* set = nullptr;

    void make(bool horizontal, bool vertical, float start) {
        eng::Object* canvas = f.scene.createRoot("canvas");
        canvas->add<eng::Canvas>();
        canvas->add<eng::RectTransform>();
        view = canvas->createChild("view");
        view->setActive(false);
        view->add<eng::RectTransform>()->sizeDelta = {200, 200};
        eng::Object* content = view->createChild("content");
        auto* crt = content->add<eng::RectTransform>();
        crt->sizeDelta = {400, 800};
        rect = view->add<eng::ScrollRect>();
        rect->content = content;
        rect->horizontal = horizontal;
        rect->vertical = vertical;
        set = view->add<ScrollSet>();
        set->getinitscroll = start;
        // Layout runs here while the view is hidden and again in show(), so positions can be set
        // between the two and are read against a fresh layout.
        eng::layoutUI(f.scene, {1600, 900});
    }
    void show() {
        view->setActive(true);
        eng::layoutUI(f.scene, {1600, 900});
    }
};

TEST_F(Scroll, ClampsTheStartAndOpensAVerticalListAtItsBottomEnd) {
    make(false, true, 1.5f);
    show();
    // The clamped value is written back to the field: 1.5 becomes 1. The vertical position is 1 -
    // start, hence 0.
    EXPECT_EQ(set->getinitscroll, 1);
    EXPECT_NEAR(rect->verticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(Scroll, StartPositionPerAxis) {
    // An axis the view does not scroll keeps the content where it was (0.5).
    struct Case { bool h, v; float start; float wantH, wantV; };
    // The horizontal position equals the start value and the vertical one is its complement: 0.25
    // gives 0.25 across and 0.75 down.
    const Case cases[] = {
        {false, true, -0.5f, 0.5f, 1},  // below 0 becomes 0: the top end
        {false, true, 0.25f, 0.5f, 0.75f},
        {true, false, 0.25f, 0.25f, 0.5f},
        {true, true, 0.25f, 0.25f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << c.v << " " << c.start);
        // All cases share one fixture, so the previous canvas has to go before make() builds
        // another and replaces the pointers into it.
        f.scene.clear();
        make(c.h, c.v, c.start);
        // Both axes start from 0.5, a value no case expects on a scrolled axis, so an untouched
        // axis can be told from one that was set.
        rect->setHorizontalNormalizedPosition(0.5f);
        rect->setVerticalNormalizedPosition(0.5f);
        show();
        EXPECT_NEAR(rect->horizontalNormalizedPosition(), c.wantH, 1e-4);
        EXPECT_NEAR(rect->verticalNormalizedPosition(), c.wantV, 1e-4);
    }
}

TEST_F(Scroll, ReopensAtTheSamePlaceAfterScrolling) {
    make(false, true, 0);
    show();
    ASSERT_NEAR(rect->verticalNormalizedPosition(), 1, 1e-4);
    // Moves away from the start so that the return to 1 can only come from the second showing.
    rect->setVerticalNormalizedPosition(0.2f);
    view->setActive(false);
    show();
    EXPECT_NEAR(rect->verticalNormalizedPosition(), 1, 1e-4);
}

}  // namespace
