// What the frame keeps between frames instead of walking the scene again: the behaviours that
// tick, the behaviours with routines, the root canvases, the world matrices, the touching pairs;
// and the shortcuts taken on the way (component lookups by tag, hooks a class never implemented,
// the cheap shape tests, the unturned matrix).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <box2d/b2_distance.h>
#include <unistd.h>

#include "engine/collider.h"
#include "engine/collision_shape.h"
#include "engine/collision_world.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/ui_internal.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

// --- component lookups ----------------------------------------------------------------------

struct Base : Component<Base> {
    static constexpr const char* kType = "TestBase";
};
// Naming Base as the second argument puts it in Leaf's chain, so a lookup for either class finds a
// Leaf. Plain below names no such link and counts as a plain Base to the tagged lookups.
struct Leaf : Component<Leaf, Base> {
    static constexpr const char* kType = "TestLeaf";
};
// Derived without a Component of its own: a Base for every lookup, its own class by cast.
struct Plain : Base {
    int ticks = 0;
    void Tick() override { ++ticks; }
};

TEST(FrameLists, ComponentLookupsFindTheFirstOfTheClassOrDerivedFromIt) {
    Object a("a");
    auto* image = a.add<Image>();
    auto* leaf = a.add<Leaf>();
    Object b("b");
    // Plain must go in before the bare Base: get<Base>() is expected to return the first match in
    // order of adding, and swapping these two lines would make it return base.
    auto* plain = b.add<Plain>();
    auto* base = b.add<Base>();
    // Each row holds both pointers as Behaviour*, so different classes can share one table and be
    // compared by address. A lookup that finds nothing stays null in the conversion.
    struct Case {
        const char* what;
        Behaviour* got;
        Behaviour* want;
    };
    const Case cases[] = {
        {"Leaf through its own tag", a.get<Leaf>(), leaf},
        {"Leaf as its Component base", a.get<Base>(), leaf},
        {"Image as a Graphic (no tag)", a.get<Graphic>(), image},
        {"Image by tag", a.get<Image>(), image},
        {"no Text", a.get<Text>(), nullptr},
        {"Plain is the first Base", b.get<Base>(), plain},
        {"Plain by cast", b.get<Plain>(), plain},
        {"no Leaf among Bases", b.get<Leaf>(), nullptr},
    };
    // EXPECT lets the remaining rows run after one fails, and the text names the lookup that went
    // wrong.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_NE(base, nullptr);
}

// --- hooks a class never implemented ----------------------------------------------------------

struct Quiet : Component<Quiet> {
    static constexpr const char* kType = "TestQuiet";
};
// Adds hooks below a Component that has none: they must still be called.
struct Talker : Quiet {
    // Borrowed and dereferenced without a check, so it has to be set before the first Tick or
    // contact.
    Log* log = nullptr;
    void Tick() override { log->push_back(object().name() + " tick"); }
    void OnContactStay(Collider& o) override { log->push_back(object().name() + " stay " + o.object().name()); }
};

TEST(FrameLists, HooksAddedBelowAComponentWithoutThemAreStillCalled) {
    EXPECT_EQ(Quiet().implementedHooks(), 0);
    EXPECT_EQ(Collider().implementedHooks(), 0) << "a collider's own contact hooks are empty";
    ManualClock clock;
    Time::reset(&clock);
    Log log;
    {
        Scene scene("hooks");
        for (const char* name : {"A", "B"}) {
            Object* o = scene.createRoot(name);
            o->add<Collider>()->shape = ColliderShape::Circle;
            o->add<Quiet>();
            o->add<Talker>()->log = &log;
        }
        for (int i = 0; i < 3; ++i) {
            log.clear();
            clock.advance(1.0 / 60);
            Time::beginFrame();
            eng::stepScene(scene, {.collide = &eng::Physics::step});
        }
        EXPECT_EQ(log, (Log{"A tick", "B tick", "A stay B", "B stay A"}));
        scene.clear();
    }
    Time::reset(nullptr);
}

// --- the tick list and the routine hosts --------------------------------------------------------

// Ticks and runs one routine while shown (started when it begins and at every later showing),
// writing both into a shared journal.
struct Walker : Component<Walker> {
    static constexpr const char* kType = "TestWalker";
    Log* log = nullptr;
    // Set by OnBegin and read in two places: OnShow uses it to leave the first start to OnBegin,
    // and expected() uses it to leave out walkers that have not begun.
    bool begun = false;
    // The frame in which the current loop was started. expected() needs it because a loop writes
    // nothing in its starting frame.
    uint64_t startedFrame = 0;
    // Declaring the copy constructor below removes the implicit default constructor, and
    // add<Walker>() with no arguments needs one.
    Walker() = default;
    // A copy has begun nothing yet.
    Walker(const Walker& o) : Component<Walker>(o), log(o.log) {}
    // The wait comes before the first write, so a loop started in frame 5 first writes in frame 6.
    // The routine holds a bare pointer to its Walker and must not be resumed once that is gone.
    static Routine Loop(Walker* self) {
        while (true) {
            co_await NextFrame{};
            self->log->push_back("R " + self->object().name());
        }
    }
    void start() {
        startedFrame = Time::frameCount();
        StartRoutine(Loop(this));
    }
    void OnBegin() override {
        begun = true;
        start();
    }
    // The loop is expected to end when the walker is hidden, so a later showing starts a new one.
    // If the old loop lived on, the journal would hold two R lines for this walker in one frame.
    void OnShow() override {
        if (begun) start();
    }
    void Tick() override { log->push_back("T " + object().name()); }
};

// The tick order and the routine order of this frame, by walking the tree as the frame is
// specified: depth first, live and begun behaviours; routines only from earlier frames.
void expected(const Scene& scene, Log& ticks, Log& routines) {
    ticks.clear();
    routines.clear();
    scene.visit([&](Object& o) {
        // Returning false also skips the children, so an inactive or doomed object takes
        // everything below it out of both orders. A disabled Walker does not: it is passed over
        // below and the walk goes on into the children.
        if (!o.activeSelf() || o.pendingDestroy()) return false;
        for (auto& b : o.behaviours())
            if (auto* w = dynamic_cast<Walker*>(b.get()); w && w->enabled() && w->begun) {
                ticks.push_back("T " + o.name());
                // A walker that begins in frame 5 is stamped 5, so it gives a T line in frame 5
                // but no R line until frame 6. One shown between frames 5 and 6 is also stamped 5
                // and gives both in frame 6.
                if (w->startedFrame < Time::frameCount()) routines.push_back("R " + o.name());
            }
        return true;
    });
}

// One frame part by part (not stepScene), each part's hooks checked on their own against a
// walk of the tree as that part begins.
void stepAndCheck(Scene& scene, ManualClock& clock, Log& log, int frame) {
    clock.advance(1.0 / 60);
    Time::beginFrame();
    scene.runBegins();
    Log ticks, routines;
    expected(scene, ticks, routines);
    log.clear();
    scene.runTicks();
    ASSERT_EQ(log, ticks) << "frame " << frame;
    expected(scene, ticks, routines);
    log.clear();
    scene.runRoutines();
    ASSERT_EQ(log, routines) << "frame " << frame;
    scene.runRemovals();
}

TEST(FrameLists, TickAndRoutineOrderFollowEveryChangeToTheTree) {
    ManualClock clock;
    Time::reset(&clock);
    Log log;
    {
        Scene scene("walk");
        std::vector<Object*> all;
        int named = 0;
        auto make = [&](Object* parent) {
            const std::string name = "o" + std::to_string(named++);
            Object* o = parent ? parent->createChild(name) : scene.createRoot(name);
            // Some hold nothing that ticks: their activity alone leaves the list as it is.
            if (named % 4 != 1) o->add<Walker>()->log = &log;
            if (named % 3 == 0) o->add<Walker>()->log = &log;  // two on one object
            all.push_back(o);
        };
        for (int i = 0; i < 4; ++i) make(nullptr);
        for (int i = 0; i < 20; ++i) make(all[static_cast<size_t>(i % 7)]);

        std::mt19937 rng(7);
        auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
        for (int frame = 0; frame < 400; ++frame) {
            // A few changes between frames, of every kind the lists depend on.
            for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k) {
                Object* o = pick();
                switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
                    case 0: o->setActive(!o->activeSelf()); break;
                    case 1:
                        if (!o->behaviours().empty()) {
                            Behaviour* b = o->behaviours().front().get();
                            b->setEnabled(!b->enabled());
                        }
                        break;
                    case 2: {
                        Object* p = pick();
                        if (p != o && !p->isDescendantOf(o)) o->setParent(p);
                        break;
                    }
                    case 3: o->setParent(nullptr); break;
                    case 4: o->setSiblingIndex(std::uniform_int_distribution<int>(0, 5)(rng)); break;
                    case 5: make(o); break;
                    case 6:
                        if (all.size() > 12 && o->parent()) {
                            std::erase_if(all, [&](Object* x) { return x == o || x->isDescendantOf(o); });
                            o->destroy();
                        }
                        break;
                    case 7: break;  // a quiet frame
                    case 8:  // one that ticks, later, on an object that may have held none
                        if (o->behaviours().size() < 3) o->add<Walker>()->log = &log;
                        break;
                    case 9:  // a whole tree at once, under any object
                        if (all.size() < 60) {
                            Object* copy = o->cloneInto(pick());
                            scene.visit([&](Object& x) {
                                if (&x == copy || x.isDescendantOf(copy)) all.push_back(&x);
                                return true;
                            });
                        }
                        break;
                }
            }
            ASSERT_NO_FATAL_FAILURE(stepAndCheck(scene, clock, log, frame));
        }
        scene.clear();
    }
    Time::reset(nullptr);
}

// Runs `change` from its Tick: placed last in the scene, the pass has seen every other Tick
// by then, so the frame's ticks are still those of the tree as the frame began.
struct LastWord : Component<LastWord> {
    static constexpr const char* kType = "TestLastWord";
    std::function<void()> change;
    void Tick() override {
        if (change) change();
    }
};

// Pools of many siblings, most changes only showing, hiding, enabling or beginning something:
// the list is mended in the subtrees that changed, and must come out as a walk of the tree.
TEST(FrameLists, TickOrderFollowsShowingAndHidingInCrowdsOfSiblings) {
    ManualClock clock;
    Time::reset(&clock);
    Log log;
    {
        Scene scene("crowds");
        std::vector<Object*> all;
        int named = 0;
        auto make = [&](Object* parent, bool ticks) {
            Object* o = parent ? parent->createChild("o" + std::to_string(named++)) : scene.createRoot("o" + std::to_string(named++));
            if (ticks) o->add<Walker>()->log = &log;
            all.push_back(o);
            return o;
        };
        // Three pools of twenty, each entry with a part or two below it; one root ticks itself.
        make(nullptr, true);
        for (int p = 0; p < 3; ++p) {
            Object* pool = make(nullptr, false);
            for (int i = 0; i < 20; ++i) {
                Object* entry = make(pool, i % 3 != 0);
                Object* part = make(entry, true);
                if (i % 2 == 0) make(part, true);
                if (i % 5 == 0) entry->setActive(false);
            }
        }
        Object* last = scene.createRoot("last");
        auto* word = last->add<LastWord>();
        std::mt19937 rng(23);
        auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
        auto change = [&] {
            Object* o = pick();
            switch (std::uniform_int_distribution<int>(0, 12)(rng)) {
                case 0: case 1: case 2: case 3: case 4: o->setActive(!o->activeSelf()); break;
                case 5: case 6:
                    if (!o->behaviours().empty()) o->behaviours().front()->setEnabled(!o->behaviours().front()->enabled());
                    break;
                case 7:  // a new one, beginning next frame
                    if (o->behaviours().size() < 2) o->add<Walker>()->log = &log;
                    break;
                case 8:
                    if (all.size() > 40 && o->parent()) {
                        std::erase_if(all, [&](Object* x) { return x == o || x->isDescendantOf(o); });
                        o->destroy();
                    }
                    break;
                case 9:  // among its siblings ("last" stays the last root)
                    if (o->parent()) o->setSiblingIndex(std::uniform_int_distribution<int>(0, 19)(rng));
                    break;
                case 10: {  // into another pool, or under another entry
                    Object* to = pick();
                    if (o->parent() && to != o && !to->isDescendantOf(o)) o->setParent(to);
                    break;
                }
                default: break;
            }
        };
        for (int frame = 0; frame < 600; ++frame) {
            // Mostly a change or two of showing between frames; sometimes many (more than are
            // worth mending); some from inside the pass, after every other Tick.
            const int between = frame % 50 == 7 ? 80 : std::uniform_int_distribution<int>(0, 2)(rng);
            for (int k = 0; k < between; ++k) change();
            const int during = std::uniform_int_distribution<int>(0, 2)(rng);
            word->change = [&, during] {
                for (int k = 0; k < during; ++k) change();
            };
            ASSERT_NO_FATAL_FAILURE(stepAndCheck(scene, clock, log, frame));
        }
        scene.clear();
    }
    Time::reset(nullptr);
}

// Ticks, and now and then dozes off: `real`, through the scene's sleep (the frame passes it
// by); else by a flag of its own that makes its Tick do nothing, as a behaviour that cannot
// sleep would. Both must hear the same ticks.
struct Napper : Component<Napper> {
    static constexpr const char* kType = "TestNapper";
    Log* log = nullptr;
    bool real = false;
    bool dozing = false;
    int ticks = 0;
    void Tick() override {
        if (dozing) return;
        log->push_back("T " + object().name());
        if (++ticks % 3 != 0) return;
        if (real) sleepTicks();
        else dozing = true;
    }
    void wake() {
        if (real) wakeTicks();
        else dozing = false;
    }
};

TEST(FrameLists, SleepersAreSkippedAndTickAgainAtTheirPlaceOnceWoken) {
    ManualClock clock;
    Time::reset(&clock);
    // Two copies of one tree: one whose nappers really sleep, one whose nappers only idle.
    struct World {
        Scene scene{"naps"};
        Log log;
        std::vector<Object*> all;
        std::function<void()> early;  // run by the first root's Tick, before every other
    };
    World worlds[2];
    for (int w = 0; w < 2; ++w) {
        World& x = worlds[w];
        x.scene.createRoot("first")->add<LastWord>()->change = [&x] {
            if (x.early) x.early();
        };
        for (int p = 0; p < 3; ++p) {
            Object* pool = x.scene.createRoot("pool" + std::to_string(p));
            x.all.push_back(pool);
            for (int i = 0; i < 12; ++i) {
                Object* o = pool->createChild("p" + std::to_string(p) + "n" + std::to_string(i));
                x.all.push_back(o);
                for (int k = 0; k <= i % 2; ++k) {
                    auto* n = o->add<Napper>();
                    n->log = &x.log;
                    n->real = w == 0;
                    n->ticks = i + k;  // not all asleep at once
                }
            }
        }
    }
    std::mt19937 rng(31);
    // One change to world `w`: wake some, show or hide some, attach to some.
    auto change = [&](int w, int what, size_t which) {
        Object* o = worlds[w].all[which % worlds[w].all.size()];
        auto wake = [o] {
            for (auto& b : o->behaviours())
                if (auto* n = dynamic_cast<Napper*>(b.get())) n->wake();
        };
        if (what <= 2) wake();
        if (what == 3) o->setActive(!o->activeSelf());
        if (what == 4) {
            o->add<Quiet>();  // wakes its object's sleepers; the idle copy is woken by hand
            if (w == 1) wake();
        }
        if (what == 5 && o->parent()) o->setParent(worlds[w].all[(which / 7) % 3 * 13]);  // to a pool
    };
    using Change = std::pair<int, size_t>;
    auto draw = [&] { return Change{std::uniform_int_distribution<int>(0, 5)(rng), std::uniform_int_distribution<size_t>(0, 1000)(rng)}; };
    for (int frame = 0; frame < 500; ++frame) {
        for (int k = std::uniform_int_distribution<int>(0, 2)(rng); k > 0; --k) {
            const Change c = draw();
            for (int w = 0; w < 2; ++w) change(w, c.first, c.second);
        }
        // Changes from inside the pass, before any napper ticks: those woken then tick in it.
        std::vector<Change> during;
        for (int k = std::uniform_int_distribution<int>(0, 2)(rng); k > 0; --k) during.push_back(draw());
        for (int w = 0; w < 2; ++w)
            worlds[w].early = [&, w] {
                for (const Change& c : during) change(w, c.first, c.second);
            };
        clock.advance(1.0 / 60);
        Time::beginFrame();
        for (World& x : worlds) {
            x.log.clear();
            x.scene.runBegins();
            x.scene.runTicks();
        }
        ASSERT_EQ(worlds[0].log, worlds[1].log) << "frame " << frame;
    }
    for (World& x : worlds) x.scene.clear();
    Time::reset(nullptr);
}

// Hides or destroys another object from its Tick.
struct Hider : Component<Hider> {
    static constexpr const char* kType = "TestHider";
    // Orders for one Tick: the test fills hide and kill between frames and the Tick empties them.
    // A kill pointer kept longer would dangle once runRemovals() has freed the object.
    std::vector<Object*> hide;
    Object* kill = nullptr;
    void Tick() override {
        for (Object* o : hide) o->setActive(false);
        if (kill) kill->destroy();
        hide.clear();
        kill = nullptr;
    }
};

TEST(FrameLists, ABehaviourHiddenOrDestroyedByAnEarlierTickIsSkippedThatFrame) {
    ManualClock clock;
    Time::reset(&clock);
    Log log;
    {
        Scene scene("skip");
        Object* first = scene.createRoot("first");
        auto* hider = first->add<Hider>();
        for (const char* name : {"a", "b", "c"}) scene.createRoot(name)->add<Walker>()->log = &log;
        // Nothing of its own ticks; what ticks below it goes with it.
        Object* holder = scene.createRoot("holder");
        holder->createChild("d")->add<Walker>()->log = &log;
        auto frame = [&] {
            log.clear();
            clock.advance(1.0 / 60);
            Time::beginFrame();
            eng::stepScene(scene);
            return log;
        };
        frame();
        EXPECT_EQ(frame(), (Log{"T a", "T b", "T c", "T d", "R a", "R b", "R c", "R d"}));
        hider->hide = {scene.findRoot("a"), holder};
        hider->kill = scene.findRoot("c");
        EXPECT_EQ(frame(), (Log{"T b", "R b"}));
        scene.findRoot("a")->setActive(true);
        EXPECT_EQ(frame(), (Log{"T a", "T b", "R a", "R b"})) << "shown again between frames: back in both";
        scene.clear();
    }
    Time::reset(nullptr);
}

// --- root canvases ------------------------------------------------------------------------------

// The root canvases by walking the whole scene: what the kept list must always equal.
std::vector<Canvas*> walkedRootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    scene.visit([&](Object& o) {
        if (!o.activeSelf() || o.pendingDestroy()) return false;
        for (auto& b : o.behaviours())
            if (auto* c = dynamic_cast<Canvas*>(b.get())) {
                // The first Canvas on an object decides for it. If that one is disabled, a second
                // Canvas beside it is not looked at, and the walk goes on to the children, where
                // an enabled Canvas can then be a root.
                if (!c->enabled()) break;
                out.push_back(c);
                // Nothing below an enabled Canvas is visited, so nested canvases never enter the
                // list.
                return false;
            }
        return true;
    });
    // Stability matters: canvases with equal sortOrder keep their tree order. Orders 1, 0, 1 in
    // the tree become 0, 1, 1 with the earlier of the two 1s still ahead.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

TEST(FrameLists, RootCanvasesFollowEveryChangeToTheTree) {
    Scene scene("canvases");
    std::vector<Object*> all;
    int named = 0;
    auto make = [&](Object* parent, bool canvas) {
        const std::string name = "o" + std::to_string(named++);
        Object* o = parent ? parent->createChild(name) : scene.createRoot(name);
        if (canvas) o->add<Canvas>()->sortOrder = named % 3;
        all.push_back(o);
        return o;
    };
    for (int i = 0; i < 3; ++i) make(nullptr, i == 1);
    for (int i = 0; i < 15; ++i) make(all[static_cast<size_t>(i % 5)], i % 2 == 0);
    // The canvases in these trees still exist, so if the kept list held on to one, the comparison
    // would report it instead of reading freed memory.
    std::vector<std::unique_ptr<Object>> taken;  // trees taken out of the scene, kept alive

    std::mt19937 rng(11);
    auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
    for (int step = 0; step < 600; ++step) {
        Object* o = pick();
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
            case 0: o->setActive(!o->activeSelf()); break;
            case 1:
                if (auto* c = o->get<Canvas>()) c->setEnabled(!c->enabled());
                break;
            case 2:
                // This changes the order of the list but not which canvases are in it, and the new
                // order has to show at the very next call.
                if (auto* c = o->get<Canvas>()) c->sortOrder = std::uniform_int_distribution<int>(-1, 2)(rng);
                break;
            case 3: {
                Object* p = pick();
                if (p != o && !p->isDescendantOf(o)) o->setParent(p);
                break;
            }
            case 4: o->setParent(nullptr); break;
            case 5: o->setSiblingIndex(std::uniform_int_distribution<int>(0, 4)(rng)); break;
            case 6: make(o, std::uniform_int_distribution<int>(0, 1)(rng) == 1); break;
            case 7: o->add<Canvas>(); break;  // a second canvas on one object counts only as the first
            case 8:
                if (all.size() > 10) {
                    std::erase_if(all, [&](Object* x) { return x == o || x->isDescendantOf(o); });
                    o->destroy();  // pending first: out of play before it is gone
                    ASSERT_EQ(ui_detail::rootCanvases(scene), walkedRootCanvases(scene)) << "step " << step;
                    // Removed within the same step, so no later step picks from or walks past a
                    // pending object. The check above covers the pending state and the one after
                    // the switch covers the removal.
                    scene.runRemovals();
                }
                break;
            case 9:
                // takeRoot() is given roots only. Ownership passes to taken, and the subtree
                // leaves all first so that later steps change nothing outside the scene.
                if (!o->parent() && all.size() > 10) {
                    std::erase_if(all, [&](Object* x) { return x == o || x->isDescendantOf(o); });
                    taken.push_back(scene.takeRoot(o));
                }
                break;
        }
        // Compared after each step, including those that changed nothing, so the step number in a
        // failure points at the change that the kept list missed.
        ASSERT_EQ(ui_detail::rootCanvases(scene), walkedRootCanvases(scene)) << "step " << step;
    }
    scene.clear();
}

// --- layout before the pointer --------------------------------------------------------------------

// Moves a widget into place when it begins.
struct MoveOnBegin : Component<MoveOnBegin> {
    static constexpr const char* kType = "TestMoveOnBegin";
    RectTransform* target = nullptr;
    void OnBegin() override { target->anchoredPosition = {0, 0}; }
};
struct Pressed : Component<Pressed> {
    static constexpr const char* kType = "TestPressed";
    int presses = 0;
    // The mask tells the pointer code which events this widget wants; OnPress is the matching
    // handler.
    uint32_t pointerEvents() const override { return kPointerPress; }
    void OnPress(const PointerEvent&) override { ++presses; }
};

TEST(FrameLists, AWidgetMovedByOnBeginTakesAPressInTheSameFrame) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("km_frame_lists_" + std::to_string(::getpid()));
    ManualClock clock;
    EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = (dir / "user").string();
    cfg.clock = &clock;
    cfg.width = 1600;
    cfg.height = 900;
    std::string error;
    ASSERT_TRUE(Engine::init(cfg, &error)) << error;
    auto s = std::make_unique<Scene>("press");
    Object* ui = s->createRoot("UI");
    ui->add<Canvas>();
    ui->add<RectTransform>();
    Object* button = ui->createChild("Button");
    auto* rt = button->add<RectTransform>();
    rt->sizeDelta = {100, 100};
    // The press lands at (800, 450), the middle of the 1600 by 900 screen. The button is 100 wide
    // and starts 500 to the left, far from that point, and covers it only once OnBegin has set its
    // position to zero.
    rt->anchoredPosition = {-500, 0};
    button->add<Image>();
    auto* pressed = button->add<Pressed>();
    ui->createChild("Mover")->add<MoveOnBegin>()->target = rt;
    // The engine owns the scene from here on. rt and pressed are bare pointers into it, which is
    // why presses is read before Engine::shutdown().
    Engine::scenes().adopt(std::move(s));
    Input::injectPress({800, 450});
    clock.advance(1.0 / 60);
    Engine::frame();
    EXPECT_EQ(pressed->presses, 1) << "laid out again after OnBegin, before the pointer events";
    Engine::shutdown();
    std::error_code ec;
    // With the error code argument a failed clean-up is reported there instead of thrown, so it
    // cannot fail the test.
    fs::remove_all(dir, ec);
}

// --- the cheap shape tests ------------------------------------------------------------------------

// The overlap test with no shortcut: two circles by their centres, anything else by the exact
// distance computation.
bool exactOverlap(const collision::Shape& a, const collision::Shape& b) {
    if (a.empty() || b.empty()) return false;
    if (a.count == 1 && b.count == 1) {
        const float r = a.radius + b.radius;
        // Squares are compared to avoid a root, and an exact touch counts: two radii of 0.5 with
        // centres 1 apart give 1 <= 1.
        return b2DistanceSquared(a.v[0], b.v[0]) <= r * r;
    }
    b2DistanceInput in;
    in.proxyA = a.proxy();
    in.proxyB = b.proxy();
    // The shapes' points are already placed in the world, so neither needs a further transform.
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    // The distance is asked between the bare cores, and the radii are added by hand in the return
    // below. Turning this on as well would count them twice.
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so the count has to be zero before a first
    // call; the other fields may then stay unset.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance <= a.radius + b.radius + 10.0f * b2_epsilon;
}

TEST(FrameLists, ShapeOverlapAgreesWithTheExactTestAtEveryDistance) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0, 1);
    const ColliderShape kinds[] = {ColliderShape::Circle, ColliderShape::Box, ColliderShape::Capsule};
    // A shape of random size, stretch and turn, to be placed anywhere.
    struct Maker {
        ColliderShape kind;
        float turn, stretch, radius;
        Vec2 size;
        float scale;
        // The same shape can be placed again at any point, so the search below changes nothing but
        // the distance. Stretch applies to y alone, which makes the scale uneven.
        collision::Shape at(Vec2 p) const {
            const Affine m = Affine::trs({p.x, p.y, 0}, turn, {scale, scale * stretch, 1});
            return collision::placeShape(kind, {0, 0}, size, radius, m);
        }
    };
    auto maker = [&](ColliderShape kind, float scale) {
        // Values in braces are evaluated from left to right, so the random draws come in a set
        // order: turn up to 360 degrees, stretch and radius from 0.5 to 1.5, sides from 1 to 3.
        return Maker{kind, unit(rng) * 360, 0.5f + unit(rng), 0.5f + unit(rng), {1 + 2 * unit(rng), 1 + 2 * unit(rng)}, scale};
    };
    int checked = 0, touching = 0;
    for (float scale : {0.01f, 1.0f, 40.0f}) {
        const float far = 1000 * unit(rng);  // placed away from the origin too
        for (int i = 0; i < 4000; ++i) {
            const collision::Shape a = maker(kinds[i % 3], scale).at({far, -far});
            // The two indices run through all nine pairings of kinds in every nine passes. At i =
            // 5 the first shape is kinds[2], a capsule, and the second is kinds[1], a box.
            const Maker mb = maker(kinds[(i / 3) % 3], scale);
            // Around where the two just touch: the exact answer's edge, then either side of it.
            const float angle = unit(rng) * 6.2831853f;
            const Vec2 dir{std::cos(angle), std::sin(angle)};
            float lo = 0, hi = 8 * scale;
            for (int k = 0; k < 30; ++k) {
                // The conditional chooses which variable receives mid: lo moves only to distances
                // that touch, hi only to ones that do not. Thirty halvings of 8 * scale shrink the
                // gap to about the spacing of floats, so the two end on either side of the edge.
                const float mid = (lo + hi) / 2;
                (exactOverlap(a, mb.at({far + dir.x * mid, -far + dir.y * mid})) ? lo : hi) = mid;
            }
            for (float t : {lo, hi, lo * 0.9f, hi * 1.1f, unit(rng) * hi}) {
                const collision::Shape c = mb.at({far + dir.x * t, -far + dir.y * t});
                const bool want = exactOverlap(a, c);
                ASSERT_EQ(collision::overlap(a, c), want) << "scale " << scale << " pair " << i << " at " << t;
                // Asked in both orders, because a shortcut chosen by the kind of the first shape
                // could answer differently when they are swapped.
                ASSERT_EQ(collision::overlap(c, a), want) << "scale " << scale << " pair " << i << " at " << t;
                ++checked;
                touching += want;
            }
        }
    }
    // Guards against a test that proves nothing. With 3 scales, 4000 pairs and 5 distances there
    // are 60000 checks, of which more than 6000 and fewer than 54000 must touch.
    EXPECT_GT(touching, checked / 10);
    EXPECT_LT(touching, checked * 9 / 10);
}


// --- kept world matrices --------------------------------------------------------------------------

// The world matrix from nothing kept: the local matrices folded from the root down.
Affine walkedWorld(const Object& o) {
    // The product is built from the root down. Float products depend on grouping, so folding in
    // another order could differ in the last bits and fail the bitwise comparison.
    return o.parent() ? walkedWorld(*o.parent()) * o.localMatrix() : o.localMatrix();
}

bool sameBits(const Affine& x, const Affine& y) {
    // Bits are compared, not values: 0.0f and -0.0f count as different here although == calls them
    // equal.
    return std::memcmp(&x, &y, sizeof(Affine)) == 0;
}

TEST(FrameLists, WorldMatricesFollowEveryMoveOfAnObjectOrItsAncestors) {
    Scene scene("transforms");
    std::vector<Object*> all;
    int named = 0;
    auto make = [&](Object* parent) {
        Object* o = parent ? parent->createChild("o" + std::to_string(named++)) : scene.createRoot("root");
        all.push_back(o);
        return o;
    };
    for (int i = 0; i < 3; ++i) make(nullptr);
    for (int i = 0; i < 25; ++i) make(all[static_cast<size_t>(i % 6)]);

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-50, 50);
    auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
    auto angle = [&] {
        // Unturned often: the shortcut for it must give what the full formula gives.
        const float a[] = {0.0f, 0.0f, 90.0f, -37.5f, 180.0f, 12.25f};
        return a[std::uniform_int_distribution<int>(0, 5)(rng)];
    };
    for (int step = 0; step < 1500; ++step) {
        Object* o = pick();
        switch (std::uniform_int_distribution<int>(0, 10)(rng)) {
            case 0: o->setLocalPosition({coord(rng), coord(rng), coord(rng) / 10}); break;
            case 1: o->setLocalRotation(angle()); break;
            case 2: {
                const float sc[] = {1.0f, 2.0f, 0.5f, -1.0f, 0.0f};
                // Taken from the step number: step 7 gives sc[2] = 0.5 for x and sc[1] = 2 for y.
                // Negative scales mirror and a zero flattens, so objects below such parents are
                // covered too.
                o->setLocalScale({sc[step % 5], sc[(step / 5) % 5], 1});
                break;
            }
            case 3: o->setPosition({coord(rng), coord(rng), 0}); break;
            case 4: o->setRotation(angle()); break;
            // Falls through to the next case, which makes a change of parent twice as likely as
            // most other changes. The second argument alternates with the step, so both of its
            // values are used.
            case 5:
            case 6: {
                Object* p = pick();
                if (p != o && !p->isDescendantOf(o)) o->setParent(p, step % 2 == 0);
                break;
            }
            case 7: o->setParent(nullptr, step % 2 == 0); break;
            case 8: make(o); break;
            case 9:
                if (all.size() < 60) {
                    Object* copy = o->cloneInto(o->parent());
                    scene.visit([&](Object& x) {
                        if (&x == copy || x.isDescendantOf(copy)) all.push_back(&x);
                        return true;
                    });
                }
                break;
            case 10:
                if (all.size() > 12) {
                    std::erase_if(all, [&](Object* x) { return x == o || x->isDescendantOf(o); });
                    o->destroy();
                    scene.runRemovals();
                }
                break;
        }
        // Every object asked after every change: a kept matrix that missed one is caught.
        for (Object* x : all) {
            // Asking for every matrix also leaves each of them freshly computed, so the next
            // change meets a full set of kept values that it has to invalidate.
            ASSERT_TRUE(sameBits(x->worldMatrix(), walkedWorld(*x))) << "step " << step << " " << x->path();
            const Affine pw = x->parent() ? walkedWorld(*x->parent()) : Affine{};
            // The wanted position uses the local position as the setters left it, with the
            // identity as parent for a root. It therefore holds under a parent scaled to zero as
            // well.
            const Vec3 want = pw.apply(x->localPosition());
            ASSERT_TRUE(std::memcmp(&want, &(const Vec3&)x->position(), sizeof(Vec3)) == 0) << "step " << step;
        }
    }
    scene.clear();
}

TEST(FrameLists, AnUnturnedMatrixIsTheTurnedFormulaAtZeroDegrees) {
    for (const Vec3 sc : {Vec3{1, 1, 1}, Vec3{-2, 0.5f, 1}, Vec3{0, -0.0f, 1}, Vec3{3, -1, 1}}) {
        const Vec3 t{1.5f, -2, 0.25f};
        const float cs = std::cos(0.0f), sn = std::sin(0.0f);
        // The signs of the zeros are the point. With sc.y = 0.5, -sn * sc.y is -0.0f, and with
        // sc.x = -2, sn * sc.x is -0.0f too. A shortcut writing plain zeros would fail sameBits().
        const Affine full{cs * sc.x, sn * sc.x, -sn * sc.y, cs * sc.y, t.x, t.y, t.z};
        EXPECT_TRUE(sameBits(Affine::trs(t, 0, sc), full)) << sc.x << " " << sc.y;
    }
}

// --- the touching pairs ---------------------------------------------------------------------------

// Writes "self hook other" for every contact its object hears.
struct Heard : Component<Heard> {
    static constexpr const char* kType = "TestHeard";
    Log* log = nullptr;
    void note(const char* what, Collider& o) { log->push_back(object().name() + " " + what + " " + o.object().name()); }
    void OnContactEnter(Collider& o) override { note("enter", o); }
    void OnContactStay(Collider& o) override { note("stay", o); }
    void OnContactExit(Collider& o) override { note("exit", o); }
};

// A crowd of circles that move, hide, return and die between frames: every frame's contacts
// (and the exits a hiding sends at once) are what the touching pairs say, frame by frame.
TEST(FrameLists, ContactsFollowACrowdThatComesAndGoes) {
    ManualClock clock;
    Time::reset(&clock);
    Log log;
    {
        Scene scene("crowd");
        struct Body {
            Object* o;
            int x, y;  // on a grid of 0.7: neighbours (diagonals too) touch, nothing else does
        };
        std::vector<Body> bodies;
        std::mt19937 rng(9);
        auto cell = [&] { return std::uniform_int_distribution<int>(0, 5)(rng); };
        int named = 0;
        // Neighbours end up 0.7 apart, or about 0.99 on the diagonal, and the next nearest 1.4.
        // The grid rule holds while two radii add up to something between 0.99 and 1.4.
        auto place = [](Body& b) { b.o->setPosition({b.x * 0.7f, b.y * 0.7f, 0}); };
        auto make = [&] {
            Body b{scene.createRoot("c" + std::to_string(named++)), cell(), cell()};
            b.o->add<Collider>()->shape = ColliderShape::Circle;
            b.o->add<Heard>()->log = &log;
            place(b);
            bodies.push_back(b);
        };
        for (int i = 0; i < 24; ++i) make();
        using Pairs = std::set<std::pair<std::string, std::string>>;
        // A contact is heard from both sides, so one pair gives two lines.
        auto both = [](Log& out, const char* what, const Pairs& pairs) {
            for (const auto& [a, b] : pairs) {
                out.push_back(a + " " + what + " " + b);
                out.push_back(b + " " + what + " " + a);
            }
        };
        // The pairs touching after the last step, minus those ended since by hiding. Names in a
        // pair are in string order, so the same two objects always form the same key.
        Pairs prev;
        for (int frame = 0; frame < 300; ++frame) {
            Log want;
            std::vector<std::string> doomed;
            // Cleared before the changes and not after them, since hiding an object writes its
            // exits at once.
            log.clear();
            for (int k = std::uniform_int_distribution<int>(0, 4)(rng); k > 0; --k) {
                Body& b = bodies[std::uniform_int_distribution<size_t>(0, bodies.size() - 1)(rng)];
                const std::string& name = b.o->name();
                if (b.o->pendingDestroy()) continue;
                // A copy of the pairs holding this object, because the hiding case erases from
                // prev while it loops over them.
                Pairs gone;
                for (const auto& p : prev)
                    if (p.first == name || p.second == name) gone.insert(p);
                switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                    case 0:
                        b.x = cell();
                        b.y = cell();
                        place(b);
                        break;
                    case 1:
                        // Hidden: its contacts end now; its partners hear it, itself already out.
                        if (b.o->activeSelf())
                            for (const auto& p : gone) {
                                const std::string& other = p.first == name ? p.second : p.first;
                                // A partner waiting for removal is out of play and hears nothing.
                                if (std::find(doomed.begin(), doomed.end(), other) == doomed.end())
                                    want.push_back(other + " exit " + name);
                                // Ended here, so the loop after the changes does not expect a
                                // second exit. If the object is shown again in the same frame and
                                // still touches, the pair counts as a new enter and not as a stay.
                                prev.erase(p);
                            }
                        b.o->setActive(!b.o->activeSelf());
                        break;
                    case 2:
                        // Destroyed: out of play at the step; only its partners hear the end.
                        if (bodies.size() > 12) {
                            b.o->destroy();
                            doomed.push_back(name);
                        }
                        break;
                    // make() can move the storage of bodies, so b must not be used after this call
                    // in the same pass.
                    case 3: make(); break;
                }
            }
            Pairs now;
            for (const Body& a : bodies)
                for (const Body& b : bodies) {
                    // Requiring the first name to be the smaller one skips an object paired with
                    // itself and takes each pair once, in the key order that prev uses.
                    if (a.o->name() >= b.o->name() || !a.o->activeSelf() || !b.o->activeSelf() ||
                        a.o->pendingDestroy() || b.o->pendingDestroy())
                        continue;
                    if (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1) now.insert({a.o->name(), b.o->name()});
                }
            for (const auto& p : prev) {
                const bool aDead = std::find(doomed.begin(), doomed.end(), p.first) != doomed.end();
                const bool bDead = std::find(doomed.begin(), doomed.end(), p.second) != doomed.end();
                if (now.count(p)) continue;
                // A pair that moved apart gives an exit on both sides. If one of the two was
                // destroyed only the other hears it, and if both were, nobody does.
                if (!aDead) want.push_back(p.first + " exit " + p.second);
                if (!bDead) want.push_back(p.second + " exit " + p.first);
            }
            Pairs entered, stayed;
            for (const auto& p : now) (prev.count(p) ? stayed : entered).insert(p);
            both(want, "enter", entered);
            both(want, "stay", stayed);
            // The frame by parts (not stepScene): the bodies destroyed are forgotten between the
            // collision step and the removals, while their objects still exist.
            clock.advance(1.0 / 60);
            Time::beginFrame();
            scene.runBegins();
            scene.runTicks();
            Physics::step(scene);
            // Forget the destroyed ones while their objects still exist.
            std::erase_if(bodies, [](const Body& b) { return b.o->pendingDestroy(); });
            scene.runRemovals();
            // Both logs are sorted because set_difference needs it, so the order of contacts
            // within a frame is not tested. Repeats still count: a contact heard twice but wanted
            // once shows up as extra.
            std::sort(want.begin(), want.end());
            std::sort(log.begin(), log.end());
            Log missing, extra;
            std::set_difference(want.begin(), want.end(), log.begin(), log.end(), std::back_inserter(missing));
            std::set_difference(log.begin(), log.end(), want.begin(), want.end(), std::back_inserter(extra));
            ASSERT_TRUE(missing.empty() && extra.empty())
                << "frame " << frame << ": missing " << testing::PrintToString(missing) << ", extra "
                << testing::PrintToString(extra);
            prev = now;
        }
        scene.clear();
    }
    Time::reset(nullptr);
}

// Pairs of colliders that stood still keep their last answer between steps. A seeded crowd
// where most stand still while others move (by velocity, by their parent, by a jump), change
// size, mask or group, hide, turn their collider off, die or come: every contact it hears, in
// order, is what the same crowd hears with every pair tested afresh at every step.
TEST(FrameLists, KeptPairAnswersHearWhatAFreshTestOfEveryPairHears) {
    auto run = [](bool retestAll) {
        ManualClock clock;
        Time::reset(&clock);
        CollisionWorld::get().setRetestAll(retestAll);
        Log log;
        {
            Scene scene("kept-pairs");
            std::mt19937 rng(21);
            auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
            auto coord = [&] { return std::uniform_real_distribution<float>(0, 6)(rng); };
            std::vector<Object*> parents = {scene.createRoot("p0"), scene.createRoot("p1")};
            std::vector<Object*> bodies;
            int named = 0;
            auto make = [&] {
                Object* o = pick(3) == 0 ? parents[static_cast<size_t>(pick(2))]->createChild("b" + std::to_string(named++))
                                         : scene.createRoot("b" + std::to_string(named++));
                o->setPosition({coord(), coord(), 0});
                auto* c = o->add<Collider>();
                c->shape = pick(2) ? ColliderShape::Circle : ColliderShape::Box;
                c->radius = 0.4f;
                c->size = {0.8f, 0.6f};
                o->add<Heard>()->log = &log;
                bodies.push_back(o);
            };
            for (int i = 0; i < 40; ++i) make();
            for (int frame = 0; frame < 600; ++frame) {
                for (int k = pick(4); k > 0; --k) {
                    Object* o = bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))];
                    if (o->pendingDestroy()) continue;
                    Collider* c = o->get<Collider>();
                    switch (pick(10)) {
                        case 0: o->setPosition({coord(), coord(), 0}); break;
                        case 1: c->velocity = pick(2) ? Vec2{} : Vec2{coord() - 3, coord() - 3}; break;
                        case 2: c->radius = pick(2) ? 0.4f : 0.9f; c->size = {c->radius * 2, 0.6f}; break;
                        case 3: c->mask = std::array{kAllLayers, LayerMask{0}, Physics::layerBit(0)}[pick(3)]; break;
                        case 4: c->contactGroup = pick(3); break;
                        case 5: o->setActive(!o->activeSelf()); break;
                        case 6: c->setEnabled(!c->enabled()); break;
                        case 7:
                            if (bodies.size() > 20) o->destroy();
                            break;
                        case 8: make(); break;
                        case 9: o->layer = pick(2) ? 0 : 8; break;
                    }
                }
                if (pick(10) == 0) parents[static_cast<size_t>(pick(2))]->setPosition({coord() - 3, coord() - 3, 0});
                log.push_back("frame " + std::to_string(frame));
                clock.advance(1.0 / 60);
                Time::beginFrame();
                // The doomed leave the list before the frame frees them.
                std::erase_if(bodies, [](Object* o) { return o->pendingDestroy(); });
                eng::stepScene(scene, {.collide = &eng::Physics::step});
            }
            scene.clear();
        }
        CollisionWorld::get().setRetestAll(false);
        Time::reset(nullptr);
        return log;
    };
    const Log fresh = run(true);
    const Log kept = run(false);
    size_t stays = 0;
    for (const std::string& line : fresh) stays += line.find(" stay ") != std::string::npos;
    ASSERT_GT(stays, 2000u) << "the crowd should keep touching pairs across frames";
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(kept[i], fresh[i]) << "line " << i;
}

}  // namespace
