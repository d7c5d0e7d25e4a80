// Layout, canvas scaling, hit testing, scrolling and text measuring (no drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

using namespace eng;

namespace {

// At this screen size a canvas comes out at scale 1, so tests that lay out with it can write
// canvas units and screen pixels as the same numbers.
constexpr Vec2 kRef{1600, 900};

::testing::AssertionResult sameRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
    // The tolerance is absolute and applies to x, y, w and h separately. A NaN in any of them
    // makes its comparison false, so it ends in the failure branch.
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.w - want.w) <= tol &&
        std::fabs(got.h - want.h) <= tol)
        return ::testing::AssertionSuccess();
    // EXPECT_TRUE alone would report just "false"; the message carries both rects so a failing
    // table case can be read from the log.
    return ::testing::AssertionFailure() << "rect {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h << "} wanted {"
                                         << want.x << ", " << want.y << ", " << want.w << ", " << want.h << "}";
}

// A scene with one root canvas, built anew by each test or table case so that no state carries
// over. canvas and cv point into scene and are good for as long as it lives. Nothing has a screen
// rect until layout() is called.
struct UIScene {
    Scene scene{"ui test"};
    Object* canvas;
    Canvas* cv;
    explicit UIScene(int sortOrder = 0, const char* name = "canvas") {
        canvas = scene.createRoot(name);
        cv = canvas->add<Canvas>();
        cv->sortOrder = sortOrder;
        canvas->add<RectTransform>();
    }
    void layout(Vec2 screen = kRef) { layoutUI(scene, screen); }
};

// Adds a RectTransform to o and fills it in; the numbers reach the screen at the next layout. apos
// is the offset of the pivot from the anchor point, and size is added to the span between the two
// anchors, so it is the plain size when both anchors are the same point.
RectTransform* rect(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 apos, Vec2 size) {
    auto* rt = o->add<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = apos;
    rt->sizeDelta = size;
    return rt;
}

// --- layout ---------------------------------------------------------------------------------

TEST(UILayout, AnchorsPivotsAndSizesPlaceWidgetsOnScreen) {
    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, apos, size;
        Rect want;  // screen pixels on a 1600 x 900 screen
    };
    // y grows upwards. For the inset corner the pivot lands at (1600 - 10, 900 - 10) = (1590,
    // 890), and pivot {1, 1} puts the rect's lower-left at (1490, 840). For the margins case the
    // anchors span 1600 x 900, the negative size leaves 1580 x 860, and centring gives x = 800 -
    // 790 = 10 and y = 450 - 430 = 20.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {750, 425, 100, 50}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"upper-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1490, 840, 100, 50}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {800, 400, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1580, 860}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 820, 1600, 80}},
        {"left half, moved", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {100, 0}, {0, 0}, {100, 0, 800, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIScene ui;
        Object* o = ui.canvas->createChild("w");
        auto* rt = rect(o, c.amin, c.amax, c.pivot, c.apos, c.size);
        ui.layout();
        EXPECT_TRUE(sameRect(rt->screenRect(), c.want));
        // The object's world position is its pivot on screen, in pixels.
        const Vec3 p = o->position();
        // For "pivot off centre" the rect starts at (800, 400) and the pivot is {0, 1}, so the
        // object must sit at (800, 450), the rect's upper-left corner.
        EXPECT_NEAR(p.x, c.want.x + c.want.w * c.pivot.x, 1e-3);
        EXPECT_NEAR(p.y, c.want.y + c.want.h * c.pivot.y, 1e-3);
    }
}

TEST(UILayout, ChildrenAreLaidOutInTheirParentsRect) {
    UIScene ui;
    Object* panel = ui.canvas->createChild("panel");
    // Covers 100 to 300 on both axes; the expected rects below all follow from that.
    rect(panel, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    Object* inset = panel->createChild("inset");
    // Stretched over the panel's 200 units less 20, so 180 wide and centred on 200, which starts
    // it at 110.
    auto* insetRt = rect(inset, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    Object* badge = panel->createChild("badge");
    // Anchored to the panel's lower-right corner (300, 100) and centred there, so it hangs half
    // outside: 300 - 5 = 295 and 100 - 5 = 95. Children are not clipped or pushed inside.
    auto* badgeRt = rect(badge, {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // A plain object (no RectTransform) is a zero-size rect at its own position.
    Object* plain = panel->createChild("plain");
    plain->setLocalPosition({30, 40, 0});
    Object* dot = plain->createChild("dot");
    // All anchors of a zero-size parent are the same point, so {1, 1} adds nothing and the dot is
    // placed from (130, 140) by its own offset.
    auto* dotRt = rect(dot, {1, 1}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {4, 4});
    ui.layout();
    EXPECT_TRUE(sameRect(insetRt->screenRect(), {110, 110, 180, 180}));
    EXPECT_TRUE(sameRect(badgeRt->screenRect(), {295, 95, 10, 10}));
    // Layout has to leave an object without a RectTransform where code put it.
    EXPECT_EQ(plain->localPosition(), (Vec3{30, 40, 0}));
    EXPECT_TRUE(sameRect(dotRt->screenRect(), {100 + 30 + 5 - 2, 100 + 40 - 2, 4, 4}));
}

TEST(UILayout, CanvasScaleFollowsTheScreen) {
    struct Case {
        Vec2 screen;
        float match, want;
    };
    // The scale blends the width ratio and the height ratio. On 1600 x 1800 these are 1 and 2:
    // match 0 takes the width, match 1 the height, and 0.5 their geometric mean, the square root
    // of 2, not the average 1.5.
    const Case cases[] = {
        {{1600, 900}, 0.5f, 1},  {{800, 450}, 0.5f, 0.5f}, {{3200, 1800}, 0.5f, 2}, {{1280, 720}, 0.5f, 0.8f},
        {{1600, 1800}, 0, 1},    {{1600, 1800}, 1, 2},     {{1600, 1800}, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match));
        UIScene ui;
        ui.cv->match = c.match;
        Object* full = ui.canvas->createChild("full");
        auto* rt = rect(full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Object* corner = ui.canvas->createChild("corner");
        auto* crt = rect(corner, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
        ui.layout(c.screen);
        EXPECT_NEAR(ui.cv->scaleFactor(), c.want, 1e-4);
        // Whatever the scale, a stretched widget covers the screen and corners stay corners.
        EXPECT_TRUE(sameRect(rt->screenRect(), {0, 0, c.screen.x, c.screen.y}, 1e-2f));
        // size() is in canvas units, so the scale is divided out again: 800 pixels at scale 0.5
        // are 1600 units.
        EXPECT_NEAR(rt->size().x, c.screen.x / c.want, 1e-2);
        // The corner widget is 100 units, which is 100 times the scale in pixels. On 800 x 450
        // that makes {750, 400, 50, 50}.
        EXPECT_TRUE(sameRect(crt->screenRect(), {c.screen.x - 100 * c.want, c.screen.y - 100 * c.want, 100 * c.want, 100 * c.want}, 1e-2f));
    }
}

TEST(UILayout, ACodeMovedWidgetKeepsItsMoveThroughLaterLayouts) {
    UIScene ui;
    Object* knob = ui.canvas->createChild("knob");
    // The anchor is the screen's lower-right corner (1600, 0), so the offset of -100, 100 starts
    // the knob at (1500, 100).
    auto* rt = rect(knob, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {50, 50});
    ui.layout();
    ASSERT_EQ(knob->position(), (Vec3{1500, 100, 0}));
    // Moved by its object, as a joystick drags its knob.
    knob->setPosition({1530, 80, 0});
    // This layout must notice that the object was moved since the last one and take the move into
    // anchoredPosition (1530 - 1600 = -70) instead of putting the knob back at 1500.
    ui.layout();
    EXPECT_EQ(knob->position(), (Vec3{1530, 80, 0}));
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-70, 80}));
    // Then the screen changes: the move is kept relative to the anchor.
    ui.layout({1000, 900});
    // The anchor is now at x = 1000 and the 70 units shrink with the canvas. The scale is read
    // from the canvas because it depends on its match as well as on the screen.
    EXPECT_NEAR(knob->position().x, 1000 * 1 - 70 * ui.cv->scaleFactor(), 1e-3);
    // Moved through anchoredPosition: follows at the next layout.
    rt->anchoredPosition = {-100, 100};
    // The newer write wins: the earlier move by the object must not override a later change of
    // anchoredPosition. At scale 1 this gives 1600 - 100 = 1500 again.
    ui.layout(kRef);
    EXPECT_EQ(knob->position(), (Vec3{1500, 100, 0}));
}

TEST(UILayout, InactiveWidgetsAreLaidOutWhenShownAgain) {
    UIScene ui;
    Object* w = ui.canvas->createChild("w");
    auto* rt = rect(w, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    ui.layout();
    w->setActive(false);
    // The screen shrinks while the widget is hidden, so a rect left from the first layout would be
    // {1500, 800, 100, 100}. The layout after it is shown must give the half-scale rect in the new
    // corner.
    ui.layout({800, 450});
    w->setActive(true);
    ui.layout({800, 450});
    EXPECT_TRUE(sameRect(rt->screenRect(), {750, 400, 50, 50}));
}

// --- hits -----------------------------------------------------------------------------------

TEST(UIHit, TopmostLiveRaycastTargetWins) {
    struct Case {
        const char* name;
        // Runs after the layout and changes flags alone, so the rects stay as laid out. The
        // lambdas capture nothing, which lets them convert to a plain function pointer.
        void (*tweak)(Scene&);
        const char* want;  // first graphic hit at (150, 150), or "" for none
    };
    // (150, 150) lies inside every widget built below: back and front span 120 to 180, button and
    // label 100 to 200, panel 0 to 400. The winner is therefore decided by order and flags, not by
    // position. Later siblings lie over earlier ones, and children over their parent.
    const Case cases[] = {
        {"higher sort order canvas on top", [](Scene&) {}, "top / front"},
        {"not a raycast target: passes through", [](Scene& s) { s.find("top / front")->get<Image>()->raycastTarget = false; },
         "top / back"},
        {"inactive: ignored", [](Scene& s) { s.find("top / front")->setActive(false); }, "top / back"},
        {"disabled graphic: ignored", [](Scene& s) { s.find("top / front")->get<Image>()->setEnabled(false); }, "top / back"},
        {"labels take no hits by default", [](Scene& s) { s.find("top / front")->setActive(false); s.find("top / back")->setActive(false); },
         "low / panel / button"},
        {"hidden canvas", [](Scene& s) { s.findRoot("top")->setActive(false); s.find("low / panel / button")->setActive(false); },
         "low / panel"},
        {"nothing there", [](Scene& s) { s.findRoot("top")->setActive(false); s.findRoot("low")->setActive(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene("hits");
        // "top" comes first in the scene, drawn later for its higher sort order.
        for (auto [name, order] : {std::pair{"top", 3}, std::pair{"low", 0}}) {
            Object* cv = scene.createRoot(name);
            cv->add<Canvas>()->sortOrder = order;
            cv->add<RectTransform>();
        }
        Object* panel = scene.findRoot("low")->createChild("panel");
        rect(panel, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
        panel->add<Image>();
        Object* button = panel->createChild("button");
        rect(button, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
        button->add<Image>();
        Object* label = button->createChild("label");
        // Stretched over the whole button, so if labels took hits by default this one would win in
        // place of the button.
        rect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label->add<Text>()->text = "확인";
        for (const char* n : {"back", "front"}) {
            Object* o = scene.findRoot("top")->createChild(n);
            rect(o, {0, 0}, {0, 0}, {0, 0}, {120, 120}, {60, 60});
            o->add<Image>();
        }
        // hit() needs the screen rects, so this has to come before the loop below.
        layoutUI(scene, kRef);
        c.tweak(scene);
        std::string got;
        // The order runs from the topmost graphic down, so the first hit is the one on top. The
        // case checks the joint result of uiHitOrder and hit(), whichever of them drops a hidden
        // or disabled graphic. got stays empty when nothing is hit.
        for (Graphic* g : uiHitOrder(scene))
            if (g->hit({150, 150})) {
                got = g->object().path();
                break;
            }
        EXPECT_EQ(got, c.want);
    }
}

TEST(UIHit, RotatedAndMaskedWidgetsAreHitOnlyWhereTheyShow) {
    UIScene ui;
    Object* diamond = ui.canvas->createChild("diamond");
    rect(diamond, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 100});
    // A square of side 100 turned by 45 degrees reaches 50 * sqrt(2), about 70.7, from its centre
    // along each axis. So (200, 265) is inside the tip at 270.7, while (245, 245) is 45 + 45 = 90
    // away along the axes and outside, though the unturned square would hold it.
    diamond->setLocalRotation(45);
    auto* d = diamond->add<Image>();
    Object* view = ui.canvas->createChild("view");
    rect(view, {0, 0}, {0, 0}, {0, 0}, {500, 100}, {100, 100});
    // The mask clips children to the view, x 500 to 600 and y 100 to 200. The row runs from y 150
    // to 350, so both points tested on it are inside its own rect and the mask alone tells them
    // apart.
    view->add<Mask>();
    Object* row = view->createChild("row");
    rect(row, {0, 0}, {0, 0}, {0, 0}, {0, 50}, {100, 200});  // half of it scrolled out of view
    auto* r = row->add<Image>();
    ui.layout();
    EXPECT_TRUE(d->hit({200, 265}));   // the rotated tip
    EXPECT_FALSE(d->hit({245, 245}));  // the unrotated corner
    EXPECT_TRUE(r->hit({550, 180}));
    EXPECT_FALSE(r->hit({550, 280}));  // outside the mask
}

// --- scroll view ----------------------------------------------------------------------------

struct ScrollFixture {
    // sr and content point into this scene, so they share the fixture's lifetime.
    UIScene ui;
    ScrollRect* sr;
    RectTransform* content;
    // A 200 x 100 view holding 600 x 400 content, which leaves 400 units to scroll across and 300
    // up and down. Vertical scrolling is not set here, so the tests count on it being on by
    // default.
    explicit ScrollFixture(Vec2 screen = kRef) {
        Object* view = ui.canvas->createChild("view");
        rect(view, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
        view->add<Mask>();
        Object* c = view->createChild("content");
        content = rect(c, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {600, 400});  // top-left aligned to the view
        sr = view->add<ScrollRect>();
        sr->content = c;
        sr->horizontal = true;
        // Laid out at once, so that tests can read positions and drag without a first layout of
        // their own.
        ui.layout(screen);
    }
    Rect contentOnScreen() const { return content->screenRect(); }
};

TEST(ScrollRectTest, NormalisedPositionsRoundTripAndMoveTheContentAtOnce) {
    ScrollFixture f;
    // Top-left aligned: the left end and the top end are showing.
    EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), 0, 1e-5);
    EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 1, 1e-5);
    // The axes get opposite values, v and 1 - v, so that mixing them up shows at every step but
    // 0.5.
    for (float v : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(v);
        f.sr->setHorizontalNormalizedPosition(v);
        f.sr->setVerticalNormalizedPosition(1 - v);
        EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), v, 1e-5);
        EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 1 - v, 1e-5);
        // On screen now, and still there after the next layout.
        EXPECT_NEAR(f.contentOnScreen().x, 100 - v * 400, 1e-3);
        // At v = 0.25 the vertical position is 0.75, so the content's bottom lies 0.75 * 300 = 225
        // below the view's: y = 100 - 225 = -125. No layout has run since the setter, so the
        // setter itself must have moved the content.
        EXPECT_NEAR(f.contentOnScreen().y, 100 - (1 - v) * 300, 1e-3);
        // The layout must take the scrolled place as the current one and not return the content to
        // its starting offset.
        f.ui.layout();
        EXPECT_NEAR(f.contentOnScreen().x, 100 - v * 400, 1e-3);
        EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 1 - v, 1e-5);
    }
    f.sr->setVerticalNormalizedPosition(0);  // bottom end: content's bottom on the view's bottom
    EXPECT_NEAR(f.contentOnScreen().y, 100, 1e-3);
}

TEST(ScrollRectTest, DragMovesByScreenPixelsOverTheScaleAndStopsAtTheEnds) {
    ScrollFixture f({800, 450});  // canvas scale 0.5: one pixel is two canvas units
    PointerEvent e;
    // In canvas units this is 100 to the left and 40 up. Moving the content left raises the
    // horizontal position to 100 / 400 = 0.25; moving it up hides 40 of the 300 units at the top,
    // so the vertical position falls from 1 to about 0.867.
    e.delta = {-50, 20};
    f.sr->OnDragMove(e);
    EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), 100.0f / 400, 1e-5);
    EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 1 - 40.0f / 300, 1e-5);
    // Far beyond the scroll range on both axes, so the content must stop exactly at the right and
    // bottom ends. The opposite drag then checks the other two.
    e.delta = {-5000, 5000};
    f.sr->OnDragMove(e);
    EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), 1, 1e-5);
    EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 0, 1e-5);
    e.delta = {5000, -5000};
    f.sr->OnDragMove(e);
    EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), 0, 1e-5);
    EXPECT_NEAR(f.sr->verticalNormalizedPosition(), 1, 1e-5);
    // A switched-off axis stays.
    f.sr->horizontal = false;
    // With the axis on, this drag would give 0.25, as in the first step.
    e.delta = {-50, 0};
    f.sr->OnDragMove(e);
    EXPECT_NEAR(f.sr->horizontalNormalizedPosition(), 0, 1e-5);
}

TEST(ScrollRectTest, ContentShorterThanTheViewDoesNotScroll) {
    ScrollFixture f;
    // Smaller than the 200 x 100 view both ways, so there is nothing to scroll. The new size
    // counts after the layout below, which is why before is read after it.
    f.content->sizeDelta = {150, 80};
    f.ui.layout();
    const Rect before = f.contentOnScreen();
    PointerEvent e;
    e.delta = {-30, 30};
    f.sr->OnDragMove(e);
    // Setting the position from code must be held back just like the drag.
    f.sr->setHorizontalNormalizedPosition(1);
    EXPECT_TRUE(sameRect(f.contentOnScreen(), before));
}

// --- camera ---------------------------------------------------------------------------------

TEST(CameraMain, TaggedLiveCameraFirstElseTheFirstLiveOne) {
    Scene scene("cams");
    // main() takes no scene, so this also needs every camera from earlier tests in the process to
    // be gone.
    EXPECT_EQ(Camera::main(), nullptr);
    Object* a = scene.createRoot("a");
    auto* ca = a->add<Camera>();
    Object* b = scene.createRoot("b");
    // b is created second, so the tag has to outweigh creation order for it to be chosen.
    b->tag = "MainCamera";
    auto* cb = b->add<Camera>();
    EXPECT_EQ(Camera::main(), cb);
    // An inactive object takes its camera out of the running, tag or no tag, and the untagged one
    // steps in.
    b->setActive(false);
    EXPECT_EQ(Camera::main(), ca);
    b->setActive(true);
    ca->setEnabled(false);
    EXPECT_EQ(Camera::main(), cb);
    // ca and cb must not be used after this, and main() must not go on returning either of them.
    scene.clear();
    EXPECT_EQ(Camera::main(), nullptr);
}

// --- scene files ----------------------------------------------------------------------------

TEST(UISceneFile, WidgetAttributesAreRead) {
    // Has to come before the read, so that the widget tags are known to it. More than one test
    // calls it, so repeated calls must do no harm.
    registerUIComponents();
    // In a raw string the \n inside the Text attribute stays a backslash and an n. The reader has
    // to turn it into a real line break, which the check on t->text expects.
    const std::string text = R"(<scene name="t">
  <object name="캔버스">
    <Canvas sortOrder="2" match="0"/>
    <RectTransform/>
    <object name="view">
      <RectTransform anchor="0 1" pivot="0 1" apos="10 -10" size="300 200"/>
      <Mask/>
      <ScrollRect content="./content" horizontal="true" vertical="false"/>
      <object name="content"><RectTransform anchorMin="0 0" anchorMax="1 1" size="0 0"/></object>
    </object>
    <object name="bar">
      <Image sprite="Imagekr/바" color="#ff000080" type="filled" fill="radial" origin="3" amount="0.25" raycast="false"/>
      <Text text="첫 줄\n둘째 줄" fontSize="20" align="upper-left" bestFit="true"/>
    </object>
  </object>
</scene>)";
    SceneData data;
    LoadReport report;
    ASSERT_TRUE(readSceneText(text, "t.xml", data, report)) << report.text();
    // Checked apart from the return value, because the report may hold complaints about single
    // attributes.
    EXPECT_TRUE(report.ok()) << report.text();
    // Borrowed: data.roots keeps ownership, so root is good while data is.
    Object* root = data.roots.at(0).get();
    EXPECT_EQ(root->get<Canvas>()->sortOrder, 2);
    EXPECT_EQ(root->get<Canvas>()->match, 0);
    auto* view = root->find("view")->get<RectTransform>();
    // The single anchor attribute sets both anchorMin and anchorMax.
    EXPECT_EQ(view->anchorMin, (Vec2{0, 1}));
    EXPECT_EQ(view->anchorMax, (Vec2{0, 1}));
    EXPECT_EQ(view->anchoredPosition, (Vec2{10, -10}));
    EXPECT_EQ(view->sizeDelta, (Vec2{300, 200}));
    auto* sr = root->find("view")->get<ScrollRect>();
    // "./content" is looked up from the object that holds the ScrollRect, not from the scene root.
    EXPECT_EQ(sr->content, root->find("view / content"));
    EXPECT_TRUE(sr->horizontal);
    EXPECT_FALSE(sr->vertical);
    auto* im = root->find("bar")->get<Image>();
    EXPECT_EQ(im->sprite, "Imagekr/바");
    EXPECT_EQ(im->type, ImageType::Filled);
    EXPECT_EQ(im->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(im->fillOrigin, 3);
    EXPECT_FLOAT_EQ(im->fillAmount, 0.25f);
    // The eighth and last pair of hex digits is alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(im->color.a, 128 / 255.0f, 1e-6);
    EXPECT_FALSE(im->raycastTarget);
    auto* t = root->find("bar")->get<Text>();
    EXPECT_EQ(t->text, "첫 줄\n둘째 줄");
    EXPECT_EQ(t->alignment, TextAlign::UpperLeft);
    EXPECT_TRUE(t->bestFit);
}

TEST(UISceneFile, BadWidgetValuesAreReportedWithTheirLine) {
    registerUIComponents();
    const std::string text = "<scene name=\"t\">\n<object name=\"a\">\n"
                             "<Image type=\"round\" origin=\"7\"/>\n"
                             "<Text align=\"sideways\"/>\n"
                             "</object>\n</scene>";
    SceneData data;
    LoadReport report;
    readSceneText(text, "bad.xml", data, report);
    const std::string all = report.text();
    EXPECT_NE(all.find("bad.xml:3"), std::string::npos) << all;
    EXPECT_NE(all.find("round"), std::string::npos) << all;
    EXPECT_NE(all.find("origin"), std::string::npos) << all;
    EXPECT_NE(all.find("bad.xml:4"), std::string::npos) << all;
    EXPECT_NE(all.find("sideways"), std::string::npos) << all;
}

// --- text measuring -------------------------------------------------------------------------

class TextMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the font every measurement would work on a null pointer. Skipping in SetUp keeps
        // the test bodies from running at all.
        font_ = Fonts::get("Sorvel", 20);
        if (!font_) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    }
    // Width in pixels of the first line with wrapping off (wrap 0). at(0) throws if no line comes
    // back.
    int width(const std::string& s) { return breakLines(font_, s, 0).at(0).width; }
    std::vector<std::string> lines(const std::string& s, int wrap) {
        std::vector<std::string> out;
        for (auto& l : breakLines(font_, s, wrap)) out.push_back(l.text);
        return out;
    }
    TTF_Font* font_ = nullptr;
};

TEST_F(TextMeasure, LinesBreakAtSpacesThenBetweenHangulThenAnywhere) {
    using V = std::vector<std::string>;
    // Measured, not written as a number, so that the cases hold whatever the font's exact glyph
    // widths are.
    const int word = width("안녕하세요");
    struct Case {
        const char* name;
        std::string text;
        int wrap;
        V want;
    };
    // The order of preference is a space, then a break between syllables if a word alone is too
    // wide, then a cut anywhere. With word + 5 the five-syllable word fits but not together with
    // its neighbour. Ten x's plus one pixel cut 23 of them into 10, 10 and 3. An empty line
    // between two newlines is kept.
    const Case cases[] = {
        {"no wrap keeps the line", "안녕하세요 세계", 0, V{"안녕하세요 세계"}},
        {"newlines always break", "하나\n\n셋", 0, V{"하나", "", "셋"}},
        {"at the space, which is dropped", "안녕하세요 세계", word + 5, V{"안녕하세요", "세계"}},
        {"Korean words stay whole", "가 안녕하세요", word + 5, V{"가", "안녕하세요"}},
        {"Hangul without spaces breaks between syllables", "안녕하세요안녕하세요", word + 2, V{"안녕하세요", "안녕하세요"}},
        {"a Latin word wider than the box is cut", "xxxxxxxxxxxxxxxxxxxxxxx", width("xxxxxxxxxx") + 1,
         V{"xxxxxxxxxx", "xxxxxxxxxx", "xxx"}},
        {"too narrow for one character: one per line", "가나", 1, V{"가", "나"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.text, c.wrap), c.want);
        // A wrap of 0 sets no limit, and at 1 even a single character is wider than the box and
        // still gets its line, so the width check leaves both out.
        for (auto& l : breakLines(font_, c.text, c.wrap))
            if (c.wrap > 1) { EXPECT_LE(l.width, c.wrap) << l.text; }
    }
}

TEST_F(TextMeasure, PreferredSizeGrowsWithTheText) {
    UIScene ui;
    Object* o = ui.canvas->createChild("label");
    rect(o, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    auto* t = o->add<Text>();
    t->fontSize = 30;
    float last = 0;
    // The longer strings must go on growing past the label's 200 units, so preferredWidth cannot
    // be the wrapped width. Starting last at 0 also makes the first string prove that it measures
    // more than nothing.
    for (const char* s : {"가", "가나다", "가나다 라마바", "가나다 라마바 사아자차카"}) {
        t->text = s;
        EXPECT_GT(t->preferredWidth(), last) << s;
        last = t->preferredWidth();
    }
    // Wrapped at its 200-unit width, the long text takes more lines.
    const float longH = t->preferredHeight();
    t->text = "가";
    // Two lines need not be exactly twice as high as one, so 1.8 asks for at least about two
    // without tying the test to the line spacing.
    EXPECT_GT(longH, 1.8f * t->preferredHeight());
    // In canvas units: the same on a screen twice as large.
    ui.layout(kRef);
    t->text = "가나다 라마바";
    const float at1 = t->preferredWidth();
    ui.layout(kRef * 2);
    // The text is measured at another pixel size on the larger screen, and glyph widths round
    // differently there, hence 3 percent of slack. A result left in pixels would be about double.
    EXPECT_NEAR(t->preferredWidth(), at1, at1 * 0.03f);
}

TEST_F(TextMeasure, BestFitShrinksUntilTheTextFits) {
    // Starts at 40 pixels and has to shrink into a box 200 wide and 50 high.
    TextRequest r{"Sorvel", 40, 1, 200, 200, 50};
    const TextLayout& l = Fonts::layout("최적 맞춤으로 줄어드는 아주 긴 문장입니다", r);
    ASSERT_TRUE(l.ok);
    EXPECT_LT(l.pixelSize, 40);
    EXPECT_LE(l.height, 50);
    EXPECT_LE(l.width, 200);
    // One size larger would not fit.
    TextRequest bigger = r;
    bigger.pixelSize = l.pixelSize + 1;
    // Zero turns the fitting off, so the text is laid out at exactly the size asked for. The copy
    // keeps the other settings of r, so the size and the fitting are all that differ.
    bigger.fitWidth = bigger.fitHeight = 0;
    const TextLayout& b = Fonts::layout("최적 맞춤으로 줄어드는 아주 긴 문장입니다", bigger);
    // Overrunning one limit is enough. This shows that the fit stopped at the largest size that
    // works, not just at some size that does. l is not read after the second layout call, so the
    // test does not depend on that reference staying valid.
    EXPECT_TRUE(b.height > 50 || b.width > 200);
}

}  // namespace
