// The timed roads: the load over its frames with its hand-offs, and the save request with
// its gates, stepped frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "persistence/save_state.h"
#include "save_fixture.h"
#include "support/log_capture.h"

using namespace game;

namespace {

class SaveFlow : public ::testing::Test {
protected:
    LogLines log;
    eng::ManualClock clock;
    eng::RoutineRunner runner;
    savetest::Records r;
    SaveState s;
    std::string dir = savetest::ScratchDir("flow");
    int g_gameload = 0;
    std::vector<std::string> calls;
    // Empty until a test sets it, which stands for a game that has no web time yet.
    std::optional<SaveTime> webTime;

    void SetUp() override {
        eng::Time::reset(&clock);
        savetest::Wire(s, r, dir);
        s.savehooks.g_gameload = &g_gameload;
        s.savehooks.StartRoutine = [this](eng::Routine rt) { runner.start(std::move(rt)); };
        s.savehooks.GetcRoundXml = [this](int block) {
            // By now the tanks are read and the inventory is not.
            calls.push_back("rounds " + std::to_string(block) + " tank1=" + std::to_string(r.player.tank[1].level) +
                            " inv1=" + std::to_string(r.inv.inventory[1].itemnum));
        };
        s.savehooks.AfterLoad = [this] { calls.push_back("afterload gameload=" + std::to_string(g_gameload)); };
        s.savehooks.GetTime = [this] { calls.push_back("gettime"); };
        s.savehooks.timenow = [this] { return webTime; };
        s.savehooks.settings = [] { return SaveSettings{"en", 0, 1, 3}; };
    }
    void TearDown() override {
        runner.stopAll();
        eng::Prefs::clearAll();
        eng::Time::reset(nullptr);
    }
    void frame() {
        // A frame lasts long enough for the save file's writer: what it was handed is on the disk.
        s.savestore.Flush();
        clock.advance(1.0 / 60);
        eng::Time::beginFrame();
        runner.resume();
    }
    int runUntilIdle(int limit = 400) {
        int n = 0;
        while (!runner.empty() && n < limit) frame(), ++n;
        return n;
    }
    // A stored save with the tutorial done and a few values that show it was read.
    void storeAPlayedGame() {
        savetest::Records old;
        SaveState w;
        savetest::Wire(w, old, dir);
        w.LoadNow();
        old.player.tutorial = kTutorialFinished;
        old.player.ver = kSaveVersion;
        old.player.tank[1].level = 6;
        old.inv.inventory[1].itemnum = savetest::kSword;
        old.player.Setmoney(900);
        ASSERT_TRUE(w.SaveNow());
    }
    void load() {
        runner.start(s.DataLoad());
        runUntilIdle();
        ASSERT_TRUE(s.loadfinished);
    }
};

TEST_F(SaveFlow, LoadSpreadsOverFramesAndHandsOverOnce) {
    storeAPlayedGame();
    runner.start(s.DataLoad());
    // No frame has run yet: start() itself carries the routine up to its first wait.
    EXPECT_EQ(s.gameloding, 1);
    EXPECT_EQ(s.loadgage, 0);
    const int frames = runUntilIdle();
    // At 1/60 s a frame, the load takes between about 0.67 s and 1.33 s.
    EXPECT_GE(frames, 40);
    EXPECT_LE(frames, 80);
    EXPECT_EQ(r.player.Getmoney(), 900);
    // The stored entry 1 holds item 5, so inv1=0 proves the inventory was still unread at the
    // rounds hand-off.
    EXPECT_EQ(calls, (std::vector<std::string>{"rounds 0 tank1=6 inv1=0", "afterload gameload=2"}));
    EXPECT_EQ(g_gameload, 2);
    EXPECT_EQ(s.loadfull, s.GetDataCount());
    EXPECT_EQ(s.loadgage, s.loadfull) << "the gauge ends full";
    EXPECT_TRUE(s.loadfinished);

    // A second load in the same scene would copy every key again and set up twice.
    runner.start(s.DataLoad());
    runUntilIdle();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(s.GetDataCount(), s.loadfull);
}

TEST_F(SaveFlow, NoSaveBeforeTheLoadHasFinished) {
    storeAPlayedGame();
    const std::string stored = savetest::Slurp(savetest::MainFile(dir));
    // With the tutorial done, that gate cannot be what stops these saves; only the unfinished load
    // can.
    r.player.tutorial = kTutorialFinished;
    s.DataSave();  // before the load started
    runner.start(s.DataLoad());
    s.DataSave();  // while it builds the template
    frame();
    frame();
    s.DataSave();  // while it reads
    s.SetData(-1);
    runUntilIdle();
    EXPECT_EQ(s.savestore.writes(), 0);
    EXPECT_EQ(savetest::Slurp(savetest::MainFile(dir)), stored);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gettime"), 0);
}

TEST_F(SaveFlow, OneRequestOnePassAfterTheTutorial) {
    storeAPlayedGame();
    load();
    g_gameload = 1;  // test mode with a running game: both reasons to save hold

    r.player.tutorial = 5;
    s.DataSave();
    runUntilIdle();
    EXPECT_EQ(s.savestore.writes(), 0) << "no save while the tutorial runs";

    r.player.tutorial = kTutorialFinished;
    r.player.Setcash(77);
    webTime = savetest::At(2026, 12, 20, 9, 30, 0);
    s.DataSave();
    // The stamp waits 0.1 s of real time for the fetch it started.
    frame();
    EXPECT_EQ(s.savestore.writes(), 0);
    runUntilIdle();
    EXPECT_EQ(s.savestore.writes(), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gettime"), 1);
    const std::string text = savetest::Slurp(savetest::MainFile(dir));
    EXPECT_NE(text.find("\"Savecode\":\"fsDtime\",\"Savevelu\":\"2026-12-20T09:30:00\""), std::string::npos);
    EXPECT_NE(text.find("\"Savecode\":\"playerdata.cash\",\"Savevelu\":\"77\""), std::string::npos);
    EXPECT_EQ(eng::Prefs::getString("g_languageseting"), "en");
    EXPECT_EQ(eng::Prefs::getInt("g_bgm", -1), 0);
    EXPECT_EQ(eng::Prefs::getInt("g_grapqul", -1), 3);

    r.player.Setcash(78);
    s.DataSave();
    s.DataSave();
    runUntilIdle();
    // Two requests, two passes in the same frame: the second may join the first's write.
    EXPECT_GE(s.savestore.writes(), 2);
    EXPECT_LE(s.savestore.writes(), 3);
    EXPECT_NE(savetest::Slurp(savetest::MainFile(dir)).find("\"Savecode\":\"playerdata.cash\",\"Savevelu\":\"78\""),
              std::string::npos);
}

TEST_F(SaveFlow, ASaveBeforeAnyWebTimeRecordsNoTime) {
    storeAPlayedGame();
    load();
    // A stamp set beforehand shows that the save clears an old time instead of writing it again.
    s.fsDtime = savetest::At(2026, 1, 1, 0, 0, 0);  // the loaded stamp
    webTime.reset();
    s.DataSave();
    runUntilIdle();
    ASSERT_EQ(s.savestore.writes(), 1);
    EXPECT_FALSE(s.fsDtime.has_value());
    EXPECT_NE(savetest::Slurp(savetest::MainFile(dir)).find("\"Savecode\":\"fsDtime\",\"Savevelu\":\"\""),
              std::string::npos);
}

// The pass hands the file to the writer and hears back frames later: a failure still reaches
// the message line, once, and the next request writes again.
TEST_F(SaveFlow, AFailedWriteIsToldAfterThePassAndTheNextSaveWrites) {
    storeAPlayedGame();
    load();
    std::vector<std::string> told;
    s.savehooks.TellPlayer = [&](const std::string& m) { told.push_back(m); };
    const std::string before = savetest::Slurp(savetest::MainFile(dir));
    // The temporary file lands on a device that is always full.
    ASSERT_EQ(::symlink("/dev/full", (savetest::MainFile(dir) + ".tmp").c_str()), 0);
    s.DataSave();
    runUntilIdle();
    EXPECT_EQ(told, std::vector<std::string>{kSaveFailedMessage});
    EXPECT_EQ(savetest::Slurp(savetest::MainFile(dir)), before);
    r.player.Setcash(55);
    s.DataSave();
    runUntilIdle();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_NE(savetest::Slurp(savetest::MainFile(dir)).find("\"Savecode\":\"playerdata.cash\",\"Savevelu\":\"55\""),
              std::string::npos);
}

TEST_F(SaveFlow, OffTestModeSignedOutAsksForTheLogin) {
    load();
    s.g_test = 0;
    int relogins = 0, cloud = 0;
    bool signedIn = false;
    // Captures by reference, so flipping signedIn below changes the answer for the next request.
    s.savehooks.CheckLogin = [&] { return signedIn; };
    s.savehooks.Relogin = [&] { ++relogins; };
    s.savehooks.CloudWrite = [&](const std::string&) { ++cloud; };
    r.player.tutorial = 0;
    s.DataSave();
    // Checked without running a frame: the login request comes out of DataSave itself, not out of
    // a routine.
    EXPECT_EQ(relogins, 1) << "signed out, the overlay shows whatever the tutorial step";
    signedIn = true;
    r.player.tutorial = kTutorialFinished;
    g_gameload = 2;
    s.DataSave();
    runUntilIdle();
    EXPECT_EQ(cloud, 0) << "before the title touch the step only stamps the time";
    g_gameload = 1;
    s.DataSave();
    runUntilIdle();
    EXPECT_EQ(cloud, 1);
    EXPECT_EQ(s.savestore.writes(), 0) << "the cloud road never writes the local file";
}

}  // namespace
