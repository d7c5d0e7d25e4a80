// Runs the built game binary the way a build script or a tester would.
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

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// `prefix` runs before the binary in the same shell (e.g. "cd DIR &&").
GameRun runGame(const std::string& args, const std::string& prefix = {}) {
    const std::string cmd = prefix + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shellQuote(KM_GAME_BINARY) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class GameCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("km_cli_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        userDir = (dir / "user").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string userArg() const { return "--user-dir " + shellQuote(userDir); }
    fs::path writeScript(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static bool haveScenes() { return fs::is_regular_file(fs::path(KM_DATA_DIR) / "scenes" / "Load.xml"); }

    fs::path dir;
    std::string userDir;
};

TEST_F(GameCli, BadOptionsPrintUsageAndExitTwo) {
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--seed abc", "--seed expects a whole number"},
        {"--seed -1", "--seed expects a whole number"},
        {"--seed 12x", "--seed expects a whole number"},
        {"--seed 18446744073709551616", "--seed expects a whole number"},
        {"--seed", "--seed needs a value"},
        {"--headless --script", "--script needs a value"},
        {"--cloud-dir", "--cloud-dir needs a value"},
        {"--headless", "--headless needs a script"},
        {"stray", "unexpected argument \"stray\""},
        {"--headless --script s.txt --data " + shellQuote((fs::temp_directory_path() / "km_no_such_folder").string()), "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = runGame(userArg() + " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
    }
    // Nothing started, so the user folder was never made.
    EXPECT_FALSE(fs::exists(userDir));
}

TEST_F(GameCli, HelpPrintsUsageAndExitsZero) {
    const GameRun r = runGame(userArg() + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("--script FILE"), std::string::npos) << r.output;
}

TEST_F(GameCli, TheCloudFolderOptionIsTakenAndDocumented) {
    const GameRun r = runGame(userArg() + " --cloud-dir " + shellQuote((dir / "synced").string()) + " --help");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("--cloud-dir DIR"), std::string::npos) << r.output;
}

TEST_F(GameCli, HeadlessScriptTakesAScreenshotBesideTheWorkingFolder) {
    if (!haveScenes()) GTEST_SKIP() << "no boot scene in " << KM_DATA_DIR;
    writeScript("boot.txt", "wait 0.5\nscreenshot shots/boot.png\n");
    const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script boot.txt", "cd " + shellQuote(dir.string()) + " &&");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "shots" / "boot.png")) << r.output;
}

TEST_F(GameCli, FailingScriptExitsOneNamingTheLine) {
    if (!haveScenes()) GTEST_SKIP() << "no boot scene in " << KM_DATA_DIR;
    const fs::path script = writeScript("fail.txt", "frames 1\nexpect-active NoSuchObjectAnywhere\n");
    const GameRun r = runGame("--headless " + userArg() + " --script " + shellQuote(script.string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(script.string() + ":2: "), std::string::npos) << r.output;
}

TEST_F(GameCli, MissingScriptExitsOneNamingTheFile) {
    if (!haveScenes()) GTEST_SKIP() << "no boot scene in " << KM_DATA_DIR;
    const std::string missing = (dir / "absent.txt").string();
    const GameRun r = runGame("--headless " + userArg() + " --script " + shellQuote(missing));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(missing), std::string::npos) << r.output;
}

}  // namespace

namespace {
std::string shippedScript(const std::string& name) { return std::string(KM_DATA_DIR) + "/../tools/scripts/" + name; }
}  // namespace

// The shipped walk-through scripts, played as a player would, on a Korean device.
TEST_F(GameCli, ShippedTitleAndSettingsScriptsPass) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    for (const char* script : {"title.txt", "settings.txt"}) {
        SCOPED_TRACE(script);
        fs::remove_all(userDir);
        const GameRun r = runGame("--headless " + userArg() + " --script " + shellQuote(shippedScript(script)), korean);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // The two toggles of the settings walk reached the settings store without any save.
    std::ifstream in(fs::path(userDir) / "prefs.json");
    const std::string prefs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(prefs.find("\"g_bgm\": 0"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"g_sfx\": 0"), std::string::npos) << prefs;
}

// The battle walk-through as a new player plays it: from the title through the stage screen
// and the tutorial on the field into stage 1's first wave, then to its victory with tanks
// dragged up to the main tower and both support skills cast, on a Korean device with the
// same dice every run.
TEST_F(GameCli, ShippedBattleScriptWinsStageOne) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script " + shellQuote(shippedScript("battle.txt")), korean);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "battle-stage1.png")) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "battle-victory.png")) << r.output;
}
