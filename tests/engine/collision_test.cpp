#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/collision_world.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/log_capture.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

// Writes "self hook other" for every contact its object hears.
struct Contacts : Component<Contacts> {
    static constexpr const char* kType = "TestContacts";
    // Has to be set before the first contact, because note() uses it unchecked. A cloned recorder
    // keeps the same pointer and so writes to the same log.
    Log* log = nullptr;
    void note(const char* what, Collider& other) { log->push_back(object().name() + " " + what + " " + other.object().name()); }
    void OnContactEnter(Collider& o) override { note("enter", o); }
    void OnContactStay(Collider& o) override { note("stay", o); }
    void OnContactExit(Collider& o) override { note("exit", o); }
};

// Runs `act` on the first contact its object hears.
struct OnFirstEnter : Component<OnFirstEnter> {
    static constexpr const char* kType = "TestOnFirstEnter";
    std::function<void(Object& self, Collider& other)> act;
    bool done = false;
    void OnContactEnter(Collider& o) override {
        if (done) return;
        // Set before the action runs, so an event that the action itself causes cannot start it a
        // second time.
        done = true;
        auto run = act;  // the action may delete this behaviour: nothing of it is touched afterwards
        run(object(), o);
    }
};

class Collision : public ::testing::Test {
protected:
    Log log;  // outlives the scene, which reports exits to it as it is torn down
    ManualClock clock;
    Scene scene{"collision"};

    void SetUp() override { Time::reset(&clock); }
    // The scene goes first, while Time still has its clock; Time then lets go of the clock before
    // that member is destroyed.
    void TearDown() override {
        scene.clear();
        Time::reset(nullptr);
    }

    Collider* place(const std::string& name, ColliderShape shape, Vec2 at, Object* parent = nullptr) {
        Object* o = parent ? parent->createChild(name) : scene.createRoot(name);
        o->setPosition({at.x, at.y, 0});
        auto* c = o->add<Collider>();
        c->shape = shape;
        o->add<Contacts>()->log = &log;
        return c;
    }
    // A recording circle of radius 0.5.
    Collider* circle(const std::string& name, Vec2 at, Object* parent = nullptr) {
        return place(name, ColliderShape::Circle, at, parent);
    }
    // One frame as the engine runs it; returns what was heard during it.
    Log frame() {
        log.clear();
        clock.advance(1.0 / 60);
        Time::beginFrame();
        eng::stepScene(scene, {.collide = &eng::Physics::step});
        return log;
    }
};

}  // namespace

// --- contacts over frames -------------------------------------------------------------------

TEST_F(Collision, EnterStayAndExitFollowTheTouchingPairsFrameByFrame) {
    // A and C ride together at one unit a frame (they touch all along) past B, which stands.
    Collider* a = circle("A", {-3.5f, 0});
    circle("B", {0, 0});
    Collider* c = circle("C", {-3.5f, 0.8f});
    // C rides 0.8 above A, closer than the two radii of 0.5 together. At x = -0.5 its distance to
    // B is sqrt(0.25 + 0.64) = 0.94, so it meets B in the same frame as A does.
    a->velocity = c->velocity = {60, 0};
    const std::vector<Log> frames = {
        {"A enter C", "C enter A"},
        {"A stay C", "C stay A"},
        // x = -0.5: both reach B. New pairs before continuing ones.
        {"A enter B", "B enter A", "B enter C", "C enter B", "A stay C", "C stay A"},
        {"A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B"},
        // x = 1.5: past B. Pairs that came apart before continuing ones.
        {"A exit B", "B exit A", "B exit C", "C exit B", "A stay C", "C stay A"},
        {"A stay C", "C stay A"},
    };
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frame(), frames[i]) << "frame " << i + 1;
    // Six frames of one unit from -3.5 end at 2.5, and the height is unchanged: contacts report
    // touching but do not push.
    EXPECT_NEAR(a->object().position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(c->object().position().y, 0.8f, 1e-6f);
}

TEST_F(Collision, ACollidersContactsEndWhenItLeavesPlayAndStartAfreshWhenItReturns) {
    struct Case {
        const char* name;
        std::function<void(Object& p, Object& b, Collider& cb)> leave;
        Log atOnce;     // heard at the moment it leaves
        Log nextFrame;  // heard in the next frame
        std::function<void(Object& p, Object& b, Collider& cb)> back;  // may be empty
    };
    const Log enterAgain = {"A enter B", "B enter A"};
    auto away = std::make_unique<Object>("away");  // in no scene
    const std::vector<Case> cases = {
        {"hidden", [](Object&, Object& b, Collider&) { b.setActive(false); }, {"A exit B"}, {},
         [](Object&, Object& b, Collider&) { b.setActive(true); }},
        {"parent hidden (a child collider)", [](Object& p, Object&, Collider&) { p.setActive(false); }, {"A exit B"}, {},
         [](Object& p, Object&, Collider&) { p.setActive(true); }},
        // The object stays live: its behaviours hear the end too.
        {"collider disabled", [](Object&, Object&, Collider& cb) { cb.setEnabled(false); }, {"B exit A", "A exit B"}, {},
         [](Object&, Object&, Collider& cb) { cb.setEnabled(true); }},
        {"hidden and shown before the next step",
         [](Object&, Object& b, Collider&) {
             b.setActive(false);
             b.setActive(true);
         },
         {"A exit B"}, enterAgain, {}},
        // Destruction takes effect at the step; the object is gone at the end of the frame.
        {"destroyed", [](Object&, Object& b, Collider&) { b.destroy(); }, {}, {"A exit B"}, {}},
        {"parent destroyed", [](Object& p, Object&, Collider&) { p.destroy(); }, {}, {"A exit B"}, {}},
        // Hears no OnHide either: out of play at the step.
        {"moved under an object in no scene", [&away](Object&, Object& b, Collider&) { b.setParent(away.get()); }, {},
         {"A exit B"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        circle("A", {0, 0});
        Object* p = scene.createRoot("P");
        Collider* cb = circle("B", {0.2f, 0}, p);
        Object& b = cb->object();
        EXPECT_EQ(frame(), enterAgain);
        frame();
        log.clear();
        c.leave(*p, b, *cb);
        EXPECT_EQ(log, c.atOnce);
        EXPECT_EQ(frame(), c.nextFrame);
        if (c.back) {
            c.back(*p, b, *cb);
            EXPECT_EQ(frame(), enterAgain) << "shown again: a fresh enter";
        }
        const bool together = c.back || c.nextFrame == enterAgain;
        EXPECT_EQ(frame(), together ? (Log{"A stay B", "B stay A"}) : Log{});
        scene.clear();
    }
}

// A copy carries the fields but is a collider of its own: it pairs and leaves on its own.
TEST_F(Collision, AClonedColliderJoinsTheWorldOnItsOwn) {
    circle("A", {0, 0});
    Collider* b = circle("B", {0.2f, 0});
    frame();
    Object* copy = b->object().cloneInto(nullptr);
    copy->setName("B2");
    // The copy pairs with A and also with its original, since both sit at the same spot. The two
    // new pairs come before the continuing pair of A and B.
    EXPECT_EQ(frame(), (Log{"A enter B2", "B2 enter A", "B enter B2", "B2 enter B", "A stay B", "B stay A"}));
    log.clear();
    // B ends its pairs at once and is hidden by then, so just its two partners report. The pair of
    // A and the copy is untouched and goes on staying.
    b->object().setActive(false);
    EXPECT_EQ(log, (Log{"A exit B", "B2 exit B"}));
    EXPECT_EQ(frame(), (Log{"A stay B2", "B2 stay A"}));
}

// --- time scale -----------------------------------------------------------------------------

TEST_F(Collision, AtTimeScaleZeroNothingMovesAndNoPairStartsStaysOrEnds) {
    Collider* a = circle("A", {-1.5f, 0});
    a->velocity = {60, 0};
    circle("B", {0, 0});
    Collider* e = circle("E", {10, 0});
    EXPECT_EQ(frame(), (Log{"A enter B", "B enter A"}));  // A at -0.5

    Time::setTimeScale(0);
    e->object().setPosition({0.3f, 0, 0});  // moved by its own code into B...
    a->object().setPosition({3, 0, 0});     // ...and A out of it
    // The overlap changed in both directions, yet no event may come while time stands still. A
    // also keeps its place despite its velocity, because the scaled frame time is zero.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), Log{}) << "frozen frame " << i + 1;
    EXPECT_FLOAT_EQ(a->object().position().x, 3);

    Time::setTimeScale(0.5f);
    // The first moving step catches up with what changed during the freeze, ends before starts. A
    // moves 60 * 0.5 / 60 = 0.5 from 3.
    EXPECT_EQ(frame(), (Log{"A exit B", "B exit A", "B enter E", "E enter B"}));
    EXPECT_NEAR(a->object().position().x, 3.5f, 1e-4f) << "half a unit at half speed";
}

// An object removed while the battle is paused must not leave its partner holding it.
TEST_F(Collision, APartnerRemovedAtTimeScaleZeroStillEndsItsContacts) {
    circle("A", {0, 0});
    Collider* b = circle("B", {0.2f, 0});
    Collider* c = circle("C", {-0.2f, 0});
    frame();
    Time::setTimeScale(0);
    // A, B and C all overlap here, but a frozen frame sends no stays either.
    EXPECT_EQ(frame(), Log{});
    b->object().destroy();
    // The step sends nothing at scale zero, so these exits come from the removal at the end of the
    // frame. Without them A and C would go on holding a collider that no longer exists.
    EXPECT_EQ(frame(), (Log{"A exit B", "C exit B"})) << "sent as B is removed";
    log.clear();
    c->object().setActive(false);
    EXPECT_EQ(log, Log{"A exit C"});
    EXPECT_EQ(frame(), Log{});
}

// --- who touches whom -----------------------------------------------------------------------

TEST_F(Collision, GroupsAndMasksDecideWhichPairsTouch) {
    const int walls = Physics::layerIndex("bolck");
    ASSERT_EQ(walls, 8);
    ASSERT_EQ(Physics::layerIndex("Default"), 0);
    EXPECT_EQ(Physics::layerIndex("nothing"), -1);
    // One collider's filter settings; the defaults are layer 0, a mask of every layer and no
    // group.
    struct Side {
        int layer = 0;
        LayerMask mask = kAllLayers;
        int group = 0;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool touch;
    };
    // The bit for layer 8 is 1 << 8, or 256.
    const LayerMask wallBit = Physics::layerBit(walls);
    // A pair touches if each mask holds the other's layer and the two do not share a non-zero
    // group. Group 0 means no group, so two zeros do not exclude each other. Layer 40 has no bit
    // in a mask, so even full masks on both sides don't let it touch.
    const std::vector<Case> cases = {
        {"no groups, every layer", {}, {}, true},
        {"one non-zero group", {0, kAllLayers, 3}, {0, kAllLayers, 3}, false},
        {"different groups", {0, kAllLayers, 3}, {0, kAllLayers, 4}, true},
        {"one side in a group", {0, kAllLayers, 3}, {}, true},
        {"A's mask leaves out B's layer", {0, ~wallBit, 0}, {walls, kAllLayers, 0}, false},
        {"B's mask leaves out A's layer", {0, kAllLayers, 0}, {walls, wallBit, 0}, false},
        {"each mask holds the other's layer", {9, wallBit, 0}, {walls, Physics::layerBit(9), 0}, true},
        {"a layer outside the mask range", {40, kAllLayers, 0}, {}, false},
    };
    for (const Case& c : cases) {
        Collider* a = circle("A", {0, 0});
        Collider* b = circle("B", {0.5f, 0});
        // Filters are set before the first frame, so the pair is judged by them from its first
        // step.
        a->object().layer = c.a.layer;
        a->mask = c.a.mask;
        a->contactGroup = c.a.group;
        b->object().layer = c.b.layer;
        b->mask = c.b.mask;
        b->contactGroup = c.b.group;
        EXPECT_EQ(frame(), c.touch ? (Log{"A enter B", "B enter A"}) : Log{}) << c.name;
        scene.clear();
    }

    Collider* one = circle("One", {0, 0});
    // Both circles lie on the same spot with open filters, so sharing an object is the one thing
    // that keeps them apart.
    one->object().add<Collider>()->shape = ColliderShape::Circle;
    EXPECT_EQ(frame(), Log{}) << "two colliders of one object";
}

// Past a few members a group is kept apart from the rest, which must change nothing.
TEST_F(Collision, ACrowdOfOneGroupPairsOnlyWithOthers) {
    // The large circle must reach the whole crowd in every frame. The farthest members start 4
    // units out and drift half a unit per frame, about 14.5 units after 21 frames, well within 20.
    Collider* range = circle("R", {0, 0});
    range->radius = 20;
    range->contactGroup = 2;
    for (int i = 0; i < 40; ++i) {
        // Eight columns and five rows, one unit apart: x runs from -4 to 3 and y from -2 to 2.
        Collider* e = circle("E", {static_cast<float>(i % 8) - 4, static_cast<float>(i / 8) - 2});
        e->radius = 0.8f;  // neighbours overlap
        e->contactGroup = 1;
        // Odd and even columns run in opposite directions, so neighbours within the group keep
        // changing while their contacts must stay unreported.
        e->velocity = {i % 2 ? 30.0f : -30.0f, 0};
    }
    Log log1 = frame();
    EXPECT_EQ(std::count(log1.begin(), log1.end(), "R enter E"), 40);
    EXPECT_EQ(std::count(log1.begin(), log1.end(), "E enter R"), 40);
    // 40 pairs heard from both sides make 80 lines. Any pair inside the crowd would raise the
    // total, which the two counts above would miss.
    EXPECT_EQ(log1.size(), 80u);
    for (int f = 0; f < 20; ++f) {
        const Log l = frame();
        EXPECT_EQ(std::count(l.begin(), l.end(), "R stay E"), 40) << "frame " << f + 2;
        EXPECT_EQ(l.size(), 80u) << "frame " << f + 2;
    }
}

TEST_F(Collision, FiltersChangedWhileOverlappingTakeEffectAtTheNextStep) {
    Collider* a = circle("A", {0, 0});
    Collider* b = circle("B", {0.5f, 0});
    a->contactGroup = b->contactGroup = 1;
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(frame(), Log{});
    // Nothing moves in this test, so each event comes from a changed filter on a pair that
    // overlaps all along.
    b->contactGroup = 2;
    EXPECT_EQ(frame(), (Log{"A enter B", "B enter A"}));
    a->mask = 0;
    EXPECT_EQ(frame(), (Log{"A exit B", "B exit A"}));
    // A now accepts just layer 8 while B is still on layer 0, so they stay apart until B's layer
    // changes below.
    a->mask = Physics::layerBit(8);
    EXPECT_EQ(frame(), Log{});
    b->object().layer = 8;
    EXPECT_EQ(frame(), (Log{"A enter B", "B enter A"}));
}

// A touch area under everything: with contacts off it pairs with nothing, yet the pointer and
// the casts still find it; switched on and off again, its pairs start and end as any filter's.
TEST_F(Collision, AColliderWithContactsOffIsNeverPairedButStillFound) {
    Collider* floor = place("Floor", ColliderShape::Box, {0, 0});
    floor->size = {8000, 8000};
    floor->contacts = false;
    Collider* a = circle("A", {-3.5f, 0});
    circle("B", {0, 0});
    a->velocity = {60, 0};  // one unit a frame, through B
    Log heard;
    for (int f = 0; f < 5; ++f) {
        const Log l = frame();
        heard.insert(heard.end(), l.begin(), l.end());
        // A stands at 0.5 in the fourth frame, overlapping B. A floor that was paired silently
        // would show up here in the count although nobody hears it.
        if (f == 3) {
            EXPECT_EQ(CollisionWorld::get().touchingCount(), 1u) << "A and B only";
        }
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "A enter B"), 1);
    for (const std::string& line : heard) EXPECT_EQ(line.find("Floor"), std::string::npos) << line;
    // Half of 8000 is 4000, so this point lies just inside the lower edge.
    EXPECT_TRUE(floor->containsPoint({3000, -3999}));
    // Far from A and B, so the floor is the sole possible result.
    EXPECT_EQ(Physics::overlapCircle({100, 100}, 1), std::vector<Collider*>{floor});

    // A has moved past B by now, so the pairs with the floor are all that can appear. Sorting
    // keeps the check independent of the order in which those pairs are reported.
    floor->contacts = true;
    Log on = frame();
    std::sort(on.begin(), on.end());
    EXPECT_EQ(on, (Log{"A enter Floor", "B enter Floor", "Floor enter A", "Floor enter B"}));
    floor->contacts = false;
    Log off = frame();
    std::sort(off.begin(), off.end());
    EXPECT_EQ(off, (Log{"A exit Floor", "B exit Floor", "Floor exit A", "Floor exit B"}));
}

// The battle field's floor as shipped: the touch area under the whole map, which no collider
// crossing the field ever pairs with.
TEST_F(Collision, TheShippedFloorTakesTouchesButNoContacts) {
    // Registered before reading so that UI components in the scene file are recognised.
    registerUIComponents();
    SceneData data;
    LoadReport report;
    {
        LogLines quiet;  // the game's own components are unknown here: reported and skipped
        readSceneFile("scenes/qz/field.xml", data, report);
    }
    const Object* shipped = nullptr;
    const Object* cameras = nullptr;
    // These pointers look into objects owned by data, which therefore has to outlive them; the
    // scene gets clones instead.
    for (auto& r : data.roots) {
        if (r->name() == "게임화면") shipped = r->find("드래그 / 인게임드래그 / 바닥");
        if (r->name() == "mcameras") cameras = r.get();
    }
    ASSERT_NE(shipped, nullptr) << report.text();
    ASSERT_NE(cameras, nullptr) << report.text();
    const Collider* fc = shipped->get<Collider>();
    ASSERT_NE(fc, nullptr);
    EXPECT_FALSE(fc->contacts);
    EXPECT_EQ(fc->size, (Vec2{8000, 8000}));

    // The floor alone under the battle camera, where the field puts it, with a post to meet.
    scene.addRoot(cameras->cloneTree());
    Object* field = scene.createRoot("field");
    field->setPosition({800, 450, 0});
    Object* floor = field->addChild(shipped->cloneTree());
    // The shipped floor has no recorder of its own. With this one a contact would be noticed from
    // either side, since post and tank carry theirs.
    floor->add<Contacts>()->log = &log;
    Collider* post = place("Post", ColliderShape::Box, {800, 450}, field);
    post->size = {150, 150};
    Collider* tank = circle("Tank", {100, 450}, field);
    tank->radius = 48;
    // 15 units a frame. The tank starts 700 from the post and touches at 75 + 48 = 123, after 577
    // units, so the enter comes in the 39th of the 60 frames.
    tank->velocity = {900, 0};  // across the field in a second
    Log heard;
    for (int f = 0; f < 60; ++f) {
        const Log l = frame();
        heard.insert(heard.end(), l.begin(), l.end());
    }
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Tank enter Post"), 1);
    for (const std::string& line : heard) EXPECT_EQ(line.find("바닥"), std::string::npos) << line;
    // The same floor that took part in no contact must still be found under the pointer, at a spot
    // away from tank and post.
    EXPECT_EQ(Input::hitTest(scene, {1500, 120}), floor);
}

// --- handlers that change the world during dispatch --------------------------------------------

TEST_F(Collision, DispatchSurvivesHandlersThatRemoveOrAddColliders) {
    // A, B and C overlap; A acts on its first enter (with B), while the other events of the
    // same step are still queued.
    struct Case {
        const char* name;
        std::function<void(Scene& scene, Object& self, Collider& other)> act;
        // An exit is owed just to someone who heard the enter. When A destroys B, A has heard "A
        // enter B" and gets its exit, while C, whose enter with B was dropped from the queue, gets
        // neither.
        Log first, second;
    };
    const std::vector<Case> cases = {
        {"destroys the other", [](Scene&, Object&, Collider& other) { other.object().destroy(); },
         {"A enter B", "A enter C", "C enter A", "A exit B"}, {"A stay C", "C stay A"}},
        {"hides the other", [](Scene&, Object&, Collider& other) { other.object().setActive(false); },
         {"A enter B", "A enter C", "C enter A", "A exit B"}, {"A stay C", "C stay A"}},
        // B heard the enter that was under way, so it hears the exit.
        {"destroys itself", [](Scene&, Object& self, Collider&) { self.destroy(); },
         {"A enter B", "B enter A", "B enter C", "C enter B", "B exit A"}, {"B stay C", "C stay B"}},
        {"hides itself", [](Scene&, Object& self, Collider&) { self.setActive(false); },
         {"A enter B", "B enter A", "B enter C", "C enter B", "B exit A"}, {"B stay C", "C stay B"}},
        {"adds a collider",
         [](Scene& scene, Object&, Collider&) { scene.createRoot("D")->add<Collider>()->shape = ColliderShape::Circle; },
         {"A enter B", "B enter A", "A enter C", "C enter A", "B enter C", "C enter B"},
         {"A enter D", "B enter D", "C enter D", "A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B"}},
        // As a scene load does: every object goes at once, queued events with them.
        {"clears the scene", [](Scene& scene, Object&, Collider&) { scene.clear(); }, {"A enter B"}, {}},
    };
    for (const Case& c : cases) {
        Collider* a = circle("A", {0, 0});
        // Added after the recorder, so "A enter B" is written before the action runs; even the row
        // that clears the scene still logs it. The action is copied into the lambda, which then
        // doesn't depend on the table.
        a->object().add<OnFirstEnter>()->act = [&, act = c.act](Object& self, Collider& other) { act(scene, self, other); };
        // B and C are 0.2 apart and each 0.1 from A, so all three pairs start in the same step.
        circle("B", {0.1f, 0});
        circle("C", {-0.1f, 0});
        EXPECT_EQ(frame(), c.first) << c.name;
        // The second frame shows that no stale event or half-ended pair is left over. A collider
        // added during dispatch enters here, not in the step that was running.
        EXPECT_EQ(frame(), c.second) << c.name;
        scene.clear();
    }
}

// --- the engine's frame -----------------------------------------------------------------------

namespace {
// Logs each tick to the same list as the contacts, which makes the order of ticks and physics
// visible.
struct Ticks : Component<Ticks> {
    static constexpr const char* kType = "TestTicks";
    Log* log = nullptr;
    void Tick() override { log->push_back(object().name() + " tick"); }
};
}  // namespace

// Runs the engine's own loop instead of the fixture's imitation of it. A second object with the
// same recorders makes both sides of the contact audible.
TEST(CollisionStep, InstalledItRunsInTheEngineFrameAfterTheTicks) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("km_collision_" + std::to_string(::getpid()));
    // Components and engine hold pointers to these locals, so the engine is shut down before they
    // go out of scope.
    Log log;
    ManualClock clock;
    EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = (dir / "user").string();
    cfg.clock = &clock;
    std::string error;
    ASSERT_TRUE(Engine::init(cfg, &error)) << error;
    Physics::install();  // after init, which starts the frame without one
    auto s = std::make_unique<Scene>("battle");
    for (const char* name : {"A", "B"}) {
        Object* o = s->createRoot(name);
        o->add<Ticks>()->log = &log;
        o->add<Contacts>()->log = &log;
        o->add<Collider>()->shape = ColliderShape::Circle;
    }
    // A starts 2.5 away and moves one unit per frame: at -1.5 it does not reach B yet, at -0.5 it
    // does. The first frame therefore shows ticks alone.
    s->root(0)->setPosition({-2.5f, 0, 0});
    s->root(0)->get<Collider>()->velocity = {60, 0};
    Engine::scenes().adopt(std::move(s));
    clock.advance(1.0 / 60);
    Engine::frame();
    EXPECT_EQ(log, (Log{"A tick", "B tick"}));
    log.clear();
    clock.advance(1.0 / 60);
    Engine::frame();
    // Both ticks come before the contacts, so the step works with the positions of this frame's
    // ticks.
    EXPECT_EQ(log, (Log{"A tick", "B tick", "A enter B", "B enter A"}));
    // An empty step takes the physics out of the engine frame again, since an installed step is
    // engine-wide and not part of this scene.
    Engine::setPhysicsStep({});
    Engine::shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// --- scene files ------------------------------------------------------------------------------

TEST(CollisionSceneFile, ColliderFieldsIncludingMaskGroupAndVelocity) {
    // The reader creates components by their registered type, and nothing else in this test
    // registers the collider.
    ComponentRegistry::add<Collider>();
    struct Case {
        const char* attrs;
        LayerMask mask;
        const char* error;  // part of the expected report; nullptr: none
    };
    // A mask is a list of layer names or a number. "Default;bolck" sets bits 0 and 8, so 1 + 256 =
    // 0x101; 0x300 sets bits 8 and 9. One unknown name voids the whole list: "Default;walls" falls
    // back to every layer, not to Default alone.
    const std::vector<Case> cases = {
        {R"(mask="Default;bolck")", 0x101, nullptr},
        {R"(mask=" bolck ")", 0x100, nullptr},
        {R"(mask="256")", 0x100, nullptr},
        {R"(mask="0x300")", 0x300, nullptr},
        {R"(mask="-1")", kAllLayers, nullptr},
        {R"(mask="0")", 0, nullptr},
        {"", kAllLayers, nullptr},
        {R"(mask="Default;walls")", kAllLayers, "\"walls\" is not a layer"},
        {R"(mask="12abc")", kAllLayers, "is not a layer mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        const std::string text = std::string(R"(<scene name="s"><object name="o"><Collider shape="capsule" size="1 3" )") +
                                 c.attrs + R"( group="2" velocity="3 -4" radius="2"/></object></scene>)";
        SceneData data;
        LoadReport report;
        readSceneText(text, "c.xml", data, report);
        ASSERT_EQ(data.roots.size(), 1u);
        const Collider* col = data.roots[0]->get<Collider>();
        ASSERT_NE(col, nullptr);
        // The fields around the mask are checked for the failing rows too: a bad mask must not
        // cost the collider its other attributes.
        EXPECT_EQ(col->mask, c.mask);
        EXPECT_EQ(col->shape, ColliderShape::Capsule);
        EXPECT_EQ(col->size, (Vec2{1, 3}));
        EXPECT_EQ(col->contactGroup, 2);
        EXPECT_EQ(col->velocity, (Vec2{3, -4}));
        if (c.error) EXPECT_NE(report.text().find(c.error), std::string::npos) << report.text();
        else EXPECT_TRUE(report.ok()) << report.text();
    }
    // Contacts are on unless switched off. Deducing the pairs turns both literals into const
    // char*, which gives the two entries the same type despite their different lengths.
    for (const auto& [attrs, contacts] : {std::pair{"", true}, std::pair{R"(contacts="false")", false}}) {
        SceneData data;
        LoadReport report;
        readSceneText(std::string(R"(<scene name="s"><object name="o"><Collider )") + attrs + "/></object></scene>", "c.xml", data,
                      report);
        ASSERT_EQ(data.roots.size(), 1u);
        EXPECT_EQ(data.roots[0]->get<Collider>()->contacts, contacts) << attrs;
    }
}

// --- shapes in the world ----------------------------------------------------------------------

TEST_F(Collision, CapsuleAxisFollowsItsLongerScaledSideAndTheObjectsRotation) {
    // A capsule of a given size, rotation and scale, with a point to test against it.
    struct Case {
        const char* name;
        Vec2 size;
        float rotation;
        Vec2 scale;
        Vec2 point;
        bool inside;
    };
    // The longer side after scaling is the axis, and half the shorter one is the cap radius. Size
    // 1 x 3 has cap centres at y = +-1 and radius 0.5, so (0.45, 1.45) is 0.64 from a centre and
    // outside, though within the bounding box. Scaled by 4 x 1 it becomes 4 x 3 and lies down,
    // reaching x = 2.
    const std::vector<Case> cases = {
        {"upright: along the axis", {1, 3}, 0, {1, 1}, {0, 1.4f}, true},
        {"upright: the cap is round", {1, 3}, 0, {1, 1}, {0.45f, 1.45f}, false},
        {"upright: beside it", {1, 3}, 0, {1, 1}, {0.6f, 0}, false},
        {"upright: inside its side", {1, 3}, 0, {1, 1}, {0.45f, 0}, true},
        {"lying", {3, 1}, 0, {1, 1}, {1.4f, 0}, true},
        {"lying: above it", {3, 1}, 0, {1, 1}, {0, 0.6f}, false},
        {"upright turned a quarter", {1, 3}, 90, {1, 1}, {-1.4f, 0}, true},
        {"upright turned a quarter: no longer upright", {1, 3}, 90, {1, 1}, {0, 1.4f}, false},
        {"upright turned 45", {1, 3}, 45, {1, 1}, {-0.98f, 0.98f}, true},
        {"upright turned 45: across", {1, 3}, 45, {1, 1}, {0.98f, 0.98f}, false},
        {"round, stretched upright by scale", {1, 1}, 0, {1, 3}, {0, 1.4f}, true},
        {"round, stretched: the cap is round", {1, 1}, 0, {1, 3}, {0.45f, 1.45f}, false},
        {"upright, squashed into lying", {1, 3}, 0, {4, 1}, {1.9f, 0}, true},
    };
    for (const Case& c : cases) {
        Collider* col = place("K", ColliderShape::Capsule, {0, 0});
        col->size = c.size;
        col->object().setRotation(c.rotation);
        col->object().setLocalScale({c.scale.x, c.scale.y, 1});
        EXPECT_EQ(col->containsPoint(c.point), c.inside) << c.name;
        // Casts see the same shape: a ray from the point outward starts inside exactly when it is.
        EXPECT_EQ(static_cast<bool>(Physics::raycast(c.point, {0, 0}, 0)), c.inside) << c.name;
        scene.clear();
    }
}

TEST_F(Collision, RotatedScaledAndMirroredBoxesAreHitWhereTheyStand) {
    // A 2 x 1 box at the origin, hit by a ray from (10, 0) going left.
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        float parentRotation;
        Vec2 parentScale;
        Vec2 offset;
        float distance;
    };
    // The distance is 10 minus the box's reach along x. Plain that is 1, so 9; after a quarter
    // turn half the height, 0.5, so 9.5. Scale applies before the object's own rotation, so the
    // stretched and turned box also gives 9.5. Mirroring moves the offset from 1 to -1, the box
    // spans -2 to 0, and the ray stops at 10.
    const std::vector<Case> cases = {
        {"plain", 0, {1, 1}, 0, {1, 1}, {}, 9},
        {"turned a quarter", 90, {1, 1}, 0, {1, 1}, {}, 9.5f},
        {"stretched", 0, {3, 1}, 0, {1, 1}, {}, 7},
        {"stretched, then turned", 90, {3, 1}, 0, {1, 1}, {}, 9.5f},
        {"under a scaled parent, turned", 90, {1, 1}, 0, {2, 2}, {}, 9},
        {"under a turned parent, stretched", 0, {3, 1}, 90, {1, 1}, {}, 9.5f},
        {"turned 45: the line y = 0 crosses it at x = 0.707", 45, {1, 1}, 0, {1, 1}, {}, 10 - 0.70711f},
        {"mirrored: the offset flips", 0, {-1, 1}, 0, {1, 1}, {1, 0}, 10},
    };
    for (const Case& c : cases) {
        Object* parent = scene.createRoot("P");
        parent->setLocalRotation(c.parentRotation);
        parent->setLocalScale({c.parentScale.x, c.parentScale.y, 1});
        Collider* box = place("Box", ColliderShape::Box, {0, 0}, parent);
        box->size = {2, 1};
        box->offset = c.offset;
        box->object().setLocalRotation(c.rotation);
        box->object().setLocalScale({c.scale.x, c.scale.y, 1});
        // The reach of 20 goes well past the box, so a miss would mean a wrong shape and not a
        // short ray.
        const CastHit hit = Physics::raycast({10, 0}, {-1, 0}, 20);
        EXPECT_EQ(hit.collider, box) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.point.x, 10 - c.distance, 1e-4f) << c.name;
        scene.clear();
    }
}

// --- casts ----------------------------------------------------------------------------------

namespace {
// One cast and its expected result, in world units; the fields after hit are zero for a miss.
struct CastCase {
    const char* name;
    float radius;  // < 0: a ray; else a circle cast of this radius
    Vec2 origin, direction;
    float distance;
    bool hit;
    float hitDistance;
    Vec2 point;
};
}  // namespace

TEST_F(Collision, CastsAgainstEachShapeReportDistanceAndPointInTheGamesConvention) {
    // Each target centred on (5, 0): a circle of radius 1, a 2 x 2 box, an upright capsule of
    // width 1 and length 3 (cap centres at y = +-1). Shape casts stop within Box2D's slop.
    constexpr float kRay = -1;
    const Vec2 right{1, 0};
    struct Target {
        const char* name;
        ColliderShape shape;
        std::vector<CastCase> cases;
    };
    // A circle cast reports how far its centre travelled, but the point where it touches the
    // target. Radius 0.5 against radius 1 at x = 5 stops 1.5 short, at 3.5, with the point at (4,
    // 0). Distances are in units even for a direction of length 2: at y = 0.5 the ray meets the
    // circle at 5 - sqrt(0.75) = 4.134. A cast that starts in contact reports 0.
    const std::vector<Target> targets = {
        {"circle", ColliderShape::Circle, {
            {"ray", kRay, {0, 0}, right, 10, true, 4, {4, 0}},
            {"ray off the axis, unnormalised direction", kRay, {0, 0.5f}, {2, 0}, 10, true, 4.13397f, {4.13397f, 0.5f}},
            {"ray from above", kRay, {5, 5}, {0, -1}, 10, true, 4, {5, 1}},
            {"ray too short", kRay, {0, 0}, right, 3, false, 0, {}},
            {"ray passing by", kRay, {0, 3}, right, 10, false, 0, {}},
            {"ray starting inside", kRay, {5, 0.2f}, right, 10, true, 0, {5, 0.2f}},
            {"ray with no direction, outside", kRay, {0, 0}, {0, 0}, 10, false, 0, {}},
            {"ray with no direction, inside", kRay, {5, 0.2f}, {0, 0}, 10, true, 0, {5, 0.2f}},
            {"ray of infinite reach", kRay, {-100, 0}, right, INFINITY, true, 104, {4, 0}},
            {"circle", 0.5f, {0, 0}, right, 10, true, 3.5f, {4, 0}},
            {"circle grazing", 0.5f, {0, 1.3f}, right, 10, true, 4.25167f, {4.50111f, 0.86667f}},
            {"circle starting in contact", 0.5f, {3.7f, 0}, right, 10, true, 0, {4, 0}},
            {"circle starting in contact, no direction", 0.5f, {3.7f, 0}, {0, 0}, 0, true, 0, {4, 0}},
            {"circle going away", 0.5f, {0, 0}, {-1, 0}, 10, false, 0, {}},
        }},
        {"box", ColliderShape::Box, {
            {"ray", kRay, {0, 0}, right, 10, true, 4, {4, 0}},
            {"ray off the axis, unnormalised direction", kRay, {0, 0.5f}, {2, 0}, 10, true, 4, {4, 0.5f}},
            {"ray from above", kRay, {5, 5}, {0, -1}, 10, true, 4, {5, 1}},
            {"ray too short", kRay, {0, 0}, right, 3, false, 0, {}},
            {"ray passing by", kRay, {0, 3}, right, 10, false, 0, {}},
            {"ray starting inside", kRay, {5, 0.2f}, right, 10, true, 0, {5, 0.2f}},
            {"ray with no direction, inside", kRay, {5, 0.2f}, {0, 0}, 10, true, 0, {5, 0.2f}},
            {"circle", 0.5f, {0, 0}, right, 10, true, 3.5f, {4, 0}},
            {"circle meeting the corner", 0.5f, {0, 1.3f}, right, 10, true, 3.6f, {4, 1}},
            {"circle starting in contact", 0.5f, {3.7f, 0}, right, 10, true, 0, {4, 0}},
            {"circle going away", 0.5f, {0, 0}, {-1, 0}, 10, false, 0, {}},
        }},
        {"capsule", ColliderShape::Capsule, {
            {"ray", kRay, {0, 0}, right, 10, true, 4.5f, {4.5f, 0}},
            {"ray off the axis, unnormalised direction", kRay, {0, 0.5f}, {2, 0}, 10, true, 4.5f, {4.5f, 0.5f}},
            {"ray from above meets the cap", kRay, {5, 5}, {0, -1}, 10, true, 3.5f, {5, 1.5f}},
            {"ray through the cap's corner room", kRay, {0, 1.45f}, right, 10, true, 4.78206f, {4.78206f, 1.45f}},
            {"ray too short", kRay, {0, 0}, right, 4, false, 0, {}},
            {"ray passing by", kRay, {0, 3}, right, 10, false, 0, {}},
            {"ray starting inside", kRay, {5, 1.2f}, right, 10, true, 0, {5, 1.2f}},
            {"ray with no direction, inside the cap", kRay, {5, 1.4f}, {0, 0}, 10, true, 0, {5, 1.4f}},
            {"ray with no direction, beside the cap", kRay, {5.4f, 1.4f}, {0, 0}, 10, false, 0, {}},
            {"circle", 0.5f, {0, 0}, right, 10, true, 4, {4.5f, 0}},
            {"circle meeting the cap", 0.5f, {0, 1.3f}, right, 10, true, 4.04606f, {4.52303f, 1.15f}},
            // Clear of it at the start (0.8 from its side), so a plain hit.
            {"circle starting near", 0.5f, {3.7f, 0}, right, 10, true, 0.3f, {4.5f, 0}},
            {"circle near, no direction", 0.5f, {3.7f, 0}, {0, 0}, 10, false, 0, {}},
        }},
    };
    for (const Target& t : targets) {
        Collider* target = place(t.name, t.shape, {5, 0});
        target->radius = 1;
        // Circles use the radius and the other shapes the size; setting both lets one set-up serve
        // all targets.
        target->size = t.shape == ColliderShape::Capsule ? Vec2{1, 3} : Vec2{2, 2};
        for (const CastCase& c : t.cases) {
            SCOPED_TRACE(std::string(t.name) + ": " + c.name);
            const CastHit hit = c.radius < 0 ? Physics::raycast(c.origin, c.direction, c.distance)
                                             : Physics::circleCast(c.origin, c.radius, c.direction, c.distance);
            // Rays are held to a tight limit, circle casts to a wider one because they stop within
            // the slop mentioned above.
            const float tolerance = c.radius < 0 ? 1e-4f : 0.02f;
            EXPECT_EQ(hit.collider, c.hit ? target : nullptr);
            EXPECT_EQ(static_cast<bool>(hit), c.hit);
            EXPECT_NEAR(hit.distance, c.hitDistance, tolerance);
            EXPECT_NEAR(hit.point.x, c.point.x, tolerance);
            EXPECT_NEAR(hit.point.y, c.point.y, tolerance);
            if (!c.hit) {
                // The loose comparison above would accept a small leftover value from an abandoned
                // hit, so a miss is also compared exactly.
                EXPECT_TRUE(hit.distance == 0 && hit.point == Vec2{}) << "a miss is exactly 0 and (0, 0)";
            }
        }
        // The targets share one position, so the old one has to go before the next is placed.
        scene.clear();
    }
}

TEST_F(Collision, CastsFindTheNearestLiveColliderOfTheirMask) {
    // Built far one first, so the nearer one is not simply the first in any list.
    Collider* far = place("Far", ColliderShape::Box, {6, 0});
    // Boxes are one unit wide by default, so the near face of this one is at 2.5 and that of the
    // far one at 5.5.
    Collider* near = place("Near", ColliderShape::Box, {3, 0});
    near->object().layer = Physics::layerIndex("bolck");
    const LayerMask walls = Physics::layerBit(Physics::layerIndex("bolck"));
    const LayerMask plain = Physics::layerBit(0);
    struct Case {
        const char* name;
        LayerMask mask;
        Collider* expected;
        float distance;
    };
    const std::vector<Case> cases = {
        {"every layer", kAllLayers, near, 2.5f},
        {"walls only", walls, near, 2.5f},
        {"walls left out", plain, far, 5.5f},
        {"no layer", 0, nullptr, 0},
    };
    // No frame has run yet, so the casts must already know colliders that have not been through a
    // step.
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::raycast({0, 0}, {1, 0}, 10, c.mask).collider, c.expected) << c.name;
        EXPECT_NEAR(Physics::raycast({0, 0}, {1, 0}, 10, c.mask).distance, c.distance, 1e-4f) << c.name;
        // Just the collider is compared, as a circle of radius 0.25 stops that much earlier than
        // the ray.
        EXPECT_EQ(Physics::circleCast({0, 0}, 0.25f, {1, 0}, 10, c.mask).collider, c.expected) << c.name;
    }
    near->object().setActive(false);
    EXPECT_EQ(Physics::raycast({0, 0}, {1, 0}, 10).collider, far) << "a hidden collider is not hit";
    near->object().setActive(true);
    // Destruction is only marked until a frame's removals run, and none does here, so the object
    // is still in the scene when the cast must pass it over.
    near->object().destroy();
    EXPECT_EQ(Physics::raycast({0, 0}, {1, 0}, 10).collider, far) << "nor one waiting for removal";
}

TEST_F(Collision, OverlapCircleListsTheLiveCollidersItTouches) {
    // Sorted, so the checks depend on which colliders are found and not on their order.
    auto names = [](const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    circle("Centre", {0, 0});
    circle("Edge", {2.4f, 0});  // its rim reaches 1.9: inside a blast of 2
    // Its rim reaches 2.1, just beyond the blast, while the wall's face at y = -1.9 is just within
    // it.
    circle("Out", {2.6f, 0});
    place("Wall", ColliderShape::Box, {0, -2.4f})->object().layer = 8;
    circle("Hidden", {0.5f, 0})->object().setActive(false);
    EXPECT_EQ(names(Physics::overlapCircle({0, 0}, 2)), (std::vector<std::string>{"Centre", "Edge", "Wall"}));
    // The inverted bit leaves every layer but 8, which drops the wall and nothing else.
    EXPECT_EQ(names(Physics::overlapCircle({0, 0}, 2, ~Physics::layerBit(8))), (std::vector<std::string>{"Centre", "Edge"}));
    EXPECT_EQ(names(Physics::overlapCircle({10, 10}, 2)), std::vector<std::string>{});
}

// Casts see objects moved by their own code once a new frame began, not only after a step.
TEST_F(Collision, CastsSeeCollidersMovedSinceTheLastStep) {
    Collider* c = circle("C", {5, 0});
    frame();
    c->object().setPosition({0, 5, 0});
    clock.advance(1.0 / 60);
    // No physics step runs after the move, so the cast itself has to pick up the new position.
    // Looking along both axes shows that the old place is empty as well as the new one filled.
    Time::beginFrame();
    EXPECT_EQ(Physics::raycast({0, 0}, {1, 0}, 10).collider, nullptr);
    EXPECT_EQ(Physics::raycast({0, 0}, {0, 1}, 10).collider, c);
}

TEST_F(Collision, AStandingColliderIsFoundWhereItsParentItsScaleOrItsReturnToPlayPutIt) {
    // A box that never moves itself, under a parent that does; a circle standing at x = 10.
    Object* parent = scene.createRoot("P");
    Collider* box = place("Box", ColliderShape::Box, {0, 0}, parent);
    box->size = {2, 2};
    circle("C", {10, 0});
    auto at = [&](Vec2 p) {
        const std::vector<Collider*> found = Physics::overlapCircle(p, 0.1f);
        return std::find(found.begin(), found.end(), box) != found.end();
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 inside, outside;  // where the box now is, and where it no longer is
        Log heard;             // by the change and the frame after it
    };
    const std::vector<Step> steps = {
        {"standing", [] {}, {0, 0}, {10, 0}, {}},
        {"its parent moved onto the circle", [&] { parent->setLocalPosition({10, 0, 0}); }, {10, 0}, {0, 0},
         {"Box enter C", "C enter Box"}},
        {"its parent scaled", [&] { parent->setLocalScale({4, 4, 1}); }, {13.5f, 0}, {15, 0},
         {"Box stay C", "C stay Box"}},
        {"hidden, moved away while hidden", [&] {
             box->object().setActive(false);
             parent->setLocalPosition({-10, 0, 0});
         }, {15, 15}, {-10, 0}, {"C exit Box"}},  // the hidden box hears nothing
        {"shown again", [&] { box->object().setActive(true); }, {-10, 0}, {10, 0}, {}},
        {"its own offset changed", [&] { box->offset = {5, 0}; }, {10, 0}, {-10, 0},
         {"Box enter C", "C enter Box"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        log.clear();
        s.change();  // a hide ends its contacts at once
        Log heard = log;
        const Log stepped = frame();
        heard.insert(heard.end(), stepped.begin(), stepped.end());
        EXPECT_EQ(heard, s.heard);
        if (box->object().activeSelf()) {
            EXPECT_TRUE(at(s.inside));
        }
        EXPECT_FALSE(at(s.outside));
    }
}

// Only colliders whose world shape may have changed are placed again: a move, turn or scale of
// the object or of any ancestor, a new parent, or a change of the collider's own fields. Each
// change below brings B onto A (a contact begins) and places B (and only B) again; a frame in
// which nothing changed places nothing.
TEST_F(Collision, OnlyCollidersWhoseObjectOrFieldsChangedArePlacedAgain) {
    struct Case {
        const char* what;
        std::function<void(Object& grand, Object& parent, Object& other, Collider& b)> change;
    };
    const std::vector<Case> cases = {
        {"moved itself", [](Object&, Object&, Object&, Collider& b) { b.object().setLocalPosition({-3, 0, 0}); }},
        {"its parent moved", [](Object&, Object& p, Object&, Collider&) { p.setLocalPosition({-3, 0, 0}); }},
        {"its grandparent moved", [](Object& g, Object&, Object&, Collider&) { g.setLocalPosition({-6, 0, 0}); }},
        {"its parent turned", [](Object&, Object& p, Object&, Collider&) { p.setLocalRotation(180); }},
        {"its grandparent scaled", [](Object& g, Object&, Object&, Collider&) { g.setLocalScale({0.05f, 0.05f, 1}); }},
        {"put under another parent", [](Object&, Object&, Object& q, Collider& b) { b.object().setParent(&q, false); }},
        {"its radius grew", [](Object&, Object&, Object&, Collider& b) { b.radius = 6; }},
        {"its object's layer came into A's mask", [](Object&, Object&, Object&, Collider& b) { b.object().layer = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear();
        log.clear();
        Collider* a = circle("A", {0, 0});
        a->mask = Physics::layerBit(0) | Physics::layerBit(8);
        // B sits 3 to the right of its parent, which stands 3 to the right of the grandparent
        // at the origin: B at x = 6, out of A's reach. Every change brings it within it.
        Object* grand = scene.createRoot("G");
        Object* parent = grand->createChild("P");
        parent->setLocalPosition({3, 0, 0});
        Object* other = scene.createRoot("Q");
        other->setLocalPosition({-3, 0, 0});
        Collider* b = circle("B", {6, 0}, parent);
        if (std::string(c.what).find("layer") != std::string::npos) {
            b->object().setPosition({0.5f, 0, 0});
            b->object().layer = 3;  // on A, but not in A's mask yet
        }
        circle("Far", {100, 100});
        frame();
        frame();
        CollisionWorld& world = CollisionWorld::get();
        const uint64_t still = world.resyncCount();
        EXPECT_EQ(frame(), Log{});
        EXPECT_EQ(world.resyncCount(), still) << "nothing moved: nothing is placed again";
        c.change(*grand, *parent, *other, *b);
        const Log heard = frame();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "A enter B"), heard.end());
        EXPECT_EQ(world.resyncCount(), still + 1) << "B alone is placed again";
    }
}
