// The device road against the scripted game service: the start-up sign-in and cloud read, the
// cloud write with its one-at-a-time rule and retries, the relogin loop, and the web time and
// version check against a loopback web server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "core/game_fixture.h"
#include "engine/behaviour.h"
#include "engine/main_thread_queue.h"
#include "persistence/online_road.h"
#include "persistence/save_state.h"
#include "persistence/save_store.h"
#include "platform/loopback_server.h"
#include "platform/test_certificate.h"
#include "platform/online_rules.h"
#include "platform/services.h"

using game::OnlineRoad;
using platform::FakeGameService;

namespace {

// The road starts its routines through a hook, and routines need a component to run on; this empty
// one exists for that and nothing else.
struct RoadHost : eng::Component<RoadHost> {
    static constexpr const char* kType = "RoadHost";
};

// A stored table of ten groups whose one value is `n` (what the local file accepts as a save).
std::string Table(int n) {
    // Two tables are equal as text exactly when their numbers are, so a test can compare whole
    // strings to learn which save arrived. Table(2) puts "2" in every group, and the local-file
    // checks read it back from the first entry of group 0.
    std::string t = "[";
    for (int g = 0; g < 10; ++g)
        t += std::string(g ? "," : "") + "{\"savedata\":[{\"Savecode\":\"n\",\"Savevelu\":\"" + std::to_string(n) + "\"}]}";
    return t + "]";
}

// Drives one road by hand: the fixture owns the variables the road reaches through its hook
// pointers, and the other hooks only count or record what the road asked for, except AfterLang and
// StartRoutine, which do real work. Time moves only when a test steps frames.
struct OnlineRoadFlow : ::testing::Test {
    gametest::GameFrame f;
    OnlineRoad road;
    // Not owned: it points into the installed services, so each SetUp has to fetch it again after
    // installing new ones.
    FakeGameService* game = nullptr;
    platform::FakeHttpClient* http = nullptr;
    int g_test = 0, g_gameload = 0, g_signout = 0, logintry = 0;
    // Empty means the time of the last save is unknown, which the web time tests use as a case of
    // its own.
    std::optional<game::SaveTime> fsDtime;
    float freebox = 0, daybox = 0;
    int loads = 0, saves = 0, afterLangs = 0, quits = 0, updatePanels = 0;
    bool overlay = false;
    std::string gauge;
    std::vector<std::string> told;  // the message line
    game::SaveStore store;
    std::string dir = gametest::scratchDir("online_road");

    // Also called by hand from the table tests, after a TearDown, so it must rebuild everything
    // those cases count. The queue is emptied before the new services go in, so a reply left from
    // an earlier case cannot run against this one. gauge, overlay, freebox and daybox keep their
    // old values; a looping case that checks one of them sets it first.
    void SetUp() override {
        road = OnlineRoad{};
        // The web tables run several cases through one fixture.
        g_test = g_gameload = g_signout = logintry = 0;
        loads = saves = afterLangs = quits = updatePanels = 0;
        fsDtime.reset();
        told.clear();
        eng::MainThreadQueue::clear();
        platform::Services::install(platform::Services::fakes());
        // An unchecked downcast: it holds only because fakes() was installed just above.
        // Installing another kind of game service here would make the pointer invalid to use.
        game = static_cast<FakeGameService*>(platform::Services::get().game.get());
        http = static_cast<platform::FakeHttpClient*>(platform::Services::get().http.get());
        RoadHost* host = f.scene.createRoot("host")->add<RoadHost>();
        store.Open(dir);
        game::OnlineHooks& h = road.hooks;
        h.g_test = &g_test;
        h.g_gameload = &g_gameload;
        h.g_signout = &g_signout;
        h.logintry = &logintry;
        h.fsDtime = &fsDtime;
        h.freeboxtime = &freebox;
        h.dayboxtime = &daybox;
        h.store = &store;
        // The host belongs to the scene and is held as a bare pointer, so this hook may be called
        // only until TearDown clears the scene.
        h.StartRoutine = [host](eng::Routine r) { host->StartRoutine(std::move(r)); };
        h.Gauge = [this](const std::string& m) { gauge = m; };
        // Does what a restarted start-up does, initialise and log in again, so a failed sign-in
        // pass really leads to the next one. afterLangs therefore counts the passes after the
        // first.
        h.AfterLang = [this] {
            ++afterLangs;
            road.gpInit();
            road.StartLogin();
        };
        h.DataLoad = [this] { ++loads; };
        h.DataSave = [this] { ++saves; };
        h.ShowUpdatePanel = [this] { ++updatePanels; };
        h.ShowRelogin = [this](bool on) { overlay = on; };
        h.QuitApp = [this] { ++quits; };
        h.TellPlayer = [this](const std::string& m) { told.push_back(m); };
    }
    // The order matters: the scene goes first, with the host the routines were started on, then
    // the queued replies, then the services they came from. The folder is removed last, once the
    // store has no write left to make in it.
    void TearDown() override {
        f.scene.clear();
        eng::MainThreadQueue::clear();
        platform::Services::reset();
        store.Flush();  // the writer thread is done with the folder
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(dir, ec);
    }
    // Scaled seconds as frames of 1/60 s (the sign-in waits count these).
    void seconds(double s) { f.seconds(s); }
    // Failed calls count too, which is how the tests see retries. The counts start from 0 with
    // each SetUp, as that installs a new fake.
    int calls(FakeGameService::Op op) const { return game->calls[op]; }
};

TEST_F(OnlineRoadFlow, AlreadySignedInReadsTheCloudWithoutSigningIn) {
    game->signedIn = true;
    game->cloud = Table(7);
    road.StartLogin();
    seconds(0.2);
    EXPECT_EQ(calls(FakeGameService::SignIn), 0);
    EXPECT_EQ(calls(FakeGameService::Open), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(road.CloudBytes(), Table(7));
}

TEST_F(OnlineRoadFlow, WithoutNetworkTwoSignInsFiveSecondsApartThenTheAppEnds) {
    // A number in failures makes that many following calls fail and then lets them succeed; 100 is
    // more than this test can use up.
    game->failures[FakeGameService::SignIn] = 100;
    road.StartLogin();
    seconds(0.5);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1);
    seconds(4.2);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1) << "the second try waits its 5 s";
    seconds(0.6);
    EXPECT_EQ(calls(FakeGameService::SignIn), 2);
    EXPECT_EQ(logintry, 1);
    EXPECT_EQ(quits, 0);
    seconds(5.2);
    EXPECT_EQ(logintry, 2);
    EXPECT_EQ(quits, 1) << "the third pass finds two failures and ends the app";
    EXPECT_EQ(calls(FakeGameService::SignIn), 2);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(gauge, game::kConnectingMessage);
}

TEST_F(OnlineRoadFlow, TheSignInWaitStandsStillWhileTheGameIsPaused) {
    game->failures[FakeGameService::SignIn] = 100;
    road.StartLogin();
    seconds(0.5);
    eng::Time::setTimeScale(0);
    // Twelve seconds of frames would cover both 5 s waits, so a wait that ignored the time scale
    // would show a second sign-in and a quit here.
    seconds(12);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(OnlineRoadFlow, ASignInThatSucceedsBeforeTheWaitEndsThePass) {
    game->cloud = Table(3);
    road.StartLogin();
    // Longer than the 5 s wait, so a pass that overlooked its own success would have started
    // another one by now.
    seconds(7);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1);
    EXPECT_EQ(logintry, 0);
    EXPECT_EQ(afterLangs, 0) << "no second pass";
    EXPECT_EQ(loads, 1);
}

TEST_F(OnlineRoadFlow, TwoSignInPassesThatBothSucceedLoadOnce) {
    // The first pass's success comes after its wait, while the second pass is signing in.
    game->delayFrames[FakeGameService::SignIn] = 6 * 60;
    game->cloud = Table(4);
    road.StartLogin();
    seconds(14);
    EXPECT_EQ(calls(FakeGameService::SignIn), 2);
    EXPECT_EQ(calls(FakeGameService::Open), 1) << "one read";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(road.loadsStarted, 1);
}

TEST_F(OnlineRoadFlow, AFailedCloudReadIsTriedAgainThenOfferedToThePlayer) {
    game->signedIn = true;
    game->cloud = Table(5);
    // Two failures and then a success: three reads in all, with the pauses between them fitting
    // into the 4 s.
    game->failures[FakeGameService::Read] = 2;
    road.StartLogin();
    seconds(4);
    EXPECT_EQ(calls(FakeGameService::Read), 3);
    EXPECT_EQ(loads, 1) << "the third read succeeded";
}

TEST_F(OnlineRoadFlow, AReadThatKeepsFailingWaitsForThePlayerNeverStartingANewGame) {
    game->signedIn = true;
    game->cloud = Table(5);
    // Exactly as many failures as the road makes tries by itself, so the service works again when
    // the player asks for a retry. The 30 s that follow show that no fourth try comes unasked.
    game->failures[FakeGameService::Open] = 3;
    road.StartLogin();
    seconds(30);
    EXPECT_EQ(calls(FakeGameService::Open), 3);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(road.readRetryOffered);
    EXPECT_EQ(gauge, game::kCloudReadRetryMessage);
    road.RetryCloudRead();
    seconds(0.2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(road.CloudBytes(), Table(5));
    EXPECT_FALSE(road.readRetryOffered);
}

TEST_F(OnlineRoadFlow, ASaveWhileAWriteIsOpenIsNotWrittenSeparately) {
    game->signedIn = true;
    // Keeps the first write in its open step for three frames, so the second save arrives one
    // frame later, before any bytes were handed to the service. The bytes are picked at the
    // commit, which is why two saves make one commit.
    game->delayFrames[FakeGameService::Open] = 3;
    road.CloudWrite(Table(1));
    f.step();
    road.CloudWrite(Table(2));
    EXPECT_TRUE(road.bSaving);
    seconds(0.5);
    ASSERT_EQ(game->commits.size(), 1u);
    EXPECT_EQ(game->commits[0].bytes, Table(2)) << "the open write sends the newest bytes";
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the description open.
    EXPECT_EQ(game->commits[0].meta.description.rfind("Saved game at ", 0), 0u);
    EXPECT_FALSE(road.bSaving);
    EXPECT_EQ(road.cloudWrites, 1);
    EXPECT_FALSE(road.LocalIsNewer()) << "the cloud has the newest text";
}

TEST_F(OnlineRoadFlow, ASaveArrivingDuringTheCommitIsSentAfterIt) {
    game->signedIn = true;
    game->delayFrames[FakeGameService::Commit] = 5;
    road.CloudWrite(Table(1));
    // Two frames bring the write past its open and into the commit, with the bytes of save 1
    // already handed over. Save 2 can no longer join it and needs a commit of its own; with fewer
    // frames this would repeat the case above.
    f.step();
    f.step();
    road.CloudWrite(Table(2));
    seconds(0.5);
    ASSERT_EQ(game->commits.size(), 2u);
    EXPECT_EQ(game->commits[1].bytes, Table(2));
    EXPECT_FALSE(road.LocalIsNewer());
}

// Timeline in seconds: tries at about 0, 1 and 3, after pauses of 1 and 2. The checks at 0.5, 1.5,
// 2.7 and 3.7 therefore see 1, 2, 2 and 3 commits.
TEST_F(OnlineRoadFlow, AFailedCommitIsTriedAgainWithGrowingPausesUntilItGivesUp) {
    game->signedIn = true;
    game->failures[FakeGameService::Commit] = 2;
    road.CloudWrite(Table(1));
    seconds(0.5);
    EXPECT_EQ(calls(FakeGameService::Commit), 1);
    EXPECT_EQ(road.cloudWrites, 0) << "no success before the service reports one";
    EXPECT_TRUE(road.LocalIsNewer());
    seconds(1);
    EXPECT_EQ(calls(FakeGameService::Commit), 2);
    seconds(1.2);
    EXPECT_EQ(calls(FakeGameService::Commit), 2) << "the second pause is 2 s";
    seconds(1);
    EXPECT_EQ(calls(FakeGameService::Commit), 3);
    EXPECT_EQ(road.cloudWrites, 1);
    EXPECT_FALSE(road.LocalIsNewer());

    game->failures[FakeGameService::Commit] = 100;
    road.CloudWrite(Table(2));
    seconds(40);
    // Three commits from the first save, then one first try and kCloudWriteTries retries for the
    // second. The 40 s must outlast all the growing pauses; raising the number of tries may call
    // for a longer run.
    EXPECT_EQ(calls(FakeGameService::Commit), 3 + 1 + platform::kCloudWriteTries) << "bounded";
    EXPECT_EQ(road.cloudWrites, 1);
    EXPECT_EQ(road.cloudWritesGivenUp, 1);
    EXPECT_TRUE(road.LocalIsNewer()) << "the local file keeps the save the cloud lacks";
    store.Flush();
    game::StoredTable t;
    EXPECT_EQ(store.Read(t).source, game::SaveSource::Main);
    EXPECT_EQ(t[0].savedata[0].Savevelu, "2");
}

// The local file is kept on the cloud road too: when it cannot be written the player hears of
// it once on the message line, the cloud still gets the save, and the next save writes the file.
TEST_F(OnlineRoadFlow, AnUnwritableLocalFileIsToldAndTheNextSaveWritesIt) {
    game->signedIn = true;
    // Flushes first, because the file is written on another thread and an early read could still
    // find the previous save. "none" means the text did not come from the main file.
    auto local = [this] {
        store.Flush();
        game::StoredTable t;
        return store.Read(t).source == game::SaveSource::Main ? t[0].savedata[0].Savevelu : std::string("none");
    };
    road.CloudWrite(Table(1));
    seconds(0.3);
    ASSERT_EQ(local(), "1");
    EXPECT_TRUE(told.empty());

    // The temporary file lands on a device that is always full.
    ASSERT_EQ(::symlink("/dev/full", store.TempPath().c_str()), 0);
    // Every write to /dev/full fails for lack of space, so the temporary file cannot be completed
    // and the main file must stay as it was.
    road.CloudWrite(Table(2));
    store.Flush();  // the writer thread has failed before the frames run
    seconds(0.3);
    EXPECT_EQ(told, std::vector<std::string>{game::kSaveFailedMessage});
    EXPECT_EQ(local(), "1") << "the save before stays whole";
    EXPECT_EQ(game->cloud, Table(2)) << "the cloud write goes on";
    EXPECT_FALSE(road.LocalIsNewer()) << "the cloud holds the newest save";

    road.CloudWrite(Table(3));
    seconds(0.3);
    // This also shows that the failed write cleared the link away: had it stayed at the temporary
    // path, this save would have failed as well.
    EXPECT_EQ(local(), "3") << "the next save writes the file again";
    EXPECT_EQ(told.size(), 1u) << "a write that worked says nothing";
}

// The next start reads the local file instead of the cloud only while it holds a save the cloud
// lacks: a local file left behind by failed writes never wins over a newer cloud copy.
TEST_F(OnlineRoadFlow, TheLocalFileIsPreferredOnlyWhileItHoldsWhatTheCloudLacks) {
    game->signedIn = true;
    road.CloudWrite(Table(1));
    seconds(0.3);
    store.Flush();
    ASSERT_FALSE(road.LocalIsNewer());

    // The local file cannot take saves 2 and 3; save 2 reaches the cloud, save 3 nowhere.
    auto fullDisk = [this] { ASSERT_EQ(::symlink("/dev/full", store.TempPath().c_str()), 0); };
    // One link spoils one write, as the store removes it on failure; that is why it is made again
    // for save 3. Creating it would fail, and the assertion with it, if the path were still taken.
    fullDisk();
    game->delayFrames[FakeGameService::Commit] = 5;
    road.CloudWrite(Table(2));
    store.Flush();
    f.step();
    f.step();
    ASSERT_EQ(calls(FakeGameService::Commit), 2) << "save 2 is being committed";
    // Set only after the commit of save 2 has begun, so that one still succeeds while the later
    // ones fail. Set any earlier, save 2 would not reach the cloud either.
    game->failures[FakeGameService::Commit] = 100;
    fullDisk();
    road.CloudWrite(Table(3));
    store.Flush();
    seconds(40);
    ASSERT_EQ(game->cloud, Table(2));
    game::StoredTable t;
    ASSERT_EQ(store.Read(t).source, game::SaveSource::Main);
    ASSERT_EQ(t[0].savedata[0].Savevelu, "1");
    // Three saves are in play: the file holds 1, the cloud holds 2, and 3 is in neither. Comparing
    // only the cloud with the newest save would wrongly choose the file.
    EXPECT_FALSE(road.LocalIsNewer()) << "the local file holds save 1, older than the cloud's";

    // A local file that holds the newest save is preferred as before.
    road.CloudWrite(Table(4));
    store.Flush();
    seconds(40);
    EXPECT_EQ(game->cloud, Table(2));
    EXPECT_TRUE(road.LocalIsNewer());
}

TEST_F(OnlineRoadFlow, ASignedOutWriteSignsInFirstAndHandsBackToTheSaveOnFailure) {
    road.CloudWrite(Table(1));
    seconds(0.2);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1);
    ASSERT_EQ(game->commits.size(), 1u);

    game->signOut();
    // One failed sign-in is enough: the write does not retry it but calls DataSave. That hook only
    // counts here, so no further write follows and the commits stay at one.
    game->failures[FakeGameService::SignIn] = 1;
    road.CloudWrite(Table(2));
    seconds(0.2);
    EXPECT_EQ(saves, 1) << "DataSave again: the relogin road";
    EXPECT_EQ(game->commits.size(), 1u);
}

TEST_F(OnlineRoadFlow, ReloginInAPausedBattleHidesTheOverlayAndSavesOnSuccess) {
    eng::Time::setTimeScale(0);
    overlay = true;
    game->failures[FakeGameService::SignIn] = 1;
    // Starts the relogin loop directly, without a save leading to it. The single failure is spent
    // on the first try, so the second succeeds as soon as the 5 s wait can run down.
    road.hooks.StartRoutine(road.LoginStart());
    seconds(10);
    EXPECT_EQ(calls(FakeGameService::SignIn), 1) << "the 5 s wait stands still at time scale 0";
    EXPECT_TRUE(overlay);
    eng::Time::setTimeScale(1);
    seconds(5.5);
    EXPECT_EQ(calls(FakeGameService::SignIn), 2) << "the loop tries again";
    EXPECT_EQ(logintry, 1);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(saves, 1);

    // Paused again: a sign-in success still hides the overlay and saves.
    game->signOut();
    overlay = true;
    eng::Time::setTimeScale(0);
    road.hooks.StartRoutine(road.LoginStart());
    // No wait lies between a successful sign-in and its effects, so a few frames at time scale 0
    // are enough.
    seconds(0.3);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(saves, 2);
}

TEST_F(OnlineRoadFlow, ACopyOfTheRoadNeitherAnswersTheOriginalsRepliesNorCallsItsController) {
    game->signedIn = true;
    game->cloud = Table(6);
    road.OpenSavedGame("Kestrelmoor", false);
    // Copied while the open is still unanswered, the moment at which a copy could wrongly take
    // over the pending reply.
    OnlineRoad copy = road;
    EXPECT_FALSE(copy.hooks.DataLoad) << "the hooks lead to the original's controller";
    seconds(0.2);
    EXPECT_EQ(road.CloudBytes(), Table(6));
    EXPECT_EQ(copy.CloudBytes(), "") << "the reply went to the original only";
    EXPECT_EQ(loads, 1);
}

TEST_F(OnlineRoadFlow, AReplyForAControllerThatIsGoneIsDropped) {
    game->signedIn = true;
    // The reply must still be on its way when the road is destroyed; without the delay it might be
    // answered sooner.
    game->delayFrames[FakeGameService::Open] = 2;
    auto gone = std::make_unique<OnlineRoad>();
    gone->hooks = road.hooks;
    // Replaces the copied hook, which would merely raise loads, with one that fails the test if it
    // runs. Since the open's reply is dropped, not even the read that would follow it is asked
    // for.
    gone->hooks.DataLoad = [] { FAIL() << "a destroyed road started the load"; };
    gone->OpenSavedGame("Kestrelmoor", false);
    gone.reset();
    seconds(0.2);
    EXPECT_EQ(calls(FakeGameService::Read), 0);
}

// --- web time and version, against a loopback server --------------------------------------------

struct OnlineWeb : OnlineRoadFlow {
    std::unique_ptr<LoopbackServer> made;
    LoopbackServer* srv = nullptr;
    // Call it after SetUp, which would otherwise replace the settings and the client. The first
    // time page carries no time, so a time can come only from the second. An empty version page
    // matches nothing and so raises no update panel.
    void serve(const std::string& timeBody, const std::string& versionBody = "") {
        made = std::make_unique<LoopbackServer>();
        srv = made.get();
        LoopbackServer& server = *srv;
        server.page("/t1", "unused");
        srv->page("/t2", timeBody);
        srv->page("/v", versionBody);
        platform::ServiceSettings s;
        s.timePage = srv->url("/t1");
        s.secondTimePage = srv->url("/t2");
        s.versionPage = srv->url("/v");
        // The named group is what counts as the version: "version:1.6" gives 1.6, while "no
        // version here" has no colon and does not match.
        s.versionPattern = R"(version:(?<version>[0-9.]+))";
        use(s);
    }
    void use(const platform::ServiceSettings& s) {
        platform::Services& sv = platform::Services::get();
        sv.settings = s;
        sv.http = std::make_unique<platform::CurlHttpClient>(platform::HttpLimits{1000, 2000, size_t{1} << 20, {}});
    }
    // Frames until `done`, at most 5 s of wall time (the replies come from another thread).
    template <class F>
    bool until(F done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            f.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asks once more, so a condition met by the very last frame still counts.
        return done();
    }
    // A time on the same day as the test pages: the ServerTime 20261220093000 equals At(9, 30, 0).
    static game::SaveTime At(int h, int m, int s) {
        return date::local_days{date::year{2026} / 12 / 20} + std::chrono::hours{h} + std::chrono::minutes{m} +
               std::chrono::seconds{s};
    }
};

TEST_F(OnlineWeb, TheSecondTimePageSetsTheTimeAndTheTimersLoseTheTimeSinceTheSave) {
    serve(R"(<script>var ServerTime = "20261220093000";</script>)");
    // Ten minutes before the page's 9:30, so 600 s are taken off: 3600 becomes 3000 and 1000
    // becomes 400.
    fsDtime = At(9, 20, 0);
    freebox = 3600;
    daybox = 1000;
    road.GetTimeLogin();
    ASSERT_TRUE(until([&] { return road.timenow.has_value(); }));
    EXPECT_EQ(*road.timenow, At(9, 30, 0));
    EXPECT_FLOAT_EQ(freebox, 3000);
    EXPECT_FLOAT_EQ(daybox, 400);
    EXPECT_DOUBLE_EQ(road.totalsec, 600);
}

TEST_F(OnlineWeb, NoTimeOrAnEarlierOneAdvancesNothing) {
    struct Case {
        const char* what;
        const char* page;
        std::optional<game::SaveTime> stamp;
    };
    const Case cases[] = {
        {"thirteen digits", R"(var ServerTime = "2026122009300";)", At(9, 0, 0)},
        {"garbage", "\x01\xff<<<not a page", At(9, 0, 0)},
        {"a page time earlier than the stamp", R"(var ServerTime = "20261220093000";)", At(10, 0, 0)},
        {"a save whose stamp is unknown", R"(var ServerTime = "20261220093000";)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop runs inside one test, so each case tears down the one before it and sets up
        // afresh. The framework's own SetUp and TearDown then pair with the first and last of
        // these.
        OnlineWeb::TearDown();
        OnlineRoadFlow::SetUp();
        serve(c.page);
        road.timenow = At(8, 0, 0);
        fsDtime = c.stamp;
        freebox = 3600;
        daybox = 1000;
        road.GetTimeLogin();
        // Waits until two requests have reached the server; the frames after it let the replies be
        // handled before the timers are checked.
        until([&] { return srv->requests >= 2; });
        seconds(0.1);
        EXPECT_FLOAT_EQ(freebox, 3600);
        EXPECT_FLOAT_EQ(daybox, 1000);
    }
}

TEST_F(OnlineWeb, BadPagesLeaveTheTimeAsItWasAndNeverHoldUpAFrame) {
    serve("");
    // Ten times the limit of 1 << 20 bytes that use() gives the client.
    srv->page("/big", std::string(10 << 20, 'x'));
    srv->redirect("/away", "http://localhost:1/elsewhere");
    // An https page whose certificate the client does not trust: its time is never read.
    const testtls::Files files = testtls::Write(dir + "/tls");
    LoopbackServer tls(files.certificate, files.key);
    tls.page("/t2", R"(var ServerTime = "20261220093000";)");
    road.timenow = At(8, 0, 0);
    static const char kGarbage[] = "\x89PNG\r\n\x1a\n\0\0\xff var ServerTime = \"2026\0\";";
    // The array has zero bytes inside, so its length is passed along; built from the pointer
    // alone, the string would end at the first of them. The 1 taken off is the closing zero.
    srv->page("/garbage", std::string(kGarbage, sizeof kGarbage - 1), "application/octet-stream");
    for (const std::string& page :
         {srv->url("/hang"), srv->url("/big"), srv->url("/away"), srv->url("/garbage"), tls.url("/t2")}) {
        SCOPED_TRACE(page);
        platform::ServiceSettings s = platform::Services::get().settings;
        s.secondTimePage = page;
        use(s);
        road.GetTime();
        // Past the client's total timeout of 2 s: every reply, or its failure, has come.
        auto slowest = std::chrono::steady_clock::duration::zero();
        // 250 rounds of at least 10 ms make 2.5 s. The sleep lies outside the measured span, so
        // slowest covers only the frame itself, and a frame that waited for the 2 s timeout would
        // far exceed the 500 ms bound.
        for (int i = 0; i < 250; ++i) {
            const auto start = std::chrono::steady_clock::now();
            f.step();
            slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_LT(slowest, std::chrono::milliseconds(500)) << "a frame waited on the page";
        srv->release();
        EXPECT_EQ(road.timenow, At(8, 0, 0));
    }
}

TEST_F(OnlineWeb, ANewerPublishedVersionStopsTheStartUpAtTheUpdatePanel) {
    struct Case {
        const char* installed;
        const char* published;
        bool panel;
    };
    // The parts compare as numbers: 1.10 is newer than 1.9, though as text it would sort before
    // it. An installed or published version that cannot be read, such as "1,5", counts as no
    // update, so the start-up goes on.
    const Case cases[] = {{"1.5", "version:1.6", true},
                          {"1.6", "version:1.6", false},
                          {"1.10", "version:1.9", false},
                          {"1.9", "version:1.10", true},
                          {"1.5", "no version here", false},
                          {"1,5", "version:1.6", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " / " + c.published);
        OnlineWeb::TearDown();
        OnlineRoadFlow::SetUp();
        serve("", c.published);
        f.device->version = c.installed;
        game->signedIn = true;
        road.StartLogin();
        // Stops at whichever outcome comes first, the panel or the cloud read, so neither case has
        // to sit out the full 5 s. The frames run further down give a read time to load, and a
        // stopped start-up time to show that it stays stopped.
        ASSERT_TRUE(until([&] { return updatePanels > 0 || calls(FakeGameService::Open) > 0; }));
        EXPECT_EQ(updatePanels, c.panel ? 1 : 0);
        EXPECT_EQ(calls(FakeGameService::Open), c.panel ? 0 : 1) << "sign-in and the read only without an update";
        seconds(0.2);
        EXPECT_EQ(loads, c.panel ? 0 : 1);
    }
}

}  // namespace
