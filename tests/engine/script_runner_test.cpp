/*
 * Runs small text scripts against a headless engine and checks what they do to the scene, the
 * clock and the pointer. The fixture starts the engine on a manual clock, gives it a hand-built UI
 * scene and hands the same clock to the runner, so waiting takes simulated time only. Presses,
 * releases, taps and drags travel through the engine's input to a counting component, whose totals
 * live in the fixture. A test runs a script, then compares those totals, the printed output, the
 * number of frames and the reported line and message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/script_runner.h"
#include "engine/time.h"
#include "engine/ui.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Kept outside the scene so the counts survive a scene change.
struct Counts {
    int presses = 0, releases = 0, taps = 0;
    // Frames in which the virtual button read "pressed this frame" while still held, as a
    // control that starts something on the press and runs it while held would see it.
    int firePressedFrames = 0;
    Vec2 dragged{};
};

struct Counter : Component<Counter> {
    static constexpr const char* kType = "ScriptCounter";
    // Has to be set right after the component is added, as the handlers and Tick use it without a
    // check. It points to the fixture's totals, which outlive the scene.
    Counts* counts = nullptr;
    uint32_t pointerEvents() const override { return kPointerPress | kPointerRelease | kPointerTap | kPointerDrag; }
    void OnPress(const PointerEvent&) override {
        ++counts->presses;
        // Pressing also sets a virtual button, which lets Tick observe the press by polling, the
        // way a game control would.
        VirtualInput::setButtonDown("ScriptFire");
    }
    void OnRelease(const PointerEvent&) override {
        ++counts->releases;
        VirtualInput::setButtonUp("ScriptFire");
    }
    void OnTap(const PointerEvent&) override { ++counts->taps; }
    void OnDragMove(const PointerEvent& e) override { counts->dragged = counts->dragged + e.delta; }
    void Tick() override {
        // Both conditions must hold in the same Tick. A press and release squeezed into one frame
        // would reach the handlers and yet never count here.
        if (VirtualInput::buttonPressedThisFrame("ScriptFire") && VirtualInput::buttonHeld("ScriptFire")) ++counts->firePressedFrames;
    }
};

Object* widget(Object* parent, const std::string& name, Vec2 at, Vec2 size) {
    Object* o = parent->createChild(name);
    auto* rt = o->add<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

Object* label(Object* parent, const std::string& name, Vec2 at, const std::string& text) {
    Object* o = widget(parent, name, at, {300, 80});
    o->add<Text>()->text = text;
    return o;
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique, so tests run in parallel do not
        // delete each other's files.
        dir = fs::temp_directory_path() /
              ("km_script_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        EngineConfig cfg;
        cfg.headless = true;
        cfg.userDir = (dir / "user").string();
        // The engine and the runner must share one clock; the runner refuses to work with an
        // engine on another, as the last test shows.
        cfg.clock = &clock;
        std::string error;
        ASSERT_TRUE(Engine::init(cfg, &error)) << error;
        Engine::scenes().adopt(makeScene());
    }
    void TearDown() override {
        // The engine goes first, because it uses the user folder deleted below and the clock owned
        // by this fixture. The error code makes the deletion report trouble instead of throwing
        // out of the teardown.
        Engine::shutdown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A 1600 x 900 canvas (scale 1): the button's centre is at (1000, 550) on screen.
    std::unique_ptr<Scene> makeScene() {
        auto scene = std::make_unique<Scene>("ScriptTest");
        auto ui = std::make_unique<Object>("UI");
        ui->add<Canvas>();
        ui->add<RectTransform>();
        // Positions are offsets from the canvas centre at (800, 450), so (200, 100) lands at
        // (1000, 550).
        Object* button = widget(ui.get(), "Button", {200, 100}, {120, 60});
        button->add<Image>();
        button->add<Counter>()->counts = &counts;
        label(ui.get(), "Label", {-300, 200}, "준비\n완료");
        label(ui.get(), "Start Button", {-300, 0}, "시작");
        Object* hidden = widget(ui.get(), "Hidden", {0, -200}, {100, 100});
        hidden->add<Image>();
        hidden->setActive(false);
        // Two objects share a name under different parents, so looking up plain Dup is ambiguous
        // and the failure has to list both full paths.
        widget(widget(ui.get(), "Left", {-600, -300}, {200, 200}), "Dup", {}, {50, 50});
        widget(widget(ui.get(), "Right", {600, -300}, {200, 200}), "Dup", {}, {50, 50});
        scene->addRoot(std::move(ui));
        scene->createRoot("Plain");  // a world object, and the scene has no camera
        return scene;
    }

    ScriptResult run(const std::string& text) { return runner.runText(text, "t.txt"); }

    fs::path dir;
    ManualClock clock;
    Counts counts;
    std::ostringstream out;
    // Declared after clock and out because it is built from both, and members are constructed in
    // the order they are declared.
    ScriptRunner runner{clock, out};
};

TEST_F(ScriptRunnerTest, ChecksAndPrintsAgainstTheScene) {
    // Neither shots nor deep exists yet, so the screenshot command has to create the folders on
    // the way.
    const std::string shot = (dir / "shots" / "deep" / "ui.png").string();
    const ScriptResult r = run(
        "# comments and blank lines are skipped\n"
        "\n"
        "   frames 2\n"
        "expect-text Label 준비\\n완료\n"
        "expect-text UI / Label 준비\\n완료\n"
        "expect-text \"UI / Start Button\" 시작\n"
        "expect-active UI / Button\n"
        "expect-active Button\n"
        "expect-inactive UI / Hidden\n"
        "expect-active UI\n"
        "print-text UI / Start Button\n"
        "print-text Label\n"
        "screenshot " + shot + "\n"
        "quit\n"
        "expect-active UI / Nowhere\n");
    // The script's last line names an object that does not exist; success shows that quit ended
    // the run before it was reached.
    ASSERT_TRUE(r.ok) << r.message;
    // Scripts write a line break as backslash and n to stay on one line, while print-text puts out
    // the real break.
    EXPECT_EQ(out.str(), "시작\n준비\n완료\n");
    EXPECT_TRUE(fs::is_regular_file(shot));
    EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(ScriptRunnerTest, TapReachesTheHandlerOnceAndHoldsLongEnoughForVirtualButtons) {
    const ScriptResult r = run("tap Button\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(counts.taps, 1);
    // Exactly one: the button is still held when Tick sees the press, and later held frames no
    // longer read as newly pressed.
    EXPECT_EQ(counts.firePressedFrames, 1);
    EXPECT_EQ(runner.framesRun(), static_cast<uint64_t>(ScriptRunner::kTapHoldFrames + ScriptRunner::kTapAfterFrames));
}

TEST_F(ScriptRunnerTest, PressHoldsUntilRelease) {
    ASSERT_TRUE(run("press UI / Button\nframes 10\n").ok);
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_EQ(counts.taps, 0);
    // The pointer stays down after the first script has ended, which is what allows a second
    // script to release it.
    EXPECT_TRUE(Input::pointerHeld());

    const ScriptResult r = run("release\nframes 1\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(counts.taps, 1);
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(ScriptRunnerTest, DragMovesByTheGivenScreenOffset) {
    const ScriptResult r = run("drag Button 120 -45.5\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.releases, 1);
    // Canvas scale is 1 at 1600 x 900, so canvas units equal pixels.
    EXPECT_NEAR(counts.dragged.x, 120, 1e-3);
    EXPECT_NEAR(counts.dragged.y, -45.5, 1e-3);
}

// Waits are rounded up to whole frames: 0.01 seconds is 0.6 of a frame and runs 1. The rounding
// needs a small tolerance, because a plain ceiling of a product just above 249 would run 250.
TEST_F(ScriptRunnerTest, WaitRunsWholeFramesOfSimulatedTime) {
    struct Case {
        const char* line;
        int frames;
    };
    const Case cases[] = {
        {"wait 1", 60}, {"wait 0.1", 6}, {"wait 0.01", 1}, {"wait 0", 0}, {"wait 2.5", 150},
        {"wait 4.15", 249},  // 4.15 x 60 comes out a hair above 249 in binary
        {"frames 7", 7}, {"frames 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The engine and clock carry on from case to case, so each case measures differences from
        // its own start.
        const uint64_t frame0 = Time::frameCount();
        const double t0 = clock.now();
        const ScriptResult r = run(std::string(c.line) + "\n");
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(Time::frameCount() - frame0, static_cast<uint64_t>(c.frames));
        EXPECT_NEAR(clock.now() - t0, c.frames / 60.0, 1e-9);
    }
}

TEST_F(ScriptRunnerTest, FailuresNameTheLineAndTheReason) {
    struct Case {
        const char* script;
        int line;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"frames 1\n\njump Button\n", 3, {"unknown command \"jump\""}},
        {"# looking\nexpect-active UI / Nope\n", 2, {"\"UI\" has no child \"Nope\""}},
        {"expect-active Stage / Button\n", 1, {"no root object \"Stage\""}},
        {"tap Nobody\n", 1, {"no object named \"Nobody\""}},
        {"frames 1\ntap Dup\n", 2, {"ambiguous", "\"UI / Left / Dup\"", "\"UI / Right / Dup\""}},
        {"expect-text Label 준비\n", 1, {"is \"준비\\n완료\", expected \"준비\""}},
        {"tap UI / Hidden\n", 1, {"\"UI / Hidden\" is not active"}},
        {"tap Hidden\n", 1, {"no active object", "\"UI / Hidden\""}},
        {"tap Plain\n", 1, {"no on-screen position"}},
        {"expect-inactive UI / Button\n", 1, {"\"UI / Button\" is active"}},
        {"expect-active UI / Hidden\n", 1, {"\"UI / Hidden\" is not active"}},
        {"print-text UI / Button\n", 1, {"has no Text"}},
        {"release\n", 1, {"release without a held press"}},
        {"press Button\ntap Label\n", 2, {"still held"}},
        {"frames abc\n", 1, {"frames expects"}},
        {"frames -3\n", 1, {"frames expects"}},
        {"wait soon\n", 1, {"wait expects"}},
        {"drag Button 10\n", 1, {"drag expects"}},
        {"drag Button up 10\n", 1, {"drag expects X Y"}},
        {"tap\n", 1, {"tap expects an object path"}},
        {"quit now\n", 1, {"takes no arguments"}},
        {"expect-text \"UI / Label\n", 1, {"expect-text expects PATH TEXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptResult r = run(c.script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        // A result of 0 from rfind, started at position 0, means the message begins with this
        // prefix.
        EXPECT_EQ(r.message.rfind("t.txt:" + std::to_string(c.line) + ": ", 0), 0u) << r.message;
        for (const std::string& s : c.says) EXPECT_NE(r.message.find(s), std::string::npos) << r.message;
        Input::injectRelease({0, 0});  // a failed case may leave the pointer down
        // One frame lets the engine take in the release before the next case starts.
        Engine::frame();
    }
}

TEST_F(ScriptRunnerTest, StopsAtTheFirstFailure) {
    const ScriptResult r = run("frames 2\ntap UI / Hidden\nframes 50\n");
    EXPECT_FALSE(r.ok);
    // Only the first command ran frames: the tap failed before running one, and the 50 after it
    // were not begun.
    EXPECT_EQ(runner.framesRun(), 2u);
}

TEST_F(ScriptRunnerTest, MalformedLineFailsBeforeAnyFrameRuns) {
    const ScriptResult r = run("frames 30\nframes 30\nscreen shot.png\n");
    EXPECT_EQ(r.line, 3);
    // The bad command is on the last line, yet no frame has run, so the whole script is parsed
    // before its first command is carried out.
    EXPECT_EQ(runner.framesRun(), 0u);
}

TEST_F(ScriptRunnerTest, LooksObjectsUpInTheSceneOfTheMoment) {
    // The tap's handler stands for a button that loads another scene.
    runner.setFrameHook([this] {
        // The tap count stays at 1 after the swap, so the scene name is what stops the hook from
        // adopting a new scene on each later frame.
        if (counts.taps == 1 && Engine::scene()->name() == "ScriptTest") {
            auto next = std::make_unique<Scene>("Next");
            auto ui = std::make_unique<Object>("Second");
            ui->add<Canvas>();
            ui->add<RectTransform>();
            label(ui.get(), "Label", {}, "두 번째");
            next->addRoot(std::move(ui));
            Engine::scenes().adopt(std::move(next));
        }
    });
    const ScriptResult r = run(
        "expect-text UI / Label 준비\\n완료\n"
        "tap Button\n"
        "expect-active Second\n"
        "expect-text Label 두 번째\n"
        "expect-active UI\n");
    // The first four lines pass, so both scenes were searched in turn. The fifth asks for an
    // object of the replaced scene and must fail.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 5) << r.message;
    EXPECT_NE(r.message.find("scene \"Next\" has no object named \"UI\""), std::string::npos) << r.message;
}

TEST_F(ScriptRunnerTest, GameQuittingWithCommandsLeftIsAFailure) {
    runner.setFrameHook([this] {
        if (runner.framesRun() == 3) Engine::requestQuit();
    });
    const ScriptResult r = run("frames 10\nexpect-active UI\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_NE(r.message.find("the game quit"), std::string::npos) << r.message;
    EXPECT_EQ(runner.framesRun(), 3u);
}

TEST_F(ScriptRunnerTest, GameQuittingDuringTheLastCommandEndsTheScript) {
    runner.setFrameHook([this] {
        if (runner.framesRun() == 3) Engine::requestQuit();
    });
    const ScriptResult r = run("expect-active UI\nframes 10\n");
    // With no command left after it, a quit that cuts the ten frames short at three counts as
    // success.
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(runner.framesRun(), 3u);
}

TEST_F(ScriptRunnerTest, UnreadableScriptFailsNamingTheFile) {
    const std::string missing = (dir / "missing.txt").string();
    const ScriptResult r = runner.runFile(missing);
    EXPECT_FALSE(r.ok);
    // No line was read, so the line is 0 and the message starts with the path alone.
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.message.rfind(missing + ": ", 0), 0u) << r.message;

    // A folder opens as an empty file on Linux, which would otherwise pass as an empty script.
    const ScriptResult folder = runner.runFile(dir.string());
    EXPECT_FALSE(folder.ok);
    EXPECT_NE(folder.message.find("is a folder"), std::string::npos) << folder.message;
}

TEST_F(ScriptRunnerTest, RunFileToleratesByteOrderMarkAndCrLf) {
    const fs::path file = dir / "s.txt";
    {
        std::ofstream f(file, std::ios::binary);
        // The literal is split because a hex escape takes in every hex digit that follows: joined
        // up, the f of frames would become part of the last escape.
        f << "\xEF\xBB\xBF" "frames 3\r\nexpect-text Label 준비\\n완료\r\nbogus\r\n";
    }
    const ScriptResult r = runner.runFile(file.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, file.string() + ":3: unknown command \"bogus\"");
}

TEST(ScriptRunnerClock, RefusesAnEngineOnAnotherClock) {
    const fs::path dir = fs::temp_directory_path() / ("km_script_clock_" + std::to_string(::getpid()));
    ManualClock engineClock, otherClock;
    EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = (dir / "user").string();
    cfg.clock = &engineClock;
    ASSERT_TRUE(Engine::init(cfg));
    ScriptRunner runner(otherClock);
    const ScriptResult r = runner.runText("frames 1\n", "c.txt");
    // The engine is shut down and the folder removed before the checks, so cleanup does not depend
    // on their outcome.
    Engine::shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("clock"), std::string::npos);
}

}  // namespace
