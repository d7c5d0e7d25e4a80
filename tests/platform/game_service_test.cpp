// The game service: the desktop cloud folder (versions, conflicts, torn files) and the
// scripted fake the game's sign-in and save roads are tested with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/main_thread_queue.h"
#include "platform/adverts.h"
#include "platform/game_service.h"
#include "support/log_capture.h"

using namespace platform;
using namespace std::chrono_literals;
using eng::MainThreadQueue;
namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "Kestrelmoor";

// Runs one service call to its answer: drains until the callback came (bounded).
template <typename Call>
void settle(bool& done, Call call) {
    done = false;
    call();
    // The service may not answer from inside the call; the answer has to come through
    // MainThreadQueue, so a caller can finish its own step first.
    EXPECT_FALSE(done) << "answered inside the call";
    for (int i = 0; i < 10 && !done; ++i) MainThreadQueue::drain();
    // A failure here leaves only settle, not the calling helper, so the helpers start their
    // results as false or Failed, which then stands when no answer came.
    ASSERT_TRUE(done) << "no answer";
}

struct CloudFolder : ::testing::Test {
    LogLines log;
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. The order of these fields counts: folder is built from root, and svc from folder.
    fs::path root = fs::temp_directory_path() / ("km_cloud_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path folder = root / "synced";
    DesktopGameService svc{folder.string()};
    bool done = false;

    // The queue is shared by the whole process, and a callback left in it would write to locals of
    // a test that has ended.
    void SetUp() override { MainThreadQueue::clear(); }
    void TearDown() override {
        MainThreadQueue::clear();
        fs::remove_all(root);
    }

    bool signIn() {
        bool ok = false;
        settle(done, [&] { svc.signIn([&](bool r) { ok = r; done = true; }); });
        return ok;
    }
    std::pair<ServiceStatus, SavedGame> open(const std::string& name = kName) {
        std::pair<ServiceStatus, SavedGame> out{ServiceStatus::Failed, {}};
        settle(done, [&] { svc.open(name, [&](ServiceStatus s, SavedGame g) { out = {s, g}; done = true; }); });
        return out;
    }
    std::pair<ServiceStatus, std::string> read(const SavedGame& g) {
        std::pair<ServiceStatus, std::string> out{ServiceStatus::Failed, {}};
        settle(done, [&] { svc.read(g, [&](ServiceStatus s, std::string b) { out = {s, b}; done = true; }); });
        return out;
    }
    ServiceStatus commit(const SavedGame& g, const std::string& bytes, std::chrono::milliseconds played,
                         const std::string& description = "Saved game at test") {
        ServiceStatus out = ServiceStatus::Failed;
        settle(done, [&] {
            svc.commit(g, bytes, {played, description}, [&](ServiceStatus s, SavedGame) { out = s; done = true; });
        });
        return out;
    }
    // Opens and commits in one go, as a save does.
    ServiceStatus write(const std::string& bytes, std::chrono::milliseconds played) {
        auto [s, g] = open();
        if (s != ServiceStatus::Success) return s;
        return commit(g, bytes, played);
    }
    std::string readBack() {
        auto [s, g] = open();
        EXPECT_EQ(s, ServiceStatus::Success);
        return read(g).second;
    }
    // Needs the game's folder to exist, so it is called after a commit or a plant. Temporary files
    // named .tmp- have no .save extension and are not counted.
    std::vector<fs::path> versions() {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(folder / kName))
            if (e.path().extension() == ".save") out.push_back(e.path());
        return out;
    }
    // A version file as another device's commit would leave it.
    void plant(const std::string& stem, const std::string& bytes, long long playedMs) {
        fs::create_directories(folder / kName);
        // One header line of JSON, then the raw bytes, whose true length the header gives. The
        // stream is a temporary that closes at the end of the statement, so the file is whole
        // before the next call reads it.
        std::ofstream(folder / kName / (stem + ".save"), std::ios::binary)
            << "{\"description\":\"d\",\"playedTimeMs\":" << playedMs << ",\"size\":" << bytes.size() << "}\n"
            << bytes;
    }
};

TEST_F(CloudFolder, AWriteReadsBackWithItsMetadataAndReplacesTheVersionItOpened) {
    ASSERT_TRUE(signIn());
    auto [s, fresh] = open();
    ASSERT_EQ(s, ServiceStatus::Success);
    EXPECT_EQ(read(fresh), std::make_pair(ServiceStatus::Success, std::string()));  // nothing saved yet
    ASSERT_EQ(commit(fresh, "[{\"savedata\":[]}]", 36000s, "Saved game at 12/20/2026 10:00:00"),
              ServiceStatus::Success);

    auto [s2, g] = open();
    EXPECT_EQ(g.meta.playedTime, 36000s);
    EXPECT_EQ(g.meta.description, "Saved game at 12/20/2026 10:00:00");
    EXPECT_EQ(read(g).second, "[{\"savedata\":[]}]");

    // A later write earlier in the day (after midnight) still wins: it replaced the one it opened.
    ASSERT_EQ(commit(g, "second", 60s), ServiceStatus::Success);
    EXPECT_EQ(readBack(), "second");
    // The version with 36000 s is gone; had it stayed, its longer played time would beat the 60 s
    // of the later write.
    EXPECT_EQ(versions().size(), 1u);
}

// Played time decides first: 82,800,000 ms beats 36,000,000 and 3,600,000. Two versions share that
// time, and the one whose file name sorts later wins the tie.
TEST_F(CloudFolder, OpeningResolvesVersionsByTheLongestPlayedTime) {
    plant("0000000000000001-00000001-1", "ten hours", 36'000'000);
    plant("0000000000000002-00000001-2", "twenty-three hours", 82'800'000);
    plant("0000000000000003-00000001-3", "one hour", 3'600'000);
    plant("0000000000000004-00000001-4", "twenty-three hours, written later", 82'800'000);
    ASSERT_TRUE(signIn());
    auto [s, g] = open();
    EXPECT_EQ(g.meta.playedTime, 82'800'000ms);
    EXPECT_EQ(read(g).second, "twenty-three hours, written later");

    // The commit settles the conflict: only its own version is left.
    ASSERT_EQ(commit(g, "settled", 1s), ServiceStatus::Success);
    EXPECT_EQ(versions().size(), 1u);
    EXPECT_EQ(readBack(), "settled");
}

TEST_F(CloudFolder, AVersionThatArrivesAfterTheOpenSurvivesTheCommit) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(write("mine", 1000s), ServiceStatus::Success);
    auto [s, g] = open();
    // Planted after the open, so the handle does not know it. The commit removes "mine", which it
    // opened, and leaves this one; its 2,000,000 ms then beat the 500 s of "mine again".
    plant("9999999999999999-00000001-7", "from the other device", 2000'000);
    ASSERT_EQ(commit(g, "mine again", 500s), ServiceStatus::Success);
    EXPECT_EQ(versions().size(), 2u);
    EXPECT_EQ(readBack(), "from the other device");  // longest played time
}

// The cut version promises 100 bytes and has 9, and its played time of 99,999,999 ms is far above
// the 10 s of the whole one: if it were accepted it would win, so reading "whole" shows that it
// was not.
TEST_F(CloudFolder, TornAndUnfinishedFilesArePassedOver) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(write("whole", 10s), ServiceStatus::Success);
    // A version cut short (a sync that stopped half-way) and one with a broken header.
    std::ofstream(folder / kName / "9000000000000000-00000001-5.save", std::ios::binary)
        << "{\"description\":\"d\",\"playedTimeMs\":99999999,\"size\":100}\nonly part";
    std::ofstream(folder / kName / "9000000000000001-00000001-5.save", std::ios::binary) << "garbage";
    // A temporary left by a write that was killed: an old one goes, a fresh one stays.
    const fs::path oldTemp = folder / kName / ".tmp-0000000000000005-00000001-5";
    const fs::path newTemp = folder / kName / ".tmp-0000000000000006-00000001-5";
    std::ofstream(oldTemp) << "{";
    std::ofstream(newTemp) << "{";
    // Both temporaries were made a moment ago and have names of the same kind; the file time set
    // back by an hour is what marks the first as abandoned. A fresh one may belong to a write
    // still going on in another process.
    fs::last_write_time(oldTemp, fs::file_time_type::clock::now() - 1h);

    EXPECT_EQ(readBack(), "whole");
    EXPECT_TRUE(log.contains("passed over"));
    EXPECT_FALSE(fs::exists(oldTemp));
    EXPECT_TRUE(fs::exists(newTemp));
}

TEST_F(CloudFolder, RefusesWhatItCannotDo) {
    // Signed out: every saved-game call says so.
    auto [s, g] = open();
    EXPECT_EQ(s, ServiceStatus::NotSignedIn);
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(svc.isSignedIn());

    // Names are words, never paths.
    for (const char* bad : {"../outside", "a/b", "", "."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(open(bad).first, ServiceStatus::Failed);
    }
    // The synced folder lies one level below root, so "../outside" taken as a path would have
    // landed at root / "outside".
    EXPECT_FALSE(fs::exists(root / "outside"));

    // A handle serves one commit; a made-up one none.
    auto [s2, h] = open();
    EXPECT_EQ(commit(h, "one", 1s), ServiceStatus::Success);
    EXPECT_EQ(commit(h, "two", 2s), ServiceStatus::Failed);
    SavedGame madeUp;
    madeUp.id = 999;
    EXPECT_EQ(read(madeUp).first, ServiceStatus::Failed);
    EXPECT_EQ(readBack(), "one");

    svc.signOut();
    EXPECT_FALSE(svc.isSignedIn());
    // h is used up as well, yet the answer is NotSignedIn and not Failed: the sign-in check comes
    // before the look at the handle.
    EXPECT_EQ(commit(h, "three", 3s), ServiceStatus::NotSignedIn);
}

TEST_F(CloudFolder, SignInFailsWhenTheFolderCannotBeUsed) {
    fs::create_directories(root);
    std::ofstream(root / "a file") << "x";
    DesktopGameService blocked((root / "a file").string());
    bool ok = true;
    settle(done, [&] { blocked.signIn([&](bool r) { ok = r; done = true; }); });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(blocked.isSignedIn());
}

TEST_F(CloudFolder, AWriteStartedOnQuitIsWholeOnDiskAfterOneSettle) {
    // The quit hook cannot wait for frames: it drains the chain (open, then commit) itself.
    ASSERT_TRUE(signIn());
    bool written = false;
    svc.open(kName, [&](ServiceStatus s, SavedGame g) {
        ASSERT_EQ(s, ServiceStatus::Success);
        // Started from inside the open's callback, so the commit's answer joins the queue while it
        // is being drained. A single pass over what was queued at the start would miss it; the
        // drain has to go on until the chain is done.
        svc.commit(g, "quit save", {1s, "d"}, [&](ServiceStatus c, SavedGame) { written = c == ServiceStatus::Success; });
    });
    MainThreadQueue::drainUntilEmpty(8);
    EXPECT_TRUE(written);

    // A second service on the same folder knows none of the first one's handles, so what it reads
    // can only come from disk.
    DesktopGameService nextRun(folder.string());
    bool ok = false;
    settle(done, [&] { nextRun.signIn([&](bool r) { ok = r; done = true; }); });
    SavedGame g;
    settle(done, [&] { nextRun.open(kName, [&](ServiceStatus, SavedGame h) { g = h; done = true; }); });
    std::string bytes;
    settle(done, [&] { nextRun.read(g, [&](ServiceStatus, std::string b) { bytes = b; done = true; }); });
    EXPECT_EQ(bytes, "quit save");
}

TEST_F(CloudFolder, AKillAtAnyMomentLeavesTheLastCompletedWriteWhole) {
    // A child writes saves of about a real save's size in a loop and reports each completed
    // commit; it is killed at random moments. After every kill the folder must read back
    // whole, and never older than the last commit the child reported.
    ASSERT_TRUE(signIn());
    const std::string filler(1'300'000, 'x');
    std::mt19937 rng(14);
    int lastReported = -1;
    // Each child goes on counting where the last left off. The number is also the played time, so
    // the newest save has the longest time and wins the open.
    int next = 0;
    for (int kill = 0; kill < 25; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The loop ends only by the kill or by _exit, which skips destructors and the test's
            // teardown; a normal return would run TearDown in the child and remove the folder
            // under the parent.
            for (int n = next;; ++n) {
                const std::string bytes = "save-" + std::to_string(n) + ":" + filler;
                if (write(bytes, std::chrono::milliseconds(n)) != ServiceStatus::Success) ::_exit(3);
                // Reported only after the commit succeeded, so a number in the pipe stands for a
                // finished write. The kill can still fall between the two, leaving a finished
                // write unreported.
                ssize_t w = ::write(fds[1], &n, sizeof n);
                (void)w;
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The numbers stay in the pipe after the child's death. The reading ends because both
        // write ends are closed by now, the parent's above and the child's with its process;
        // otherwise it would wait forever.
        int n = 0;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastReported = std::max(lastReported, n);
        ::close(fds[0]);

        const std::string back = readBack();
        if (lastReported < 0 && back.empty()) continue;  // killed before the first write
        const size_t colon = back.find(':');
        ASSERT_NE(colon, std::string::npos) << "kill " << kill;
        // In "save-12:" the colon is at 7, so two characters from position 5 give 12.
        const int got = std::stoi(back.substr(5, colon - 5));
        EXPECT_GE(got, lastReported) << "kill " << kill;
        EXPECT_EQ(back.substr(colon + 1), filler) << "kill " << kill;
        // The next child must start above all numbers seen: with 12 on disk and 11 reported it
        // begins at 13, since a repeated number would make two saves of equal played time.
        next = std::max(next, got + 1);
        next = std::max(next, lastReported + 1);
    }
    // Without this, 25 kills that each came before the first write would pass by way of the
    // continue.
    EXPECT_GE(lastReported, 0) << "no write ever completed";
}

// --- the fake ---------------------------------------------------------------------------------

struct FakeService : ::testing::Test {
    FakeGameService svc;
    void SetUp() override { MainThreadQueue::clear(); }
    void TearDown() override { MainThreadQueue::clear(); }
};

TEST_F(FakeService, SignInFailsAsOftenAsPlannedThenSucceeds) {
    svc.failures[FakeGameService::SignIn] = 2;
    std::vector<bool> results;
    for (int i = 0; i < 3; ++i) {
        svc.signIn([&](bool ok) { results.push_back(ok); });
        MainThreadQueue::drain();
    }
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(svc.isSignedIn());
    EXPECT_EQ(svc.calls[FakeGameService::SignIn], 3);
}

TEST_F(FakeService, CallbacksWaitTheirFramesAndACommitLandsOnlyWithItsAnswer) {
    svc.signedIn = true;
    svc.delayFrames[FakeGameService::Commit] = 2;
    SavedGame g;
    svc.open(kName, [&](ServiceStatus s, SavedGame h) {
        EXPECT_EQ(s, ServiceStatus::Success);
        g = h;
    });
    MainThreadQueue::drain();
    ASSERT_TRUE(g.valid());
    bool answered = false;
    svc.commit(g, "bytes", {5s, "d"}, [&](ServiceStatus s, SavedGame) {
        answered = true;
        EXPECT_EQ(s, ServiceStatus::Success);
    });
    // A delay of 2 gives two drains without an answer and the answer on the third; until then the
    // commit must not show in commits either.
    for (int i = 0; i < 2; ++i) {
        MainThreadQueue::drain();
        EXPECT_FALSE(answered);
        EXPECT_TRUE(svc.commits.empty());
    }
    MainThreadQueue::drain();
    EXPECT_TRUE(answered);
    ASSERT_EQ(svc.commits.size(), 1u);
    EXPECT_EQ(svc.cloud, "bytes");
    EXPECT_EQ(svc.cloudMeta.playedTime, 5s);
}

TEST_F(FakeService, PlannedFailuresOfOpenReadAndCommitCountDown) {
    svc.signedIn = true;
    svc.cloud = "stored";
    svc.failures[FakeGameService::Open] = 1;
    svc.failures[FakeGameService::Read] = 1;
    svc.failures[FakeGameService::Commit] = 1;
    std::vector<ServiceStatus> seen;
    SavedGame g;
    auto openOnce = [&] {
        svc.open(kName, [&](ServiceStatus s, SavedGame h) {
            seen.push_back(s);
            g = h;
        });
        MainThreadQueue::drain();
    };
    // The first open uses up the planned failure, and the second puts a valid handle into g for
    // the reads.
    openOnce();
    openOnce();
    std::string bytes;
    for (int i = 0; i < 2; ++i) {
        svc.read(g, [&](ServiceStatus s, std::string b) {
            seen.push_back(s);
            bytes = b;
        });
        MainThreadQueue::drain();
    }
    svc.commit(g, "x", {}, [&](ServiceStatus s, SavedGame) { seen.push_back(s); });
    MainThreadQueue::drain();
    openOnce();
    svc.commit(g, "x", {}, [&](ServiceStatus s, SavedGame) { seen.push_back(s); });
    MainThreadQueue::drain();
    using S = ServiceStatus;
    EXPECT_EQ(seen, (std::vector<S>{S::Failed, S::Success, S::Failed, S::Success, S::Failed, S::Success, S::Success}));
    EXPECT_EQ(bytes, "stored");
    EXPECT_EQ(svc.commits.size(), 1u);

    svc.signedIn = false;
    svc.open(kName, [&](ServiceStatus s, SavedGame) { seen.push_back(s); });
    MainThreadQueue::drain();
    EXPECT_EQ(seen.back(), S::NotSignedIn);
}

TEST_F(FakeService, APlanInWordsSetsFailuresAndDelaysOrIsRefusedWhole) {
    std::string error;
    ASSERT_TRUE(svc.applyPlan("signed-in fail-signin=2 fail-commit=3 delay-open=4", &error)) << error;
    EXPECT_TRUE(svc.signedIn);
    EXPECT_EQ(svc.failures[FakeGameService::SignIn], 2);
    EXPECT_EQ(svc.failures[FakeGameService::Commit], 3);
    EXPECT_EQ(svc.delayFrames[FakeGameService::Open], 4);
    EXPECT_EQ(svc.failures[FakeGameService::Read], 0);

    for (const char* bad : {"fail-open=-1", "fail-open=", "fail-open=2x", "delay-nothing=1", "signedin", "fail-read=99999"}) {
        SCOPED_TRACE(bad);
        // The good word comes first, so a parser that applied words as it went would leave Read at
        // 5. The error must name the word that was refused.
        EXPECT_FALSE(svc.applyPlan(std::string("fail-read=5 ") + bad, &error));
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        EXPECT_EQ(svc.failures[FakeGameService::Read], 0);  // nothing of a refused plan is kept
    }
}

// --- adverts and the store page ---------------------------------------------------------------

TEST(Adverts, TheDesktopHasNoneAndTheFakeReportsItsResult) {
    MainThreadQueue::clear();
    NoAdverts none;
    EXPECT_FALSE(none.isReady(kRewardedPlacement));
    std::optional<AdResult> r;
    none.show(kRewardedPlacement, [&](AdResult a) { r = a; });
    EXPECT_FALSE(r);
    MainThreadQueue::drain();
    // An optional without an answer is unequal to Failed, so this also fails when no answer came.
    EXPECT_EQ(r, AdResult::Failed);

    FakeAdverts fake;
    for (AdResult want : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        fake.result = want;
        r.reset();
        fake.show(kRewardedPlacement, [&](AdResult a) { r = a; });
        MainThreadQueue::drain();
        EXPECT_EQ(r, want);
    }
    fake.ready = false;
    fake.result = AdResult::Finished;
    fake.show(kRewardedPlacement, [&](AdResult a) { r = a; });
    MainThreadQueue::drain();
    EXPECT_EQ(r, AdResult::Failed);  // nothing to show
    // Three shows in the loop and the one that was not ready: the request is recorded even when
    // there is nothing to show.
    EXPECT_EQ(fake.shown.size(), 4u);
}

TEST(StorePage, OnlyWebAddressesReachTheSystemOpener) {
    LogLines log;
    DesktopStorePage desktop;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "steam://run/1", "/usr/bin/xterm"}) {
        SCOPED_TRACE(bad);
        // The desktop opener gets only addresses it must refuse; the accepted one goes to the fake
        // below, so the test starts no browser.
        EXPECT_FALSE(desktop.open(bad));
    }
    FakeStorePage fake;
    EXPECT_TRUE(fake.open("https://store.example/kestrelmoor"));
    EXPECT_FALSE(fake.open("file:///x"));
    EXPECT_EQ(fake.opened, (std::vector<std::string>{"https://store.example/kestrelmoor"}));
}

}  // namespace
