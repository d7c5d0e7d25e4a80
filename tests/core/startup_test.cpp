// The start-up spine with the shipped packs, item lists and wave scripts: from the first frame
// through the language pass, the data build and the load to the title, and the title touch.
// A malformed resource stops start-up at its own step, with its name and row on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_system.h"
#include "app/game_components.h"
#include "core/game_fixture.h"
#include "core/table_fixture.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "app/menu_manager.h"
#include "persistence/save_state.h"

using game::CoreSystem;

namespace {

// The main scene's start-up objects, built in code: the loading display with its title touch,
// the first tutorial hint, the first battle tank, and `texts` labels that make the language
// pass take a few frames.
struct StartUpScene {
    // build() comes first, then start(), then frames: the controller finds its objects in the tree
    // that build() made. The pointers below belong to the scene and are kept so that the tests can
    // look at them.
    gametest::GameFrame f;
    eng::Object* all = nullptr;
    eng::Object* title = nullptr;
    eng::Object* hint = nullptr;
    game::dataloading* display = nullptr;
    eng::Image* gauge = nullptr;
    eng::Text* counter = nullptr;
    eng::Text* message = nullptr;
    game::ButtonHandler* touch = nullptr;
    CoreSystem* cs = nullptr;
    eng::PointerEvent ev{};

    std::string user = gametest::scratchDir("spine");

    // Preferences outlive a single scene, so they are cleared on both ends to keep one test's
    // settings out of the next.
    StartUpScene() { eng::Prefs::clearAll(); }
    ~StartUpScene() {
        eng::Prefs::clearAll();
        std::filesystem::remove_all(user);
    }

    void build(int texts) {
        all = f.buildMainTree();
        title = all->findChild("로드게임");
        // The title begins switched off. The tests expect it on during the load, so showing it is
        // left to start-up.
        title->setActive(false);
        eng::Object* shown = title->findChild("로딩게이지");
        display = shown->add<game::dataloading>();
        // The same gauge and labels are given to the display, which start-up writes through, and
        // to this struct, which the tests read.
        display->lodinggage = gauge = shown->createChild("게이지")->add<eng::Image>();
        display->lodingvelu = counter = shown->createChild("단계")->add<eng::Text>();
        display->lodingment = message = shown->createChild("안내")->add<eng::Text>();
        counter->text = "1 / 3";
        touch = title->createChild("TouchScreen")->add<game::ButtonHandler>();
        hint = all->createChild("최상위")->createChild("튜토리얼")->createChild("T1");
        hint->setActive(false);
        // The two hint parts start the opposite way round from how the first hint shows them, so
        // the checks pass only if start-up really switched both.
        hint->createChild("BT1-1")->setActive(false);
        hint->createChild("BT1");
        eng::Object* list = all->createChild("메뉴모음")->createChild("목록");
        for (int i = 0; i < texts; ++i) list->createChild("글" + std::to_string(i))->add<eng::Text>()->text = "보조";
        f.scene.find("게임화면 / 드래그 / 인게임드래그")->createChild("플레이어")->createChild("플레이캐릭터1");
    }
    void start() {
        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<CoreSystem>();
        sys->add<game::MenuManager>();
        // Set before the first frame, so that the load finds this scratch folder rather than a
        // player's real save.
        cs->saved().savehooks.userDir = user;  // the local save lives here
    }
    // Frames until the title waits for its touch; false after `limit` frames.
    bool runToTitle(int limit = 300) {
        for (int i = 0; i < limit && cs->g_gameload != 2; ++i) f.step();
        return cs->g_gameload == 2;
    }
    void tapTitle() {
        // The tap handler is called directly, without the pointer input, and one frame follows so
        // that the controller can act on it.
        touch->OnTap(ev);
        f.step();
    }
};

struct Spine : ::testing::Test, StartUpScene {};

TEST_F(Spine, RunsFromTheLanguagePassThroughTheLoadToTheTitle) {
    // A hundred labels are more than three frames of the language pass get through, which is what
    // lets the checks below see the gauge strictly between 0 and 1.
    build(100);
    start();
    f.step();
    EXPECT_EQ(counter->text, "2 / 3");
    EXPECT_EQ(message->text, "언어팩로드 중입니다.");
    EXPECT_EQ(gauge->fillAmount, 0);
    EXPECT_TRUE(cs->mapdata.empty()) << "nothing is built before the pass ends";

    // The pass takes several frames and counts its texts on step 2.
    f.step();
    f.step();
    EXPECT_EQ(cs->g_gameload, 0);
    EXPECT_EQ(counter->text, "2 / 3");
    EXPECT_EQ(message->text, "언어팩 로드중");
    EXPECT_GT(gauge->fillAmount, 0);
    EXPECT_LT(gauge->fillAmount, 1);
    EXPECT_TRUE(cs->mapdata.empty());

    ASSERT_TRUE(runToTitle()) << cs->startuperror;
    EXPECT_EQ(counter->text, "3 / 3");
    EXPECT_EQ(message->text, "화면을 터치해주세요.");
    EXPECT_EQ(gauge->fillAmount, 1);
    EXPECT_EQ(cs->startuperror, "");
    EXPECT_EQ(cs->g_signout, 0) << "sign-in is unblocked once the pass is over";
    EXPECT_EQ(cs->daytext, "획득");
    EXPECT_EQ(cs->adstext, "광고보기");

    // Every table and record, in its order of building, and the stages' wave scripts.
    EXPECT_EQ(cs->mapdata.size(), 3000u);
    // One value is sampled from each table to show that it was filled with the shipped data and
    // not merely sized.
    EXPECT_EQ(cs->mapdata[2].enemybase[13], 507);
    EXPECT_EQ(cs->monsterdata.Type(500)->monstername, "메인타워");
    EXPECT_EQ(cs->playerdata.tank[1].modelname, "메인T");
    EXPECT_FALSE(cs->itemdata.empty());
    EXPECT_EQ(cs->inventory.size(), 900u);
    ASSERT_NE(cs->sound, nullptr);
    // Stage indexes are one less than the file numbers, so index 70 is MonsterRound_71. Index 10
    // has no script and must stay empty without stopping the load.
    for (int stage : {0, 9, 69, 70}) EXPECT_GE(cs->round_nodes[static_cast<size_t>(stage)].size(), 1500u) << stage;
    EXPECT_TRUE(cs->round_nodes[10].empty());
    EXPECT_EQ(cs->rounddata.smondata.size(), 1500u);

    // A first start is a new game, and its tutorial opens on the first hint.
    EXPECT_EQ(cs->playerdata.playerlevel, 1);
    EXPECT_EQ(cs->playerdata.batchtank, (std::array<int, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(cs->playerdata.tank[1].tgrade, 1);
    EXPECT_EQ(cs->playerdata.tank[2].tgrade, 1);
    EXPECT_EQ(cs->playerdata.tank[3].tgrade, 0);
    EXPECT_EQ(cs->playerdata.tank[1].eqdata[6].eqnum, game::emptyslot);
    EXPECT_EQ(cs->playerdata.tutorial, 0);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(hint->findChild("BT1-1")->activeSelf());
    EXPECT_FALSE(hint->findChild("BT1")->activeSelf());
    EXPECT_TRUE(cs->skillcheck);
}

TEST_F(Spine, ATouchBeforeTheLoadDoesNothingAndTheFirstAfterItStartsTheGame) {
    // With 300 labels the language pass is sure to be still running after the few frames below, so
    // the tap really comes too early.
    build(300);
    start();
    f.step();
    tapTitle();
    f.step();
    ASSERT_EQ(cs->g_gameload, 0) << "still in the language pass";
    EXPECT_TRUE(title->activeSelf());

    ASSERT_TRUE(runToTitle());
    // A touch that had been remembered would start the game during this second.
    f.seconds(1);
    EXPECT_EQ(cs->g_gameload, 2) << "a touch from before the load is not kept for later";
    EXPECT_TRUE(title->activeSelf());

    tapTitle();
    EXPECT_EQ(cs->g_gameload, 1);
    EXPECT_FALSE(title->activeSelf());
}

TEST_F(Spine, AnUnfinishedTutorialRestartsAtItsFirstHint) {
    build(0);
    start();
    ASSERT_TRUE(runToTitle());
    struct Case { int stored; int after; bool hintShown; };
    // Only 9999 counts as a finished tutorial and is kept. Any other stored step, even 9998, goes
    // back to 0 and shows the first hint again.
    for (Case c : {Case{1, 0, true}, Case{42, 0, true}, Case{9998, 0, true}, Case{0, 0, true}, Case{9999, 9999, false}}) {
        SCOPED_TRACE(c.stored);
        // The hint objects are put back before each case, because AfterLoad runs again on the same
        // scene and would otherwise meet the result of the case before.
        hint->setActive(false);
        hint->findChild("BT1-1")->setActive(false);
        hint->findChild("BT1")->setActive(true);
        cs->playerdata.tutorial = c.stored;
        cs->AfterLoad();
        EXPECT_EQ(cs->playerdata.tutorial, c.after);
        EXPECT_EQ(hint->activeSelf(), c.hintShown);
        EXPECT_EQ(hint->findChild("BT1-1")->activeSelf(), c.hintShown);
        // For a finished tutorial nothing may touch the hint, so BT1 stays on just as the loop set
        // it.
        EXPECT_EQ(hint->findChild("BT1")->activeSelf(), !c.hintShown);
    }
}

TEST_F(Spine, WithoutTheHintObjectsTheTitleIsStillReached) {
    build(0);
    // Destroying the parent takes T1 and its children along. The hint pointer must not be used
    // after the removals have run.
    hint->parent()->destroy();
    f.scene.runRemovals();
    start();
    ASSERT_TRUE(runToTitle());
    EXPECT_TRUE(f.log.contains("최상위 / 튜토리얼 / T1")) << "the missing hint is named";
}

// A copy of the controller copies the saved game with its hooks: they serve the controller that
// installed them while it lives, and do nothing once it is gone.
TEST_F(Spine, ACopysHooksServeTheirControllerAndNothingOnceItIsGone) {
    build(0);
    start();
    ASSERT_TRUE(runToTitle());
    auto copy = std::make_unique<CoreSystem>(*cs);
    game::SaveHooks& save = copy->saved().savehooks;
    // Called through the copy, but the text appears on the display of the original controller, the
    // one that installed the hook.
    save.DataLoadUPdate("복사본 안내");
    EXPECT_EQ(message->text, "복사본 안내");

    // From here on the copy outlives the controller its hooks point to. Each call below must
    // notice that and return a neutral answer: false, an empty string or default settings.
    cs->host()->destroy();
    f.scene.runRemovals();
    ASSERT_EQ(CoreSystem::SharedSystem(), nullptr);
    save.DataLoadUPdate("x");
    save.TellPlayer("x");
    save.GetcRoundXml(0);
    save.AfterLoad();
    save.InfoWindowRe();
    save.ShowFirstHint();
    save.StartRoutine(eng::Routine{});
    EXPECT_EQ(save.settings().g_bgm, game::SaveSettings{}.g_bgm);
    save.GetTime();
    EXPECT_FALSE(save.timenow());
    EXPECT_FALSE(save.CheckLogin());
    save.Relogin();
    save.CloudWrite("{}");
    EXPECT_EQ(save.CloudBytes(), "");
    EXPECT_FALSE(save.PreferLocal());
}

// Copies of the shipped resources, one of them spoilt.
std::string Read(const std::filesystem::path& p) {
    // Read as binary so that the text written back differs from the shipped file only in the
    // spoilt spot. A file that cannot be opened gives an empty string, which the check after the
    // search then catches.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SpineData, AMalformedResourceStopsStartUpAtItsStepWithItsNameAndRow) {
    // How far start-up got before it met the spoilt file. The checks at the end turn each value
    // into which tables must be filled and which must still be empty.
    enum Built { Nothing, UpToTheRoster, UpToTheLoad };
    struct Case { const char* file; const char* from; const char* to; const char* named; Built built; };
    const Case cases[] = {
        {"xml/language_A.xml", "<ko>", "<ko></ko><ko>", "xml/language_A row 0", Nothing},
        {"xml/ItemDataB1.xml", "<damage>0.12</damage>", "<damage>lots</damage>", "xml/ItemDataB1: Item row 1", UpToTheRoster},
        {"xml/MonsterRound_5.xml", "<m1>1</m1>", "<m1>many</m1>", "xml/MonsterRound_5: row 0", UpToTheLoad},
    };
    const std::filesystem::path shipped = std::filesystem::path(eng::Resources::dataDir()) / "xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tabletest::ScratchData data;
        // The whole folder is copied because every other resource has to load normally; otherwise
        // start-up would stop at a missing file instead of the spoilt one.
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            data.copyShipped("xml/" + entry.path().filename().string());
        std::string text = Read(shipped / std::filesystem::path(c.file).filename());
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        // Only the first match is replaced, which is why the wave script's error has to name row
        // 0.
        data.write(c.file, text.replace(at, std::string(c.from).size(), c.to));

        StartUpScene s;
        s.build(0);
        s.start();
        // A fixed number of frames, since the title is never reached here. With no labels in the
        // scene the language pass is short, so 30 frames are enough to arrive at the fault.
        for (int i = 0; i < 30; ++i) s.f.step();
        CoreSystem* cs = s.cs;
        EXPECT_EQ(cs->g_gameload, 0);
        EXPECT_NE(cs->startuperror.find(c.named), std::string::npos) << cs->startuperror;
        EXPECT_EQ(s.message->text, cs->startuperror) << "the reason is on the loading display";
        EXPECT_TRUE(s.f.log.contains(c.named)) << "and in the log";
        // Stopped at its step: what comes before it is built, nothing after it.
        EXPECT_EQ(cs->mapdata.empty(), c.built == Nothing);
        // For the spoilt item list this means that the maps and the tank roster are there, while
        // the items and the inventory are not.
        EXPECT_EQ(cs->playerdata.tank[1].modelname == "메인T", c.built != Nothing);
        EXPECT_EQ(!cs->itemdata.empty(), c.built == UpToTheLoad);
        EXPECT_EQ(!cs->inventory.empty(), c.built == UpToTheLoad);
        EXPECT_TRUE(cs->rounddata.smondata.empty()) << "no after-load set-up";
        s.tapTitle();
        EXPECT_EQ(cs->g_gameload, 0) << "and the title touch does nothing";
        EXPECT_TRUE(s.title->activeSelf());
    }
}

// --- the shipped scenes on the real engine ------------------------------------------------

TEST(ShippedStartUp, TheBootSceneLeadsToTheTitleAndItsTouchStartsTheGame) {
    // The engine is given a pointer to this clock, so the clock must live until shutdown. Time
    // moves only when a frame advances it.
    eng::ManualClock clock;
    const std::string user = gametest::scratchDir("spine");
    gametest::LogCapture log;
    auto device = std::make_unique<platform::FakeDevice>();
    // The language is fixed because the title text is compared in Korean further down.
    device->language = "ko";
    platform::Device::install(std::move(device));
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = user;
    cfg.clock = &clock;
    std::string error;
    ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
    // The component types have to be registered before the scene is loaded, since the loader
    // builds the scene's objects from them.
    game::registerComponents();
    ASSERT_TRUE(eng::Engine::scenes().load(game::kBootScene));
    auto frame = [&] {
        clock.advance(1.0 / 60);
        eng::Engine::frame();
    };
    CoreSystem* cs = nullptr;
    // 600 frames of 1/60 second are ten seconds of game time, passed without real waiting. The
    // controller is fetched anew every frame because there is none until the scene has created it.
    for (int i = 0; i < 600 && !(cs && cs->g_gameload == 2); ++i) {
        frame();
        cs = CoreSystem::SharedSystem();
    }
    ASSERT_TRUE(cs && cs->g_gameload == 2) << (cs ? cs->startuperror : "no controller");
    eng::Scene& scene = *eng::Engine::scene();
    EXPECT_EQ(scene.find("전체오브젝트 / 로드게임 / 로딩게이지 / 안내")->get<eng::Text>()->text, "화면을 터치해주세요.");
    EXPECT_EQ(cs->saved().g_test, 1);

    // A touch anywhere on the title, through the whole pointer road.
    eng::Input::injectPress({800, 450});
    // Press and release are kept frames apart, so the input handling sees a touch go down and then
    // come up, and the tap can travel through to the button.
    for (int i = 0; i < 3; ++i) frame();
    eng::Input::injectRelease({800, 450});
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(cs->g_gameload, 1);
    EXPECT_FALSE(scene.find("전체오브젝트 / 로드게임")->activeSelf());

    // The engine is shut down while the device and the save folder still exist, and only then are
    // those two taken away.
    eng::Engine::shutdown();
    platform::Device::install(nullptr);
    std::filesystem::remove_all(user);
}

}  // namespace
