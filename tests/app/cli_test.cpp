// Runs the built game binary the way a build script or a tester would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sstream>

#include "support/build_paths.h"
#include "ui/language.h"

namespace fs = std::filesystem;

namespace {

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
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
    // The assignments stand right before the binary, so they reach the game and not an earlier cd
    // in the prefix. The dummy drivers let it run without a display or sound device. args goes in
    // unquoted, so callers quote each path themselves.
    const std::string cmd = prefix + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shellQuote(KM_GAME_BINARY) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    // A run that could not start keeps status -1, which no test expects.
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Gives each test a folder of its own, named after the process and the test, so that runs side by
// side do not share files.
class GameCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("km_cli_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Just a path: the folder is left for the game to make, which lets a test see whether it
        // got that far.
        userDir = (dir / "user").string();
    }
    void TearDown() override {
        // With the error code, a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string userArg() const { return "--user-dir " + shellQuote(userDir); }
    fs::path writeScript(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the game reads it.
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
    // The script is named relative to the folder the prefix enters, and the screenshot must land
    // there too. The test does not make the shots folder, so the game has to.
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
    // The text ends in an assignment and runGame adds its own after it, so all of them apply to
    // the game. LANGUAGE is emptied because gettext gives it priority over LANG.
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    for (const char* script : {"title.txt", "settings.txt"}) {
        SCOPED_TRACE(script);
        // Each script starts as a new player; the prefs.json read below is therefore the work of
        // the settings script alone, the last one run.
        fs::remove_all(userDir);
        const GameRun r = runGame("--headless " + userArg() + " --script " + shellQuote(shippedScript(script)), korean);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // The two toggles of the settings walk reached the settings store without any save.
    std::ifstream in(fs::path(userDir) / "prefs.json");
    // The extra parentheses keep this from being read as a function declaration. A missing file
    // gives an empty text, which fails the checks below.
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

// --- every device language -------------------------------------------------------------------------

namespace {

// A device locale for each language code, the way a player's system reports it.
struct DeviceLanguage {
    const char* code;
    const char* locale;
};
constexpr DeviceLanguage kDeviceLanguages[] = {
    {"ko", "ko_KR"}, {"en", "en_US"}, {"cn", "zh_CN"}, {"ar", "zh_TW"}, {"fr", "fr_FR"}, {"es", "es_ES"}, {"pt", "pt_BR"},
    {"it", "it_IT"}, {"ru", "ru_RU"}, {"ja", "ja_JP"}, {"vi", "vi_VN"}, {"th", "th_TH"}, {"de", "de_DE"},
};

// Row n of the general pack in one language, written as a script writes text.
std::string packText(game::LanguageState& packs, int row) {
    const std::string s = game::InnerText(packs.langNnodes.at(static_cast<size_t>(row)).child(packs.g_languageseting.c_str()));
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The walk a new player takes (title, main menu, store, stage screen, the first battle), with
// the texts each screen must show in the device's language and a screenshot of each.
std::string languageWalk(game::LanguageState& packs, const std::string& shots) {
    const std::string code = packs.g_languageseting;
    auto T = [&](int row) { return packText(packs, row); };
    std::string stage = packs.LanguageNRenew("STAGE {0}");
    stage.replace(stage.find("{0}"), 3, "1");
    std::ostringstream s;
    s << "wait 4\n"
      << "expect-text \"전체오브젝트 / 로드게임 / 타이틀 / 제목\" " << T(171) << "\n"
      << "expect-text \"전체오브젝트 / 로드게임 / 로딩게이지 / 안내\" " << T(147) << "\n"
      << "screenshot " << shots << "/" << code << "-1-title.png\n"
      << "tap 전체오브젝트 / 로드게임 / TouchScreen\nwait 0.5\n"
      << "expect-active 전체오브젝트 / 메뉴모음 / 메인메뉴\n"
      << "expect-text \"전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT상점메뉴 / 라벨\" " << T(27) << "\n"
      << "expect-text \"전체오브젝트 / 메뉴모음 / 메인메뉴 / SBT광고상자 / 이름\" " << T(67) << "\n"
      << "screenshot " << shots << "/" << code << "-2-menu.png\n"
      // The store's own texts (the pass rewrites the closed screens too; a tap on the store
      // would take the tutorial off its road into the battle).
      << "expect-text \"전체오브젝트 / 메뉴모음 / 상점 / 제목\" " << T(27) << "\n"
      << "expect-text \"전체오브젝트 / 메뉴모음 / 상점 / 탭 / BT추천상점 / 라벨\" " << T(66) << "\n"
      << "expect-text \"전체오브젝트 / 메뉴모음 / 상점 / 탭 / BT코어상점 / 라벨\" " << T(210) << "\n"
      // The tutorial's road into the first battle (as in tools/scripts/battle.txt), up to the
      // field the tutorial explains with the battle's panels up.
      << "tap 전체오브젝트 / 메뉴모음 / 메인메뉴 / 스테이지 / MBT게임시작1\nwait 0.5\n"
      << "expect-text \"전체오브젝트 / 메뉴모음 / 게임시작 / 설명 / 스테이지\" " << stage << "\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T1 / BT1-1\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T1 / BT1\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T2 / BT2-1\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T2 / BT2\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T3 / BT3\nwait 0.3\n"
      << "screenshot " << shots << "/" << code << "-4-stage.png\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T4 / BT4-1\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T4 / BT4\nwait 2.5\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T5 / BT5-1\nwait 0.3\n"
      << "tap 전체오브젝트 / 최상위 / 튜토리얼 / T5 / BT5\nwait 0.3\n"
      << "wait 0.5\n"
      << "expect-active 전체오브젝트 / 게임컨트롤러 / 조작버튼\n";
    // The battle's panels, the closed goal, pause and result panels too.
    const std::pair<const char*, int> battleTexts[] = {
        {"전체오브젝트 / 게임플레이 / 플레이정보창 / 정보바 / 생명 / 이름", 172},
        {"전체오브젝트 / 게임컨트롤러 / 스킵버튼 / 스킵버튼 / 글자", 198},
        {"전체오브젝트 / 게임플레이 / 플레이정보창 / 정보바 / 부품 / 이름", 173},
        {"전체오브젝트 / 게임플레이 / 플레이정보창 / 정보바 / 웨이브 / 이름", 174},
        {"전체오브젝트 / 게임컨트롤러 / 조작버튼 / 위메뉴 / wavegage / 이름", 183},
        {"전체오브젝트 / 게임컨트롤러 / 조작버튼 / 위메뉴 / wavetimer / 이름", 195},
        {"전체오브젝트 / 게임컨트롤러 / 조작버튼 / 위메뉴 / GBT자동 / 글자", 197},
        {"전체오브젝트 / 게임컨트롤러 / 조작버튼 / 아래메뉴 / 스킬 / 스킬사용1 / 글자", 181},
        {"전체오브젝트 / 게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보 / 윈도우 / 제목", 176},
        {"전체오브젝트 / 게임컨트롤러 / 게임목표 / 제목", 200},
        {"전체오브젝트 / 게임컨트롤러 / 게임목표 / 내용", 201},
        {"전체오브젝트 / 게임컨트롤러 / 게임목표 / BT목표확인 / 글자", 202},
        {"전체오브젝트 / 게임컨트롤러 / 플레이설정창 / MBT게임포기 / 글자", 206},
        {"전체오브젝트 / 게임컨트롤러 / 플레이설정창 / MBT게임계속 / 글자", 207},
        {"전체오브젝트 / 게임컨트롤러 / 게임실패 / 내용", 203},
        {"전체오브젝트 / 게임컨트롤러 / 게임실패 / BT게임종료확인 / 글자", 204},
        {"전체오브젝트 / 게임컨트롤러 / 게임결과 / BT2배광고 / 글자", 205},
    };
    for (const auto& [path, row] : battleTexts) s << "expect-text \"" << path << "\" " << T(row) << "\n";
    s << "screenshot " << shots << "/" << code << "-5-battle.png\n";
    return s.str();
}

}  // namespace

// Each device language, on a fresh user folder, reads the title, the main menu, the store, the
// stage screen and the battle in its own language. The screenshots stay in the build folder
// (the path is printed) to be looked at.
TEST_F(GameCli, EveryDeviceLanguageShowsItsTextsFromTitleToBattle) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    const fs::path shots = fs::path(KM_GAME_BINARY).parent_path() / "language_shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    std::printf("language screenshots: %s\n", shots.string().c_str());
    game::LanguageState packs;
    std::string error;
    ASSERT_TRUE(packs.GetLangXml(&error)) << error;
    for (const DeviceLanguage& d : kDeviceLanguages) {
        SCOPED_TRACE(d.code);
        packs.g_languageseting = d.code;
        const fs::path script = writeScript(std::string("walk-") + d.code + ".txt", languageWalk(packs, shots.string()));
        fs::remove_all(userDir);
        const std::string device = "cd " + shellQuote(dir.string()) + " && LANG=" + d.locale + ".UTF-8 LANGUAGE= LC_ALL= ";
        const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script " + shellQuote(script.string()), device);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(fs::is_regular_file(shots / (std::string(d.code) + "-5-battle.png"))) << r.output;
    }
}

namespace {

// A saved game as the load reads it: ten groups of keyed texts. Keys left out take their
// new-game values.
std::string SaveGroupText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "{\"savedata\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        out += "{\"Saveid\":" + std::to_string(i) + ",\"Savecode\":\"" + entries[i].first + "\",\"Savevelu\":\"" +
               entries[i].second + "\"}";
    }
    return out + "]}";
}

// A finished tutorial with 100000 gold, 20000 cores, tanks 1 to 3, stages 1 and 2 won with
// three stars, and 150 kills in the last battle.
void WriteSeasonedSave(const fs::path& userDir) {
    std::vector<std::pair<std::string, std::string>> player{{"playerdata.ver", "7"},      {"playerdata.tutorial", "9999"},
                                                            {"playerdata.money", "100000"}, {"playerdata.cash", "20000"},
                                                            {"playerdata.killpoint", "150"}};
    std::vector<std::pair<std::string, std::string>> tanks;
    for (int k = 1; k <= 100; ++k) tanks.push_back({"playerdata.plon[" + std::to_string(k) + "].tgrade", k <= 3 ? "1" : "0"});
    std::vector<std::pair<std::string, std::string>> maps{
        {"mapdata[0].clear", "True"}, {"mapdata[0].clearstar", "3"}, {"mapdata[1].clear", "True"}, {"mapdata[1].clearstar", "3"}};
    std::string text = "[" + SaveGroupText(player) + "," + SaveGroupText(tanks) + "," + SaveGroupText({}) + "," + SaveGroupText(maps);
    for (int g = 4; g < 10; ++g) text += "," + SaveGroupText({});
    text += "]";
    fs::create_directories(userDir / "Resources");
    std::ofstream(userDir / "Resources" / "SaveData.json", std::ios::binary) << text;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value saved under a key, or "" when the key is not in the text.
std::string SavedValue(const std::string& save, const std::string& key) {
    const std::string head = "\"Savecode\":\"" + key + "\",\"Savevelu\":\"";
    const size_t at = save.find(head);
    if (at == std::string::npos) return "";
    const size_t from = at + head.size();
    return save.substr(from, save.find('"', from) - from);
}

}  // namespace

// The between-battle screens walked by taps from a seasoned saved game, on a Korean device:
// each walk checks its screen as it goes; the saved game afterwards holds what was bought.
TEST_F(GameCli, ShippedProgressionWalksPassFromASeasonedSave) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    for (const char* script : {"store.txt", "deploy.txt", "tanks.txt", "achievements.txt", "skills.txt"}) {
        SCOPED_TRACE(script);
        fs::remove_all(userDir);
        WriteSeasonedSave(userDir);
        const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script " + shellQuote(shippedScript(script)), korean);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string save = ReadFile(fs::path(userDir) / "Resources" / "SaveData.json");
        if (std::string(script) == "store.txt") {
            // 1 + 1 + 10 items, the tenth of the ten-box grade S; one expansion; the daily box's wait.
            int items = 0;
            for (int k = 1; k <= 60; ++k) items += !SavedValue(save, "inventory[" + std::to_string(k) + "].itemnum").empty() &&
                                                   SavedValue(save, "inventory[" + std::to_string(k) + "].itemnum") != "0";
            EXPECT_EQ(items, 12);
            EXPECT_EQ(SavedValue(save, "inventory[12].itemnum").substr(0, 1), "3");
            EXPECT_EQ(SavedValue(save, "g_invenadd"), "1");
            EXPECT_EQ(SavedValue(save, "playerdata.money"), "130000");
            EXPECT_EQ(SavedValue(save, "playerdata.cash"), "18800");
            EXPECT_NE(SavedValue(save, "playerdata.dayboxtime"), "0");
        } else if (std::string(script) == "tanks.txt") {
            EXPECT_EQ(SavedValue(save, "playerdata.plon[7].tgrade"), "1");
            EXPECT_EQ(SavedValue(save, "playerdata.plon[7].level"), "1");
            EXPECT_EQ(SavedValue(save, "playerdata.cash"), "19490");
        }
    }
}

// A new player by taps alone, from a fresh user folder: the tutorial and the first stage won,
// the tutorial's end (the first save), the daily box, a purchase, a third tank, stage 2.
TEST_F(GameCli, ShippedNewPlayerWalkWinsStageOneBuysAndStartsStageTwo) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script " + shellQuote(shippedScript("newplayer.txt")), korean);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string save = ReadFile(fs::path(userDir) / "Resources" / "SaveData.json");
    EXPECT_EQ(SavedValue(save, "playerdata.tutorial"), "9999");
    EXPECT_EQ(SavedValue(save, "playerdata.cash"), "135");
    EXPECT_EQ(SavedValue(save, "mapdata[0].clear"), "True");
    EXPECT_EQ(SavedValue(save, "playerdata.plon[4].tgrade"), "1");
}

// The items walk-through on a saved game holding seven items: the equipment screen, a sale, a
// mix, a barrel fitted into tank 1 and its damage in battle. The walk checks what the screens
// show; the saved game afterwards holds what they showed.
TEST_F(GameCli, ShippedItemsScriptSellsMixesFitsAndSavesTheResult) {
    if (!fs::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    fs::create_directories(fs::path(userDir) / "Resources");
    fs::copy_file(shippedScript("items-save.json"), fs::path(userDir) / "Resources" / "SaveData.json");
    const std::string korean = "cd " + shellQuote(dir.string()) + " && LANG=ko_KR.UTF-8 LANGUAGE=";
    const GameRun r = runGame("--headless --seed 7 " + userArg() + " --script " + shellQuote(shippedScript("items.txt")), korean);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* shot : {"items-inventory.png", "items-mix.png", "items-after-mix.png", "items-fit-picked.png",
                             "items-fitted.png", "items-fit-reopened.png", "items-battle-fitted.png"})
        EXPECT_TRUE(fs::is_regular_file(dir / shot)) << shot;
    std::ifstream in(fs::path(userDir) / "Resources" / "SaveData.json");
    const std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(save.find("\"Savecode\":\"playerdata.cash\",\"Savevelu\":\"951\""), std::string::npos);
    // Four items left, in the first four entries; the fifth is empty.
    for (int i = 1; i <= 5; ++i) {
        const std::string key = "\"Savecode\":\"inventory[" + std::to_string(i) + "].itemnum\",\"Savevelu\":\"";
        const size_t at = save.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_EQ(save.compare(at + key.size(), 2, "0\"") == 0, i == 5) << "entry " << i;
    }
    // The barrel (entry 2) sits in tank 1's slot 12, and the two links point at each other;
    // no other entry is linked.
    EXPECT_EQ(SavedValue(save, "inventory[2].itemnum"), "1201");
    EXPECT_EQ(SavedValue(save, "inventory[2].eqlink"), "112");
    EXPECT_EQ(SavedValue(save, "playerdata.plon[1].eqdata[12].eqnum"), "2");
    for (int i : {1, 3, 4}) EXPECT_EQ(SavedValue(save, "inventory[" + std::to_string(i) + "].eqlink"), "0") << "entry " << i;
}
