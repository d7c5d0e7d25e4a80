// Kills at random moments of cloud-road saves whose service fails every third commit: the
// local file and the cloud folder always hold a whole save, and the one the next start reads
// (the local file while it is marked newer, else the cloud's) is never older than the last
// write that completed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/main_thread_queue.h"
#include "engine/routine.h"
#include "persistence/online_road.h"
#include "persistence/save_store.h"
#include "platform/online_rules.h"
#include "platform/services.h"

namespace fs = std::filesystem;
using platform::ServiceStatus;

namespace {

// The desktop service with every third commit failing before it writes anything.
class FailingService final : public platform::GameService {
public:
    explicit FailingService(std::string folder) : inner_(std::move(folder)) {}
    void configure(const platform::GameServiceConfig& c) override { inner_.configure(c); }
    void activate() override {}
    bool isSignedIn() const override { return inner_.isSignedIn(); }
    void signIn(SignInDone done) override { inner_.signIn(std::move(done)); }
    void signOut() override { inner_.signOut(); }
    void open(const std::string& name, OpenDone done) override { inner_.open(name, std::move(done)); }
    void read(const platform::SavedGame& g, ReadDone done) override { inner_.read(g, std::move(done)); }
    void commit(const platform::SavedGame& g, std::string bytes, platform::SavedGameMeta meta, CommitDone done) override {
        if (++commits_ % 3 == 0) {
            eng::MainThreadQueue::post([done = std::move(done)] { done(ServiceStatus::Failed, {}); });
            return;
        }
        inner_.commit(g, std::move(bytes), std::move(meta), std::move(done));
    }

private:
    platform::DesktopGameService inner_;
    int commits_ = 0;
};

// A whole stored table carrying the number n, padded so a write takes a while.
std::string Table(int n) {
    const std::string pad(20000, 'p');
    std::string t = "[";
    for (int g = 0; g < 10; ++g)
        t += std::string(g ? "," : "") + "{\"savedata\":[{\"Savecode\":\"n\",\"Savevelu\":\"" + std::to_string(n) +
             "\"},{\"Savecode\":\"pad\",\"Savevelu\":\"" + pad + "\"}]}";
    return t + "]";
}

// The number of a stored text, or -1 when it is not a whole table.
int NumberOf(const std::string& text) {
    game::StoredTable t;
    if (game::ParseStoredTable(text, t) != game::StoredProblem::None || t[0].savedata.empty()) return -1;
    return std::stoi(t[0].savedata[0].Savevelu);
}

struct Dirs {
    std::string user, cloud;
};

// The child: saves n, n + 1, ... until it is killed, reporting "L n" once the local file holds
// n and "C n" once the service reported n written.
[[noreturn]] void Saver(const Dirs& d, int n, int out) {
    eng::MainThreadQueue::clear();
    platform::Services sv = platform::Services::fakes();
    sv.game = std::make_unique<FailingService>(d.cloud);
    platform::Services::install(std::move(sv));
    game::SaveStore store;
    store.Open(d.user);
    int g_test = 0, g_gameload = 1, g_signout = 0, logintry = 0;
    game::OnlineRoad road;
    road.hooks.g_test = &g_test;
    road.hooks.g_gameload = &g_gameload;
    road.hooks.g_signout = &g_signout;
    road.hooks.logintry = &logintry;
    road.hooks.store = &store;
    road.hooks.StartRoutine = [](eng::Routine) {};  // no retries: the next save writes anew
    auto report = [out](char kind, int v) {
        char line[32];
        const int len = std::snprintf(line, sizeof line, "%c %d\n", kind, v);
        (void)!::write(out, line, static_cast<size_t>(len));
    };
    for (int i = n; i < n + 100000; ++i) {
        const int before = road.cloudWrites;
        road.CloudWrite(Table(i));
        store.Flush();
        report('L', i);
        for (int k = 0; k < 64 && road.bSaving; ++k) eng::MainThreadQueue::drain();
        eng::MainThreadQueue::drain();
        if (road.cloudWrites > before) report('C', i);
    }
    ::_exit(0);
}

TEST(OnlineKill, EveryKillLeavesWholeSavesNoOlderThanTheLastCompletedWrite) {
    const fs::path base = fs::temp_directory_path() / ("km_online_kill_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const Dirs d{(base / "user").string(), (base / "cloud").string()};
    fs::create_directories(d.user);
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> pause(0, 12000);  // microseconds
    int lastLocal = 0, lastCloud = 0, next = 1;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(kill);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Saver(d, next, fds[1]);
        }
        ::close(fds[1]);
        std::string said;
        char buf[4096];
        ssize_t got;
        if (kill == 0) {
            // The first saver runs until the cloud has had a save, however slow the machine.
            pollfd p{fds[0], POLLIN, 0};
            while (said.find("C ") == std::string::npos && ::poll(&p, 1, 10000) > 0 &&
                   (got = ::read(fds[0], buf, sizeof buf)) > 0)
                said.append(buf, static_cast<size_t>(got));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while ((got = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<size_t>(got));
        ::close(fds[0]);
        for (size_t at = 0; at < said.size();) {
            const size_t nl = said.find('\n', at);
            if (nl == std::string::npos) break;
            const int v = std::atoi(said.c_str() + at + 2);
            (said[at] == 'L' ? lastLocal : lastCloud) = std::max(said[at] == 'L' ? lastLocal : lastCloud, v);
            at = nl + 1;
        }
        next = std::max(lastLocal, lastCloud) + 1;

        game::SaveStore store;
        store.Open(d.user);
        game::StoredTable t;
        const game::SaveFileRead r = store.Read(t);
        const int local = r.source == game::SaveSource::Main ? std::stoi(t[0].savedata[0].Savevelu) : -1;
        if (lastLocal > 0) {
            ASSERT_EQ(r.source, game::SaveSource::Main) << r.why;
            EXPECT_GE(local, lastLocal);
        }
        std::string cloudText;
        {
            platform::DesktopGameService svc(d.cloud);
            svc.signIn([](bool) {});
            svc.open(platform::kSavedGameName, [&](ServiceStatus s, platform::SavedGame g) {
                if (s == ServiceStatus::Success) svc.read(g, [&](ServiceStatus, std::string b) { cloudText = std::move(b); });
            });
            eng::MainThreadQueue::drainUntilEmpty(8);
        }
        const int cloud = NumberOf(cloudText);
        if (lastCloud > 0) {
            EXPECT_GE(cloud, lastCloud) << "the cloud folder holds a whole save";
        }
        // What the next start reads.
        game::OnlineRoad road;
        road.hooks.store = &store;
        const int chosen = road.LocalIsNewer() ? local : cloud;
        EXPECT_GE(chosen, std::max(lastLocal, lastCloud)) << "nothing completed is lost";
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(lastCloud, 0) << "the saver got as far as the cloud";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
    fs::remove_all(base);
}

}  // namespace
