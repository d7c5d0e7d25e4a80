// The built game on the device road, driven by scripts with a scripted game service.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/build_paths.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the game could not be started or did not exit normally, so it matches
// neither expected code, 0 or 1.
struct GameRun {
    int status = -1;
    std::string output;
};

// Runs the game headless on the device road with `script`, in a folder of its own.
GameRun Headless(const std::string& script) {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    const fs::path dir = fs::temp_directory_path() / ("km_online_cli_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game reads it.
    std::ofstream(dir / "s.txt", std::ios::binary) << script;
    // Standard error is joined to standard output, so the tests can search one text for messages
    // of either kind.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(KM_GAME_BINARY) +
                            "' --headless --device-road --user-dir '" + (dir / "user").string() + "' --script '" +
                            (dir / "s.txt").string() + "' 2>&1";
    GameRun r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        // The pipe is read to its end before pclose waits; otherwise a game with much output could
        // block on a full pipe.
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // A test may call this several times under the same folder name, so removing it gives each run
    // an empty user folder.
    fs::remove_all(dir);
    return r;
}

TEST(OnlineCli, WithoutNetworkTheGameEndsAfterTwoSignIns) {
    // The loading display is still up after 9 s and the game quits during the second wait, so the
    // fifth command is the one reported as not reached.
    const GameRun r = Headless("service fake fail-signin=100\nwait 9\nexpect-active 전체오브젝트 / 로드게임\nwait 4\nframes 1\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("sign-in failed twice at start-up"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("s.txt:5: the game quit before this command"), std::string::npos) << r.output;
}

TEST(OnlineCli, BackWithoutInternetInTheRunningGameStartsAgainFromTheBootScene) {
    const GameRun r = Headless(
        "wait 10\ntap 전체오브젝트 / 로드게임 / TouchScreen\nbackground\ninternet off\nforeground\nwait 2\n"
        "expect-active 전체오브젝트 / 로드게임\n");  // a fresh start shows the loading display again
    // Status 0 also shows that the script's final expect-active held.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("no internet: the game starts again"), std::string::npos) << r.output;
}

TEST(OnlineCli, TheGamesVerbsRefuseWhatTheyDoNotKnow) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each line is refused for a different reason: an unknown service, a misspelt plan entry and a
    // value that is neither on nor off.
    const Case cases[] = {{"service real", "service expects \"fake\""},
                          {"service fake fail-sign=2", "\"fail-sign=2\" is not part of a service plan"},
                          {"internet maybe", "internet expects on or off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const GameRun r = Headless(std::string(c.line) + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

}  // namespace
