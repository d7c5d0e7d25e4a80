/*
 * Feeds pointer events into the engine, injected directly or as SDL events, and checks which
 * objects hear about them and in what order. Events wait in Input's queue until a frame dispatches
 * them; Probe behaviours then write what they receive into the fixture's log and event list, which
 * the tests compare. Input and Time hold static state, so the fixture resets both around each
 * test. Widget positions exist only after a layout, which centre() runs before it reads a
 * rectangle. The SDL fixture adds a headless engine underneath, because window coordinates need a
 * screen size and pixel scale.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAll = kPointerPress | kPointerRelease | kPointerTap | kPointerDrag | kPointerHoverEnter |
                          kPointerHoverExit | kPointerSelected;
// The canvas centre is at (800, 450), so a widget placed on the canvas at (-500, 0) is centred at
// screen pixel (300, 450).
constexpr Vec2 kScreen{1600, 900};

// Writes "label.event" into a shared log for every pointer event it takes.
struct Probe : Component<Probe> {
    static constexpr const char* kType = "InputTestProbe";
    std::string label;
    // Returned by pointerEvents(), so it decides which events this behaviour takes; the rest go
    // past it to other behaviours or to a parent.
    uint32_t mask = kAll;
    std::vector<std::string>* log = nullptr;
    // Filled in step with the log: when both are set, events[i] is the event behind log line i.
    std::vector<PointerEvent>* events = nullptr;
    std::function<void(const std::string&)> then;  // runs after the note (may destroy things)

    uint32_t pointerEvents() const override { return mask; }
    // The note is written before the callback runs, so an event whose handler destroys the object
    // still shows in the log.
    void note(const char* what, const PointerEvent& e) {
        if (log) log->push_back(label + "." + what);
        if (events) events->push_back(e);
        if (then) {
            // Running the member itself would destroy the callable in mid-call if the handler
            // frees this object. The local copy lives on the stack, and no member is touched after
            // the call.
            auto fn = then;  // the handler may remove this behaviour
            fn(what);
        }
    }
    void OnPress(const PointerEvent& e) override { note("press", e); }
    void OnRelease(const PointerEvent& e) override { note("release", e); }
    void OnTap(const PointerEvent& e) override { note("tap", e); }
    void OnDragMove(const PointerEvent& e) override { note("drag", e); }
    void OnHoverEnter(const PointerEvent& e) override { note("enter", e); }
    void OnHoverExit(const PointerEvent& e) override { note("exit", e); }
    void OnSelected(const PointerEvent& e) override { note("selected", e); }
};

// Position and size are canvas units relative to the parent. Without the image the object has a
// rectangle but no graphic, which lets a caller add a Text instead. Later siblings lie on top, so
// the order of calls matters for overlapping widgets.
Object* widget(Object* parent, const std::string& name, Vec2 at, Vec2 size, bool image = true) {
    Object* o = parent->createChild(name);
    auto* rt = o->add<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    if (image) o->add<Image>();
    return o;
}

// A 1600 x 900 canvas at scale 1, so canvas positions are screen pixels from the centre.
class InputTest : public ::testing::Test {
protected:
    // Time runs on the manual clock, so it moves by exactly what frame() adds. The canvas gets a
    // first layout here; widgets added later need another one before their rectangles can be read.
    void SetUp() override {
        Time::reset(&clock);
        Input::reset();
        ui = scene.createRoot("UI");
        ui->add<Canvas>();
        ui->add<RectTransform>();
        layoutUI(scene, kScreen);
    }
    // Drops pointers still held by an unfinished gesture, so they can't reach the next test, and
    // takes the clock away from Time before the fixture that owns it is gone.
    void TearDown() override {
        Input::reset();
        Time::reset(nullptr);
    }

    // All probes of a test share one log, so it shows the order across objects as well as on a
    // single one. Call it several times on an object to attach several behaviours.
    Probe* probe(Object* o, const std::string& label, uint32_t mask = kAll) {
        auto* p = o->add<Probe>();
        p->label = label;
        p->mask = mask;
        p->log = &log;
        p->events = &events;
        return p;
    }

    // Lays the canvas out again first, since widgets may have been added or moved since the last
    // layout. The result is in screen pixels with y up, ready for the inject calls.
    Vec2 centre(Object* o) {
        layoutUI(scene, kScreen);
        return o->get<RectTransform>()->screenRect().center();
    }

    // One engine frame on a screen of kScreen.
    void frame() {
        // The clock has to move before Time begins the frame, and the step comes last: it
        // dispatches the queued input and, at its end, frees the objects destroyed so far.
        clock.advance(1.0 / 60);
        Time::beginFrame();
        stepScene(scene, {.screen = kScreen});
    }

    ManualClock clock;
    Scene scene{"InputTest"};
    Object* ui = nullptr;
    std::vector<std::string> log;
    std::vector<PointerEvent> events;
};

using Log = std::vector<std::string>;

// --- routing ------------------------------------------------------------------------------

// Press at the first widget, then one move per frame through the others, released at the last
// (a single widget: pressed and released in one frame).
struct Gesture {
    const char* name;
    std::vector<const char*> path;  // widget names; "" is bare canvas
    // The whole log of the gesture, so an extra event fails the case just as a missing one does.
    Log expected;
};

// Each kind of event looks for its own taker, going up from the object that was hit, so one
// gesture may send its press to a child and its tap to the parent.
TEST_F(InputTest, EventsReachTheNearestObjectThatTakesThem) {
    // Button: takes everything but hover; its icon child takes nothing.
    Object* button = widget(ui, "Button", {-500, 0}, {200, 100});
    probe(button, "button", kPointerPress | kPointerRelease | kPointerTap | kPointerDrag | kPointerSelected);
    widget(button, "Icon", {0, 0}, {80, 40});
    // Outer takes only taps; Inner, off-centre inside it, only presses and releases.
    Object* outer = widget(ui, "Outer", {0, 0}, {300, 200});
    probe(outer, "outer", kPointerTap);
    // Inner covers x from 830 to 930, which leaves Outer's centre at 800 free: a press at the
    // centre of Outer doesn't land on Inner.
    Object* inner = widget(outer, "Inner", {80, 0}, {100, 100});
    probe(inner, "inner", kPointerPress | kPointerRelease);
    Object* other = widget(ui, "Other", {500, 0}, {200, 100});
    probe(other, "other", kPointerPress | kPointerRelease | kPointerTap);

    // A release goes to whoever took the press, while a tap needs press and release to lead to the
    // same tap taker. In the last case nobody takes the press on Outer, so Inner hears no release
    // although it takes releases; both ends lead to Outer for taps, which gives the single
    // "outer.tap".
    const std::vector<Gesture> gestures = {
        {"a press on a child reaches the parent that takes it",
         {"Icon"},
         {"button.press", "button.selected", "button.release", "button.tap"}},
        {"a behaviour not taking taps gets the press; the tap goes past it",
         {"Inner"},
         {"inner.press", "inner.release", "outer.tap"}},
        {"dragged off and released elsewhere: a release, no tap",
         {"Button", ""},
         {"button.press", "button.selected", "button.drag", "button.release"}},
        {"pressed on one button, released on another: no tap for either",
         {"Button", "Other"},
         {"button.press", "button.selected", "button.drag", "button.release"}},
        {"dragged away and back: the release decides the tap",
         {"Button", "", "Icon"},
         {"button.press", "button.selected", "button.drag", "button.drag", "button.release", "button.tap"}},
        {"a release on a child of the tap target still taps it",
         {"Outer", "Inner"},
         {"outer.tap"}},
    };
    // The widgets reach up to y 550 (Outer: 450 + 100), so a point at y 800 hits none of them.
    const Vec2 bare{800, 800};
    for (const Gesture& g : gestures) {
        log.clear();
        for (size_t i = 0; i < g.path.size(); ++i) {
            // An empty name stands for the bare point. For the others, at(0) throws on a
            // misspelled widget name instead of reading past the end.
            const Vec2 at = *g.path[i] ? centre(scene.findAllByName(g.path[i], false).at(0)) : bare;
            if (i == 0) Input::injectPress(at);
            else Input::injectMove(at);
            // Queued after the move to the same point and in the same frame, so the last drag is
            // delivered before the release.
            if (i + 1 == g.path.size()) Input::injectRelease(at);
            frame();
        }
        EXPECT_EQ(log, g.expected) << g.name;
        EXPECT_FALSE(Input::pointerHeld()) << g.name;
    }
}

TEST_F(InputTest, OnePressGivesItsEventsInOrderWithTheirPositions) {
    Object* button = widget(ui, "Button", {0, 0}, {400, 200});
    probe(button, "button");
    const Vec2 c = centre(button);  // (800, 450)

    Input::injectPress(c);
    frame();
    EXPECT_TRUE(Input::pointerDownThisFrame());
    EXPECT_TRUE(Input::pointerHeld());
    Input::injectMove(c + Vec2{10, 0});
    frame();
    EXPECT_FALSE(Input::pointerDownThisFrame());
    // Positions are given from the press point, but a delta runs from the previous position: (10,
    // -20) after (10, 0) is a drag of (0, -20).
    Input::injectMove(c + Vec2{10, -20});
    frame();
    // Released where the pointer already is, so no third drag appears.
    Input::injectRelease(c + Vec2{10, -20});
    frame();
    EXPECT_TRUE(Input::pointerUpThisFrame());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (c + Vec2{10, -20}));

    // Injected pointers behave like fingers: no hover.
    EXPECT_EQ(log, (Log{"button.press", "button.selected", "button.drag", "button.drag", "button.release", "button.tap"}));
    // Stops the test here if events are missing, because the lines below index into the list.
    // Index 1 is the selection, so the drags are 2 and 3.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].screen, c);
    EXPECT_EQ(events[2].delta, (Vec2{10, 0}));
    EXPECT_EQ(events[3].delta, (Vec2{0, -20}));
    EXPECT_EQ(events[3].screen, (c + Vec2{10, -20}));
    // The press point and press target stay the same in every event of the gesture, even after the
    // pointer has moved away from that point.
    for (const PointerEvent& e : events) {
        EXPECT_EQ(e.pressScreen, c);
        EXPECT_EQ(e.pressTarget, button);
        EXPECT_EQ(e.pointerId, 0);
    }
}

// The behaviour in the middle takes no presses; it is skipped without ending delivery to the one
// attached after it.
TEST_F(InputTest, EveryBehaviourOnTheTargetTakingTheEventGetsItInAttachOrder) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    probe(button, "first", kPointerPress);
    probe(button, "tapsOnly", kPointerTap);
    probe(button, "second", kPointerPress);
    Input::injectPress(centre(button));
    frame();
    EXPECT_EQ(log, (Log{"first.press", "second.press"}));
}

TEST_F(InputTest, EventsQueuedInOneFrameAreAllHandledInOrder) {
    Object* a = widget(ui, "A", {-300, 0}, {200, 200});
    probe(a, "a", kPointerPress | kPointerTap);
    Object* b = widget(ui, "B", {300, 0}, {200, 200});
    probe(b, "b", kPointerPress | kPointerTap);
    std::string lastTapped;  // the game keeps the last tap of a frame: order matters
    // The callbacks hold a reference to the local string and plain pointers to the probes; both
    // outlive the frames run here.
    for (Probe* p : {a->get<Probe>(), b->get<Probe>()})
        p->then = [&lastTapped, p](const std::string& what) {
            if (what == "tap") lastTapped = p->label;
        };
    // The same pointer goes down and up twice before a frame runs. Both taps must arrive, with A's
    // finished before B's press begins.
    Input::injectPress(centre(a));
    Input::injectRelease(centre(a));
    Input::injectPress(centre(b));
    Input::injectRelease(centre(b));
    frame();
    EXPECT_EQ(log, (Log{"a.press", "a.tap", "b.press", "b.tap"}));
    EXPECT_EQ(lastTapped, "b");
    // Down and up are both reported for a frame that held whole taps, though the pointer isn't
    // held at its end. The empty frame that follows clears both flags.
    EXPECT_TRUE(Input::pointerDownThisFrame());
    EXPECT_TRUE(Input::pointerUpThisFrame());
    EXPECT_FALSE(Input::pointerHeld());
    frame();
    EXPECT_FALSE(Input::pointerDownThisFrame());
    EXPECT_FALSE(Input::pointerUpThisFrame());
}

// The in-between stops at (3, 0) and (3, 4) give no drags of their own. The one drag spans from
// the press to the last position, (10, 4), so no movement is lost.
TEST_F(InputTest, MovesQueuedTogetherAreOneDragWithTheWholeDelta) {
    Object* pad = widget(ui, "Pad", {0, 0}, {800, 800});
    probe(pad, "pad", kPointerPress | kPointerDrag);
    const Vec2 c = centre(pad);
    Input::injectPress(c);
    Input::injectMove(c + Vec2{3, 0});
    Input::injectMove(c + Vec2{3, 4});
    Input::injectMove(c + Vec2{10, 4});
    frame();
    EXPECT_EQ(log, (Log{"pad.press", "pad.drag"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].delta, (Vec2{10, 4}));
    EXPECT_EQ(Input::pointerPosition(), (c + Vec2{10, 4}));
}

// --- hits -------------------------------------------------------------------------------

TEST_F(InputTest, TheTopmostWidgetTakesTheHitAndNonTargetsPassItOn) {
    Object* back = widget(ui, "Back", {0, 0}, {300, 300});
    Object* front = widget(ui, "Front", {0, 0}, {200, 200});  // later sibling: drawn over Back
    Object* caption = widget(ui, "Caption", {0, 0}, {100, 100}, false);
    caption->add<Text>()->text = "시작";  // text takes no hits unless asked
    // Taken after all three widgets exist, so this layout covers them all; the hitTest calls below
    // run without a frame.
    const Vec2 c = centre(back);
    EXPECT_EQ(Input::hitTest(scene, c), front);
    // Front reaches 100 pixels from the centre and Back 150, so an offset of 120 lies on Back
    // alone.
    EXPECT_EQ(Input::hitTest(scene, c + Vec2{120, 0}), back);  // outside Front only
    front->get<Image>()->raycastTarget = false;
    EXPECT_EQ(Input::hitTest(scene, c), back);
    front->setActive(false);
    // Made a target again while inactive, so that being hidden is the one thing left that keeps
    // Front from taking the hit.
    front->get<Image>()->raycastTarget = true;
    EXPECT_EQ(Input::hitTest(scene, c), back);
    EXPECT_EQ(Input::hitTest(scene, {5, 5}), nullptr);
}

struct Body {
    const char* name;
    bool sprite;
    // Used only when the body has a sprite; a bare collider gets no renderer to carry it.
    int sortingOrder;
    Vec2 offset;  // from the probed point, world units
};

struct WorldCase {
    const char* name;
    std::vector<Body> bodies;  // in scene order
    const char* expected;      // nullptr: nothing hit
};

// Collider hits are ranked by the sorting order of the sprite beside them, then by scene order.
// The second half checks that such a hit climbs to a parent like a widget hit, and that widgets,
// disabled colliders and a missing camera change the result.
TEST_F(InputTest, OffTheWidgetsThePointerHitsTheColliderDrawnOnTop) {
    const Vec2 p{1200, 300};
    Object* camera = scene.createRoot("Camera");
    // Away from the origin, so world and screen coordinates differ and the probed point has to go
    // through the camera.
    camera->setPosition({-300, 200, 0});
    auto* cam = camera->add<Camera>();
    const Vec3 w3 = cam->screenToWorld(p);
    const Vec2 w{w3.x, w3.y};

    // Colliders reach 25 units from their centre. "Far" at 300 is therefore missed despite its
    // order of 99, and so is the one at 40. "Bare" has no sprite and counts as 0, which beats the
    // -1 of "Below" even though that comes later.
    const std::vector<WorldCase> cases = {
        {"a lone collider", {{"A", false, 0, {}}}, "A"},
        {"the higher sorting order wins over scene order",
         {{"Front", true, 3, {}}, {"Back", true, 1, {}}, {"Far", true, 99, {300, 0}}},
         "Front"},
        {"equal order: the later in scene order", {{"First", true, 2, {}}, {"Second", true, 2, {}}}, "Second"},
        {"no sprite renderer counts as order 0", {{"Bare", false, 0, {}}, {"Below", true, -1, {}}}, "Bare"},
        {"a collider beside the point is missed", {{"Far", true, 0, {0, 40}}}, nullptr},
    };
    for (const WorldCase& c : cases) {
        Object* world = scene.createRoot("World");
        for (const Body& b : c.bodies) {
            Object* o = world->createChild(b.name);
            o->setPosition({w.x + b.offset.x, w.y + b.offset.y, 0});
            o->add<Collider>()->size = {50, 50};
            if (b.sprite) o->add<SpriteRenderer>()->sortingOrder = b.sortingOrder;
        }
        Object* hit = Input::hitTest(scene, p);
        // A null on either side becomes "(none)", so hitting nothing can be compared and printed
        // like a name.
        EXPECT_EQ(hit ? hit->name() : "(none)", c.expected ? c.expected : "(none)") << c.name;
        // The bodies of a finished case stay in the scene, all around the same point. Hiding their
        // root keeps them out of the next case.
        world->setActive(false);
    }

    Object* world = scene.createRoot("World");
    Object* tank = world->createChild("Tank");
    // The probe sits on the parent, which has no collider; the press reaches it from the hit on
    // Hull.
    probe(tank, "tank", kPointerPress | kPointerTap);
    Object* hull = tank->createChild("Hull");  // the collider sits on a child
    hull->setPosition({w.x, w.y, 0});
    auto* collider = hull->add<Collider>();
    collider->shape = ColliderShape::Circle;
    collider->radius = 20;
    Input::injectPress(p);
    Input::injectRelease(p);
    frame();
    EXPECT_EQ(log, (Log{"tank.press", "tank.tap"}));

    // Canvas positions count from the centre, so p at (1200, 300) becomes (400, -150), right over
    // the collider.
    Object* cover = widget(ui, "Cover", {p.x - 800, p.y - 450}, {100, 100});  // widgets come first
    layoutUI(scene, kScreen);
    EXPECT_EQ(Input::hitTest(scene, p), cover);
    cover->setActive(false);
    collider->setEnabled(false);
    EXPECT_EQ(Input::hitTest(scene, p), nullptr);
    // Enabled again so that the inactive camera is the only reason for the next miss.
    collider->setEnabled(true);
    camera->setActive(false);
    EXPECT_EQ(Input::hitTest(scene, p), nullptr) << "no camera, no world hits";
}

// A tank's status bar on the battle field: its buttons are world objects, touched through their
// colliders above the tank and the floor; the widgets drawn with them in the world (labels,
// prices, the HP gauge) take no touch, so a finger on a label still presses its button.
TEST_F(InputTest, WorldButtonsTakeTheTouchThroughTheirCollidersNotTheirLabels) {
    Object* camera = scene.createRoot("Camera");
    camera->setPosition({800, 450, 0});
    camera->add<Camera>();  // world units are screen pixels
    Object* field = scene.createRoot("Field");
    field->setPosition({800, 450, 0});
    // Makes an object whose sprite and collider have the same size, with a probe for presses and
    // taps. The position is relative to the parent.
    auto body = [&](Object* o, const std::string& label, Vec2 at, Vec2 size, int order) {
        o->setLocalPosition({at.x, at.y, 0});
        o->add<Collider>()->size = size;
        auto* sr = o->add<SpriteRenderer>();
        sr->size = size;
        sr->sortingOrder = order;
        probe(o, label, kPointerPress | kPointerTap);
        return o;
    };
    // Covers the whole screen at the lowest order, so it catches whatever the bodies above it let
    // through. It still takes touches with contacts switched off.
    body(field->createChild("Floor"), "floor", {}, {8000, 8000}, 1)->get<Collider>()->contacts = false;
    Object* tank = body(field->createChild("Tank"), "tank", {}, {96, 96}, 30);
    Object* bar = tank->createChild("Bar");
    Object* button = body(bar->createChild("Upgrade"), "button", {-30, 118}, {54, 44}, 63);
    // These have a rectangle and a graphic but no canvas above them and no collider of their own.
    auto worldWidget = [](Object* parent, const std::string& name, Vec2 at, Vec2 size, bool text) {
        Object* o = parent->createChild(name);
        o->setLocalPosition({at.x, at.y, 0});
        o->add<RectTransform>()->sizeDelta = size;
        if (text) o->add<Text>()->text = "0";
        else o->add<Image>();  // a raycast target, as a canvas image would be
        return o;
    };
    worldWidget(button, "Label", {0, -12}, {54, 20}, true);
    worldWidget(button, "Glow", {0, 4}, {30, 30}, false);
    worldWidget(bar, "Price", {-30, 86}, {60, 20}, true);
    worldWidget(bar, "Gauge", {0, 66}, {80, 10}, false);

    struct Case {
        const char* name;
        Vec2 screen;
        const char* who;
    };
    // Button is centred at (800 - 30, 450 + 118) = (770, 568) and covers y from 546 to 590, so its
    // label at 556 and glow at 572 lie on it. The price at 536 is below it and the gauge at 516 is
    // above the tank's top edge at 498, so both fall through to the floor.
    const Case cases[] = {
        {"the button", {770, 568}, "button"},
        {"its label", {770, 556}, "button"},
        {"its glow", {770, 572}, "button"},
        {"the price below it", {770, 536}, "floor"},
        {"the HP gauge", {800, 516}, "floor"},
        {"the tank", {800, 450}, "tank"},
        {"the open field", {1400, 150}, "floor"},
    };
    for (const Case& c : cases) {
        log.clear();
        Input::injectPress(c.screen);
        Input::injectRelease(c.screen);
        frame();
        // Two lines exactly: the bodies lying under the one on top hear nothing.
        EXPECT_EQ(log, (Log{std::string(c.who) + ".press", std::string(c.who) + ".tap"})) << c.name;
    }
}

// --- removal between events ----------------------------------------------------------------

TEST_F(InputTest, ATargetRemovedBetweenPressAndReleaseHearsNothingMore) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    probe(button, "button");
    const Vec2 c = centre(button);

    Input::injectPress(c);
    frame();
    button->destroy();
    frame();  // freed at the end of this frame
    ASSERT_EQ(scene.find("UI / Button"), nullptr);
    Input::injectMove(c + Vec2{1, 1});
    Input::injectRelease(c + Vec2{1, 1});
    frame();
    // The probe takes every kind of event, so the missing drag, release and tap are due to the
    // removal and not to its mask.
    EXPECT_EQ(log, (Log{"button.press", "button.selected"}));
    // The pointer's own state goes on without a target: the release still counts for the frame.
    EXPECT_TRUE(Input::pointerUpThisFrame());
}

TEST_F(InputTest, ATargetHiddenDuringThePressStaysForgottenWhenShownAgain) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    probe(button, "button", kPointerPress | kPointerRelease | kPointerTap | kPointerDrag);
    const Vec2 c = centre(button);
    Input::injectPress(c);
    frame();
    button->setActive(false);
    // Moves while the button is hidden, in a frame of its own: no drag arrives.
    Input::injectMove(c + Vec2{1, 0});
    frame();
    button->setActive(true);
    // The button is visible again under this very point, yet hears neither release nor tap,
    // because the press no longer belongs to it.
    Input::injectRelease(c);
    frame();
    EXPECT_EQ(log, (Log{"button.press"}));
}

// Destroying the object in the first press handler keeps the press from the second behaviour too,
// and drops the selection and the tap still to come, although the release was already queued.
TEST_F(InputTest, AHandlerRemovingItsOwnObjectStopsTheRestOfThatPress) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    Probe* first = probe(button, "first", kPointerPress | kPointerSelected | kPointerTap);
    probe(button, "second", kPointerPress | kPointerTap);
    first->then = [button](const std::string& what) {
        if (what == "press") button->destroy();
    };
    const Vec2 c = centre(button);
    Input::injectPress(c);
    Input::injectRelease(c);
    frame();
    EXPECT_EQ(log, (Log{"first.press"}));
}

TEST_F(InputTest, ANewObjectInTheOldPlaceDoesNotInheritThePress) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    probe(button, "old");
    const Vec2 c = centre(button);
    Input::injectPress(c);
    frame();
    button->destroy();
    frame();
    // Built after the removal, at the same place on screen (and maybe at the same address).
    Object* fresh = widget(ui, "Button", {0, 0}, {200, 200});
    probe(fresh, "fresh");
    frame();
    // Clears what the old button logged, so the check below sees just the release. The pointer is
    // still held at this point.
    log.clear();
    Input::injectRelease(c);
    frame();
    EXPECT_EQ(log, Log{}) << "the release belongs to the removed button's press";
}

// --- several pointers ---------------------------------------------------------------------

TEST_F(InputTest, ASecondPointerDoesNotDisturbTheFirst) {
    Object* button = widget(ui, "Button", {-300, 0}, {200, 200});
    probe(button, "button", kPointerPress | kPointerRelease | kPointerTap | kPointerDrag);
    Object* other = widget(ui, "Other", {300, 0}, {200, 200});
    probe(other, "other", kPointerPress | kPointerRelease | kPointerTap | kPointerDrag);
    const Vec2 b = centre(button), o = centre(other);

    Input::injectPress(b, 0);
    frame();
    Input::injectPress(o, 1);
    // Pointer 1 presses, moves and releases on a widget that takes all of these, and none of it is
    // logged while pointer 0 is down.
    Input::injectMove(o + Vec2{5, 5}, 1);
    frame();
    Input::injectRelease(o, 1);
    Input::injectMove(b + Vec2{2, 0}, 0);
    frame();
    // Still held after pointer 1 went up; the position, too, follows pointer 0.
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (b + Vec2{2, 0}));
    Input::injectRelease(b, 0);
    frame();
    EXPECT_EQ(log, (Log{"button.press", "button.drag", "button.release", "button.tap"}));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].delta, (Vec2{2, 0}));
}

// --- SDL events -----------------------------------------------------------------------------

// SDL events need the renderer's screen size and pixel scale: a headless engine.
class InputSDLTest : public InputTest {
protected:
    // The engine must be running before the screen size and scale can be read. A failed init ends
    // this method at the assertion, and GoogleTest then skips the test body but still calls
    // TearDown. The process id in the path keeps test processes running side by side apart.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("km_input_" + std::to_string(::getpid()));
        EngineConfig cfg;
        cfg.headless = true;
        cfg.userDir = (dir / "user").string();
        cfg.clock = &clock;
        std::string error;
        ASSERT_TRUE(Engine::init(cfg, &error)) << error;
        InputTest::SetUp();
        size = Renderer::screenSize();
        scale = Renderer::pixelScale();
    }
    // Undoes SetUp in reverse: the base fixture, then the engine, and last the directory the
    // engine was given. The error code makes a failed removal pass quietly instead of throwing.
    void TearDown() override {
        InputTest::TearDown();
        Engine::shutdown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Window points (y down) for a screen pixel (y up).
    SDL_Event mouse(Uint32 type, Vec2 screen, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // The inverse of what the input code does to window points. With a height of 900 and a
        // scale of 2, screen (300, 450) becomes window (150, 225). The cast cuts off fractions,
        // since SDL mouse positions are whole numbers here.
        const int x = static_cast<int>(screen.x / scale), y = static_cast<int>((size.y - screen.y) / scale);
        // SDL_Event is a union, so the member that belongs to the event type has to be the one
        // filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Coordinates are fractions of the window from 0 to 1 with y down, so callers turn a screen y
    // into 1 - y / height. The default finger id is not 0, which shows that pointer ids are not
    // simply SDL's ids.
    SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 7, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    fs::path dir;
    Vec2 size;
    float scale = 1;
};

TEST_F(InputSDLTest, WindowCoordinatesBecomeScreenPixelsWithYUp) {
    // The position passed here is replaced by raw window points, so that the expected result
    // doesn't depend on the helper's own conversion.
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, {0, 0});
    e.button.x = 100;
    e.button.y = 50;
    EXPECT_TRUE(Input::handleSDLEvent(e));
    frame();
    EXPECT_EQ(Input::pointerPosition(), (Vec2{100 * scale, size.y - 50 * scale}));
    e.type = SDL_MOUSEBUTTONUP;
    Input::handleSDLEvent(e);
    frame();

    EXPECT_TRUE(Input::handleSDLEvent(finger(SDL_FINGERDOWN, 0.25f, 0.25f)));
    frame();
    EXPECT_TRUE(Input::pointerHeld());
    // A quarter down from the top is three quarters up from the bottom.
    EXPECT_EQ(Input::pointerPosition(), (Vec2{0.25f * size.x, 0.75f * size.y}));
    Input::handleSDLEvent(finger(SDL_FINGERUP, 0.25f, 0.25f));
    frame();
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(InputSDLTest, EchoesOfTouchesAsMouseAndOfTheMouseAsTouchesAreDropped) {
    Object* button = widget(ui, "Button", {0, 0}, {200, 200});
    probe(button, "button", kPointerPress | kPointerRelease | kPointerTap | kPointerHoverEnter);
    const Vec2 c = centre(button);
    const float fx = c.x / size.x, fy = 1 - c.y / size.y;

    // One tap of a finger, as SDL sends it: the mouse echo first, then the finger.
    EXPECT_TRUE(Input::handleSDLEvent(mouse(SDL_MOUSEMOTION, c, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONDOWN, c, SDL_TOUCH_MOUSEID)));
    Input::handleSDLEvent(finger(SDL_FINGERDOWN, fx, fy));
    frame();
    Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONUP, c, SDL_TOUCH_MOUSEID));
    Input::handleSDLEvent(finger(SDL_FINGERUP, fx, fy));
    frame();
    EXPECT_EQ(log, (Log{"button.press", "button.release", "button.tap"})) << "a finger does not hover";
    for (const PointerEvent& e : events) EXPECT_EQ(e.pointerId, 0) << "the first finger";

    // One click of a mouse on a phone, which echoes it as a touch.
    log.clear();
    events.clear();
    EXPECT_TRUE(Input::handleSDLEvent(finger(SDL_FINGERDOWN, fx, fy, 0, SDL_MOUSE_TOUCHID)));
    Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONDOWN, c));
    Input::handleSDLEvent(finger(SDL_FINGERUP, fx, fy, 0, SDL_MOUSE_TOUCHID));
    Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONUP, c));
    frame();
    // The hover enters on the button press alone, since no motion event was sent, and it comes
    // before the press.
    EXPECT_EQ(log, (Log{"button.enter", "button.press", "button.release", "button.tap"}));
    for (const PointerEvent& e : events) EXPECT_EQ(e.pointerId, -1) << "the mouse";
}

TEST_F(InputSDLTest, TheMouseHoversOverWidgetsNotOverTheirParts) {
    Object* button = widget(ui, "Button", {-300, 0}, {300, 200});
    probe(button, "button", kPointerHoverEnter | kPointerHoverExit);
    Object* icon = widget(button, "Icon", {0, 0}, {60, 60});
    Object* other = widget(ui, "Other", {300, 0}, {200, 200});
    probe(other, "other", kPointerHoverEnter | kPointerHoverExit | kPointerPress);
    // Three points on the button, the middle one on its icon, then Other, then bare canvas. The
    // icon takes no hover, so crossing it neither leaves nor re-enters the button.
    const std::vector<Vec2> path = {centre(button) + Vec2{100, 0}, centre(icon), centre(button) + Vec2{-100, 0},
                                    centre(other), {5, 5}};
    for (Vec2 p : path) {
        Input::handleSDLEvent(mouse(SDL_MOUSEMOTION, p));
        frame();
    }
    EXPECT_EQ(log, (Log{"button.enter", "button.exit", "other.enter", "other.exit"}));

    // While held, the hover still follows the mouse; fingers never hover.
    log.clear();
    Input::handleSDLEvent(mouse(SDL_MOUSEMOTION, centre(other)));
    Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONDOWN, centre(other)));
    Input::handleSDLEvent(mouse(SDL_MOUSEMOTION, centre(button)));
    Input::handleSDLEvent(mouse(SDL_MOUSEBUTTONUP, centre(button)));
    frame();
    // The mouse was left over Button. The finger on Other adds a press but no enter, and Button
    // gets no exit, because a touch doesn't move the mouse's hover.
    const float fx = centre(other).x / size.x, fy = 1 - centre(other).y / size.y;
    Input::handleSDLEvent(finger(SDL_FINGERDOWN, fx, fy));
    Input::handleSDLEvent(finger(SDL_FINGERUP, fx, fy));
    frame();
    EXPECT_EQ(log, (Log{"other.enter", "other.press", "other.exit", "button.enter", "other.press"}));
}

// A handler that loads another scene frees the one being dispatched.
struct SceneSwitch : Component<SceneSwitch> {
    static constexpr const char* kType = "InputTestSceneSwitch";
    // Static, so the test can fill it in before the tap and it doesn't die with the behaviour. The
    // tap hands ownership to the scene manager.
    static std::unique_ptr<Scene> next;
    uint32_t pointerEvents() const override { return kPointerTap; }
    // Adopting the new scene frees the old one and this behaviour with it, so nothing may touch a
    // member after the call.
    void OnTap(const PointerEvent&) override { Engine::scenes().adopt(std::move(next)); }
};
std::unique_ptr<Scene> SceneSwitch::next;

TEST_F(InputSDLTest, AHandlerLoadingAnotherSceneEndsDeliveryToTheOldOne) {
    auto old = std::make_unique<Scene>("Old");
    Object* canvas = old->createRoot("UI");
    canvas->add<Canvas>();
    canvas->add<RectTransform>();
    Object* go = widget(canvas, "Go", {0, 0}, {200, 200});
    // Attached before the probe, so it gets the tap first; by the time the probe's turn comes, the
    // probe is gone.
    go->add<SceneSwitch>();
    probe(go, "go", kPointerPress | kPointerRelease | kPointerTap);  // its tap comes after the switch
    Object* stay = widget(canvas, "Stay", {400, 0}, {200, 200});
    probe(stay, "stay");
    Scene* oldScene = Engine::scenes().adopt(std::move(old));
    layoutUI(*oldScene, size);
    // Both positions are read up front, because the widgets disappear with their scene during the
    // dispatch.
    const Vec2 goAt = go->get<RectTransform>()->screenRect().center();
    const Vec2 stayAt = stay->get<RectTransform>()->screenRect().center();

    auto fresh = std::make_unique<Scene>("New");
    Object* newUi = fresh->createRoot("UI");
    newUi->add<Canvas>();
    newUi->add<RectTransform>();
    SceneSwitch::next = std::move(fresh);

    Input::injectPress(goAt);
    Input::injectRelease(goAt);
    Input::injectPress(stayAt);  // still in this frame's queue when the scene goes
    Input::injectMove(stayAt + Vec2{4, 0});
    Input::injectRelease(stayAt);
    clock.advance(1.0 / 60);
    Time::beginFrame();
    // Dispatched directly, as frame() would step the fixture's own scene. The old scene is freed
    // during this call, so its pointers aren't used afterwards.
    Input::dispatch(*oldScene);
    // The release comes before the tap that switches scenes, so it is still logged. "go.tap" and
    // everything for Stay are missing.
    EXPECT_EQ(log, (Log{"go.press", "go.release"}));
    EXPECT_EQ(Engine::scene()->name(), "New");
    // The events left in the queue find no receiver but still move and release the pointer, so it
    // ends at the last position and isn't stuck down in the new scene.
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), stayAt);
}

}  // namespace
