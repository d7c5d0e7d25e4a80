// Animator: states stepped frame by frame on a manual clock, compared exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/log_capture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// "anim/boom": a sheet of four frames; "anim/none": a folder without images.
struct SheetDir {
    // The temporary folder; the process id in its name keeps test programs running at the same
    // time apart.
    fs::path dir;
    // The data folder to go back to afterwards.
    std::string old;
    SheetDir() {
        dir = fs::temp_directory_path() / ("km_anim_" + std::to_string(::getpid()));
        fs::create_directories(dir / "anim/boom");
        fs::create_directories(dir / "anim/none");
        // Empty files are enough: the tests compare the paths of the frames and never look at a
        // picture.
        for (const char* f : {"00.png", "01.png", "02.png", "03.png"}) std::ofstream(dir / "anim/boom" / f) << "";
        // The folder has a file in it but no image, so a reader that counted every file as a frame
        // would be caught.
        std::ofstream(dir / "anim/none/readme.txt") << "no frames here";
        old = Resources::dataDir();
        Resources::setDataDir(dir.string());
    }
    ~SheetDir() {
        Resources::setDataDir(old);
        fs::remove_all(dir);
    }
};

// boom: four frames at 8 fps (0.5 s), then idle. spin: the sheet looping at 16 fps (0.25 s).
// (A frame's scaled step is capped at 0.25 s, so the steps here stay below that.)
const char* kStates = R"(
  <state name="idle" length="2" loop="true"/>
  <state name="boom" clip="anim/boom" fps="8" next="idle"/>
  <state name="spin" clip="anim/boom" fps="16" loop="true"/>
  <state name="pop" length="1" alpha="1 0" scale="0 2" rotation="0 90" offset="0 0; 10 20"/>
  <state name="hit" length="0.25" alpha="1 0" next="faded"/>
  <state name="faded" alpha="0.25"/>
  <state name="grown" scale="2"/>
  <state name="marked" clip="anim/boom" length="0"/>
  <state name="still"/>)";

class AnimatorTest : public ::testing::Test {
protected:
    SheetDir data;
    ManualClock clock;
    Scene scene{"anim"};

    AnimatorTest() {
        // Time is shared by the whole program, so it is bound to this test's clock and put back to
        // normal speed before any frame is stepped.
        Time::reset(&clock);
        Time::setTimeScale(1);
        registerUIComponents();
        registerAnimationComponents();
    }
    // A test that ends with time stopped must not leave the next one frozen.
    ~AnimatorTest() override { Time::setTimeScale(1); }

    // A root object named `name` with `picture` (Image or SpriteRenderer) and an animator.
    Object* make(const std::string& name = "o", const std::string& picture = "Image") {
        const std::string text = "<scene><object name=\"" + name + "\"><" + picture + "/><Animator default=\"idle\">" +
                                 kStates + "</Animator></object></scene>";
        SceneData d;
        LoadReport report;
        EXPECT_TRUE(readSceneText(text, "test.xml", d, report)) << report.text();
        return scene.addRoot(std::move(d.roots.at(0)));
    }
    void step(double dt) {
        clock.advance(dt);
        Time::beginFrame();
        eng::stepScene(scene);
    }
    static std::string shown(Object* o) { return o->get<Image>()->sprite; }
};

struct Row {
    const char* state;
    float normalized;
    const char* sprite;
};

// Follows two states step by step. In boom 0.1875 s of 0.5 s is 0.375, which of four frames is
// number 1; in spin the same step is 0.75 of the cycle, so the next one reaches 1.5 and wraps to
// 0.5. idle has no sheet, which is why the last frame of boom stays on the picture.
TEST_F(AnimatorTest, StatesAdvanceWithTheClockAndEndIntoTheirNextState) {
    struct Case {
        const char* play;
        double dt;
        std::vector<Row> rows;  // after Play, then after each step
    };
    const Case cases[] = {
        // 0.1875 s steps: the third one passes boom's end and carries 0.0625 s into idle (2 s).
        {"boom", 0.1875, {{"boom", 0, "anim/boom/00"}, {"boom", 0.375f, "anim/boom/01"}, {"boom", 0.75f, "anim/boom/03"},
                          {"idle", 0.03125f, "anim/boom/03"}, {"idle", 0.125f, "anim/boom/03"}}},
        // A looping state wraps to the start of its cycle, and so do its frames.
        {"spin", 0.1875, {{"spin", 0, "anim/boom/00"}, {"spin", 0.75f, "anim/boom/03"}, {"spin", 0.5f, "anim/boom/02"},
                          {"spin", 0.25f, "anim/boom/01"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        scene.clear();
        Object* o = make();
        auto* a = o->get<Animator>();
        a->Play(c.play);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            // Row 0 is checked before any step, since Play itself has to show the first frame.
            if (i > 0) step(c.dt);
            EXPECT_TRUE(a->isState(c.rows[i].state));
            EXPECT_FLOAT_EQ(a->normalizedTime(), c.rows[i].normalized);
            EXPECT_EQ(shown(o), c.rows[i].sprite);
        }
    }
}

// Steps 1.5 s through a state that lasts 1 s and neither loops nor names a next one: it stays
// current, with its time held at 1.
TEST_F(AnimatorTest, HoldsTheEndOfAStateWithoutNext) {
    Object* o = make();
    auto* a = o->get<Animator>();
    a->Play("pop");
    for (int i = 0; i < 6; ++i) step(0.25);
    EXPECT_TRUE(a->isState("pop"));
    EXPECT_FALSE(a->isState("idle"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
}

// A looping state keeps the fraction of the start time (1.25 becomes 0.25, -0.25 becomes 0.75),
// while any other is held between 0 and 1. At exactly 1 the sheet shows its last frame, 03,
// instead of running past it.
TEST_F(AnimatorTest, PlayStartsFromANormalisedTimeWrappedOrClamped) {
    struct Case {
        const char* state;
        float from;
        float normalized;
        const char* sprite;
    };
    const Case cases[] = {
        {"boom", 0.5f, 0.5f, "anim/boom/02"},   {"boom", 1.5f, 1, "anim/boom/03"},     {"boom", -1, 0, "anim/boom/00"},
        {"spin", 1.25f, 0.25f, "anim/boom/01"}, {"spin", -0.25f, 0.75f, "anim/boom/03"},
    };
    // One object serves all cases, so each Play also has to replace whatever the previous case
    // left behind.
    Object* o = make();
    auto* a = o->get<Animator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " from " + std::to_string(c.from));
        a->Play(c.state, 0, c.from);
        EXPECT_TRUE(a->isState(c.state));
        EXPECT_FLOAT_EQ(a->normalizedTime(), c.normalized);
        EXPECT_EQ(shown(o), c.sprite);  // the pose is shown at once, not a frame later
    }
    // Played at its end, a state with a next state moves on at the next step.
    a->Play("boom", 0, 1);
    // Nothing of boom is left to play, so the whole step goes to idle: 0.25 s of 2 s is 0.125.
    step(0.25);
    EXPECT_TRUE(a->isState("idle"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.125f);
}

// Plays a state from its own Tick at one chosen frame.
struct Player : Component<Player> {
    static constexpr const char* kType = "TestPlayer";
    Animator* target = nullptr;
    uint64_t atFrame = 0;
    // Compares for equality, so Play is called in one frame alone and the frames after it show the
    // state running on.
    void Tick() override {
        if (Time::frameCount() == atFrame) target->Play("boom", 0, 0.25f);
    }
};

// Objects made first tick first, so both orders are tried. Whether the animator still has its tick
// ahead of it in that frame or already behind it, the state must end the frame at the time it was
// played from.
TEST_F(AnimatorTest, AStatePlayedDuringAFrameStartsThereWhicheverSideOfTheTick) {
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "caller ticks before the animator" : "caller ticks after the animator");
        scene.clear();
        // Made before the animator's object or after it; this is what decides the order of the two
        // ticks.
        Object* caller = playerFirst ? scene.createRoot("caller") : nullptr;
        auto* a = make()->get<Animator>();
        if (!caller) caller = scene.createRoot("caller");
        auto* p = caller->add<Player>();
        p->target = a;
        // The second of the two steps below, so that the animator has already run a normal frame
        // before it is interrupted.
        p->atFrame = Time::frameCount() + 2;
        step(0.25);
        step(0.25);
        EXPECT_TRUE(a->isState("boom"));
        // Had the frame's own 0.25 s been added, the time would stand at 0.75, half a cycle
        // further on.
        EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
        step(0.125);
        // From the next frame on time counts normally: 0.125 s of 0.5 s adds 0.25.
        EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    }
}

// Each step is 0.125 s times the speed. At speed 2 that is half of boom, so two steps end it
// exactly and idle starts at 0 with nothing carried over. Backwards from 0.5 it loses 0.25 a step,
// reaches 0 after two and stays there for the other two. In spin one step back is half a cycle, so
// 0.25 becomes -0.25 and wraps to 0.75.
TEST_F(AnimatorTest, SpeedScalesTheStepAndNegativePlaysBackwards) {
    struct Case {
        const char* state;
        float from;
        float speed;
        int steps;
        const char* after;
        float normalized;
    };
    const Case cases[] = {
        {"boom", 0, 2, 1, "boom", 0.5f},
        {"boom", 0, 2, 2, "idle", 0},         // ends exactly at the second step
        {"boom", 0.5f, 0, 3, "boom", 0.5f},   // speed 0 holds
        {"boom", 0.5f, -1, 1, "boom", 0.25f},
        {"boom", 0.5f, -1, 4, "boom", 0},      // backwards to the start: held, no transition
        {"spin", 0.25f, -1, 1, "spin", 0.75f}, // a looping state wraps backwards too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " speed " + std::to_string(c.speed) + " x" + std::to_string(c.steps));
        scene.clear();
        auto* a = make()->get<Animator>();
        a->speed = c.speed;
        a->Play(c.state, 0, c.from);
        for (int i = 0; i < c.steps; ++i) step(0.125);
        EXPECT_TRUE(a->isState(c.after));
        EXPECT_FLOAT_EQ(a->normalizedTime(), c.normalized);
    }
}

// One step at normal speed, then two with time stopped. The scaled animator keeps the 0.25 of the
// first step, while the unscaled one counts all three and reaches 0.75.
TEST_F(AnimatorTest, TimeScaleZeroFreezesAScaledAnimatorOnly) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        scene.clear();
        // The first pass leaves time stopped, so the second has to start it again.
        Time::setTimeScale(1);
        auto* a = make()->get<Animator>();
        a->unscaled = unscaled;
        a->Play("boom");
        step(0.125);
        Time::setTimeScale(0);
        step(0.125);
        step(0.125);
        EXPECT_FLOAT_EQ(a->normalizedTime(), unscaled ? 0.75f : 0.25f);
    }
}

// Makes nine wrong calls and expects two lines, one per kind of mistake. A known state on a layer
// other than 0 counts as a mistake as well, and neither kind may disturb the state being played.
TEST_F(AnimatorTest, UnknownStateOrLayerIsLoggedOnceAndChangesNothing) {
    LogLines log;
    Object* o = make("탱크피격");
    auto* a = o->get<Animator>();
    a->Play("boom", 0, 0.5f);
    // Copied after the original is set up but before any wrong call, so a single line for the
    // unknown state shows that the copy shares the record of what has been reported.
    Animator* copy = o->cloneInto(nullptr)->get<Animator>();
    for (int i = 0; i < 3; ++i) {
        a->Play("피격");
        a->Play("boom", 1);
        copy->Play("피격");  // a copy shares the states: no second line
    }
    EXPECT_TRUE(a->isState("boom"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    EXPECT_EQ(shown(o), "anim/boom/02");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("\"탱크피격\"") && log.contains("no state \"피격\""));
    EXPECT_TRUE(log.contains("only layer 0"));
}

// Halfway through pop every track stands midway: alpha 0.5, scale 1, rotation 45 and an offset of
// (5, 10) on top of (100, 50). The run is repeated for both kinds of picture.
TEST_F(AnimatorTest, TracksDriveThePictureAndTheTransformOverTheGameMovingIt) {
    for (const char* picture : {"Image", "SpriteRenderer"}) {
        SCOPED_TRACE(picture);
        scene.clear();
        Object* o = make("o", picture);
        // These two read from whichever picture the object has, so the checks below stay the same
        // for both.
        auto alpha = [&] { return o->get<Image>() ? o->get<Image>()->color.a : o->get<SpriteRenderer>()->color.a; };
        auto frame = [&] { return o->get<Image>() ? o->get<Image>()->sprite : o->get<SpriteRenderer>()->sprite; };
        o->setLocalPosition({100, 50, 3});
        auto* a = o->get<Animator>();
        a->Play("pop");
        step(0.25);
        step(0.25);
        EXPECT_FLOAT_EQ(alpha(), 0.5f);
        EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));
        EXPECT_FLOAT_EQ(o->localRotation(), 45);
        EXPECT_EQ(o->localPosition(), (Vec3{105, 60, 3}));
        o->setLocalPosition(o->localPosition() + Vec3{-200, 0, 0});  // the game moves it meanwhile
        step(0.25);
        // The offset is added to wherever the object is, not to where it was when the state began:
        // the move to x -95 is kept, and the track adds the 2.5 between 5 and 7.5.
        EXPECT_EQ(o->localPosition(), (Vec3{-92.5f, 65, 3}));
        step(0.25);
        step(0.25);  // past the end: the last keys hold
        EXPECT_FLOAT_EQ(alpha(), 0);
        EXPECT_EQ(o->localScale(), (Vec3{2, 2, 1}));
        // The full offset of (10, 20) on the moved base of (-100, 50); z has no track and keeps
        // its 3.
        EXPECT_EQ(o->localPosition(), (Vec3{-90, 70, 3}));
        a->Play("boom", 0, 0.25f);  // the sheet reaches either kind of picture
        EXPECT_EQ(frame(), "anim/boom/01");
    }
}

// Covers both sides of reuse: an object hidden in mid-state comes back in its default state, but a
// state chosen while it is hidden survives being shown.
TEST_F(AnimatorTest, HidingReturnsToTheDefaultStateAndAPlayWhileHiddenIsKept) {
    Object* o = make();
    auto* a = o->get<Animator>();
    a->Play("boom");
    step(0.125);
    // No frame is stepped between hiding and showing, so the reset cannot depend on a tick.
    o->setActive(false);
    o->setActive(true);
    EXPECT_TRUE(a->isState("idle"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);

    o->setActive(false);
    a->Play("boom", 0, 0.5f);  // a pooled object set up before it is shown
    o->setActive(true);
    EXPECT_TRUE(a->isState("boom"));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
    step(0.125);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
}

// The source is stepped first so that it already holds its own picture when it is copied; a copy
// that kept using that picture would draw on the source.
TEST_F(AnimatorTest, ACloneDrivesItsOwnPicture) {
    Object* source = make();
    source->get<Animator>()->Play("boom", 0, 0.25f);
    step(0.125);  // the source has looked up and written its own picture
    Object* copy = source->cloneInto(nullptr);
    copy->get<Animator>()->Play("boom", 0, 0.75f);
    step(0.0625);
    // The copy goes from 0.75 to 0.875 and is still on frame 3. The source stood at 0.5 after its
    // first step and is now at 0.625, frame 2, so the two pictures must differ.
    EXPECT_EQ(shown(copy), "anim/boom/03");
    EXPECT_EQ(shown(source), "anim/boom/02");
}

TEST_F(AnimatorTest, APictureGivenToAHostWithoutOneIsDrivenFromTheNextFrame) {
    // Hosts with neither picture, given one (of either kind) at different frames while their
    // animators run: each is driven as a fresh lookup would drive it, from the frame after.
    std::vector<Object*> hosts;
    for (int i = 0; i < 6; ++i) {
        hosts.push_back(make("o" + std::to_string(i), "RectTransform"));
        hosts.back()->get<Animator>()->Play("pop");
    }
    for (int f = 0; f < 9; ++f) {
        if (f < 6) {
            if (f % 2) hosts[static_cast<size_t>(f)]->add<Image>();
            else hosts[static_cast<size_t>(f)]->add<SpriteRenderer>();
        }
        step(0.0625);
        for (int i = 0; i <= std::min(f, 5); ++i) {
            Object* o = hosts[static_cast<size_t>(i)];
            const float alpha = o->get<Image>() ? o->get<Image>()->color.a : o->get<SpriteRenderer>()->color.a;
            EXPECT_FLOAT_EQ(alpha, 1 - o->get<Animator>()->normalizedTime()) << "host " << i << " frame " << f;
        }
    }
}

// Gives the object a picture from its own Tick at one chosen frame.
struct Painter : Component<Painter> {
    static constexpr const char* kType = "TestPainter";
    Object* target = nullptr;
    uint64_t atFrame = 0;
    void Tick() override {
        if (Time::frameCount() == atFrame) target->add<Image>();
    }
};

TEST_F(AnimatorTest, AStateOfNoLengthKeepsDoingEveryFrameWhatItDidBefore) {
    // Whatever the animator does once its pose stands, it still does frame after frame: the
    // fade and the scale are written over anyone else's change, the sheet's one frame is not.
    struct Case {
        const char* state;
        std::function<void(Object*)> meddle;  // between frames, by someone else
        std::function<bool(Object*)> after;   // a frame later
    };
    const Case cases[] = {
        {"faded", [](Object* o) { o->get<Image>()->color.a = 0.9f; }, [](Object* o) { return o->get<Image>()->color.a == 0.25f; }},
        {"grown", [](Object* o) { o->setLocalScale({5, 5, 1}); }, [](Object* o) { return o->localScale() == Vec3{2, 2, 1}; }},
        {"marked", [](Object* o) { o->get<Image>()->sprite = "other"; }, [](Object* o) { return o->get<Image>()->sprite == "other"; }},
        {"still", [](Object* o) { o->setLocalScale({5, 5, 1}); }, [](Object* o) { return o->localScale() == Vec3{5, 5, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        scene.clear();
        Object* o = make();
        o->get<Animator>()->Play(c.state);
        for (int i = 0; i < 5; ++i) step(0.0625);  // long settled
        c.meddle(o);
        step(0.0625);
        EXPECT_TRUE(c.after(o));
        step(0.0625);
        EXPECT_TRUE(c.after(o)) << "and the frame after";
    }

    // Played again once settled, it moves again: the fade of "hit" runs from 1 down.
    scene.clear();
    Object* o = make();
    auto* a = o->get<Animator>();
    a->Play("hit");
    for (int i = 0; i < 8; ++i) step(0.0625);
    EXPECT_TRUE(a->isState("faded"));
    EXPECT_FLOAT_EQ(o->get<Image>()->color.a, 0.25f);
    a->Play("still");
    for (int i = 0; i < 4; ++i) step(0.0625);
    a->Play("hit");
    step(0.125);
    EXPECT_FLOAT_EQ(o->get<Image>()->color.a, 0.5f);
    for (int i = 0; i < 4; ++i) step(0.0625);
    EXPECT_FLOAT_EQ(o->get<Image>()->color.a, 0.25f) << "faded again";
}

TEST_F(AnimatorTest, ASettledFadeOnAHostWithoutAPictureReachesOneGivenDuringTheFrame) {
    // The picture comes from a Tick before the animator's or after it: the fade reaches it in
    // that frame or in the next, as its place in the frame says.
    for (bool painterFirst : {true, false}) {
        SCOPED_TRACE(painterFirst ? "given before the animator ticks" : "given after the animator ticks");
        scene.clear();
        Object* painter = painterFirst ? scene.createRoot("painter") : nullptr;
        Object* o = make("o", "RectTransform");
        if (!painter) painter = scene.createRoot("painter");
        o->get<Animator>()->Play("faded");
        for (int i = 0; i < 4; ++i) step(0.0625);  // long settled, with nothing to fade
        auto* p = painter->add<Painter>();
        p->target = o;
        p->atFrame = Time::frameCount() + 2;
        step(0.0625);
        step(0.0625);
        ASSERT_NE(o->get<Image>(), nullptr);
        EXPECT_FLOAT_EQ(o->get<Image>()->color.a, painterFirst ? 0.25f : 1.0f);
        step(0.0625);
        EXPECT_FLOAT_EQ(o->get<Image>()->color.a, 0.25f);
    }
}

TEST_F(AnimatorTest, MalformedStatesAreReportedAtTheirElementAndLine) {
    // A correct state that also gives the animator something to start in, so the second element is
    // the one thing to complain about.
    const std::string idle = R"(<state name="idle" length="1" loop="true"/>)";
    struct Case {
        std::string attributes;  // of <Animator>
        std::string body;        // lines 4 and 5
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"", idle + "\n<state length=\"1\"/>", 5, "<state> without a name"},
        {"", idle + "\n<state name=\"idle\" length=\"1\"/>", 5, "<state name=\"idle\"> repeats the name"},
        {"", idle + "\n<state name=\"a\" length=\"1\" next=\"nowhere\"/>", 5, "<state name=\"a\"> next: \"nowhere\" names no state"},
        {"", idle + "\n<state name=\"a\" clip=\"anim/boom\" fps=\"0\"/>", 5, "<state name=\"a\"> fps: must be above 0"},
        {"", idle + "\n<state name=\"a\" clip=\"anim/boom\" fps=\"fast\"/>", 5, "<state> fps: \"fast\" is not a number"},
        {"", idle + "\n<state name=\"a\" length=\"-1\"/>", 5, "<state name=\"a\"> length: must be 0 or more"},
        {"", idle + "\n<state name=\"a\" loop=\"true\"/>", 5, "<state name=\"a\"> loops but has no length"},
        {"", idle + "\n<state name=\"a\" length=\"1\" loop=\"maybe\"/>", 5, "<state> loop: \"maybe\" is not true or false"},
        {"", idle + "\n<state name=\"a\" length=\"1\" loop=\"true\" next=\"idle\"/>", 5, "is never reached"},
        {"", idle + "\n<state name=\"a\" length=\"1\" alpha=\"1 x\"/>", 5, "<state name=\"a\"> alpha: \"1 x\" is not a list of numbers"},
        {"", idle + "\n<state name=\"a\" length=\"1\" offset=\"0 0; 5\"/>", 5, "<state name=\"a\"> offset: \"0 0; 5\" is not"},
        {"", idle + "\n<state name=\"a\" scale=\"0 1\"/>", 5, "<state name=\"a\"> has keys over time but no length"},
        {"", idle + "\n<state name=\"a\" clip=\"anim/none\"/>", 5, "clip: \"anim/none\" holds no frames"},
        {"", idle + "\n<state name=\"a\" lenght=\"1\"/>", 5, "<state name=\"a\"> has an unknown attribute \"lenght\""},
        {"", idle + "\n<stat name=\"a\"/>", 5, "<Animator> holds <stat>"},
        {" default=\"gone\"", idle + "\n", 3, "<Animator> default: \"gone\" names no state"},
        {" speeed=\"2\"", idle + "\n", 3, "<Animator> has an unknown attribute \"speeed\""},
        {"", "\n", 3, "<Animator> has no <state>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string text = "<scene>\n<object name=\"o\">\n<Animator" + c.attributes + ">\n" + c.body + "\n</Animator>\n</object></scene>";
        SceneData d;
        LoadReport report;
        EXPECT_FALSE(readSceneText(text, "test.xml", d, report));
        // Exactly one error: a fault must not set off further messages about what follows from it.
        ASSERT_EQ(report.errors().size(), 1u) << report.text();
        // rfind with position 0 looks at the start of the string alone, so the message has to
        // begin with the file name and line.
        EXPECT_EQ(report.errors()[0].rfind("test.xml:" + std::to_string(c.line) + ": ", 0), 0u) << report.errors()[0];
        EXPECT_NE(report.errors()[0].find(c.message), std::string::npos) << report.errors()[0];
    }
}

}  // namespace
