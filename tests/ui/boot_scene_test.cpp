// The shipped scenes run on the real engine (headless, manual clock): the boot scene's splash
// and hand-over to the main scene, the main scene's start-up display, and touches that travel
// the whole pointer road into the controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/core_system.h"
#include "app/game_components.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "ui/loading_game.h"
#include "app/menu_manager.h"
#include "persistence/save_state.h"

using game::CoreSystem;

namespace {

// Fixture that gives each test a running engine on a fake device set to "ko". SetUp loads no
// scene: a test loads or adopts its own and must step a frame before reading what its components
// have set. Time stands still except when frame() moves the clock.
struct Headless : ::testing::Test {
    eng::ManualClock clock;
    std::string user = gametest::scratchDir("user");
    platform::FakeDevice* device = nullptr;
    gametest::LogCapture log;

    void SetUp() override { start("ko"); }
    void TearDown() override {
        // Undoes start() in reverse: the engine goes first because it was given both the device
        // and the user folder to work with.
        eng::Engine::shutdown();
        platform::Device::install(nullptr);
        std::filesystem::remove_all(user);
    }
    // A fresh engine on a device with this language.
    void start(const std::string& language) {
        // A test may call start() again after SetUp has done so, so the running engine is closed
        // before its device is replaced.
        eng::Engine::shutdown();
        auto d = std::make_unique<platform::FakeDevice>();
        d->language = language;
        // Taken before the move empties d. Ownership passes to install(), so the pointer is good
        // only until the next install.
        device = d.get();
        platform::Device::install(std::move(d));
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.userDir = user;
        cfg.clock = &clock;
        std::string error;
        ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
        game::registerComponents();
    }
    void frame() {
        // The clock moves before the frame runs, so that frame already sees the 1/60 s step.
        clock.advance(1.0 / 60);
        eng::Engine::frame();
    }
    eng::Scene& scene() { return *eng::Engine::scene(); }
    eng::Text* text(const std::string& path) {
        eng::Object* o = scene().find(path);
        return o ? o->get<eng::Text>() : nullptr;
    }
    // Runs frames until the named scene is current (at most a second's worth).
    bool frameUntilScene(const std::string& name) {
        // The check comes before the step, so a scene that is already current costs no frame.
        for (int i = 0; i < 60; ++i) {
            if (eng::Engine::scene() && eng::Engine::scene()->name() == name) return true;
            frame();
        }
        return false;
    }
};

TEST_F(Headless, ShippedScenesReadCleanly) {
    for (const char* name : {"Load", "QZ"}) {
        SCOPED_TRACE(name);
        eng::SceneData data;
        eng::LoadReport report;
        EXPECT_TRUE(eng::readSceneFile(eng::SceneManager::fileOf(name), data, report)) << report.text();
        EXPECT_EQ(data.name, name);
    }
}

TEST_F(Headless, BootSplashFollowsTheDeviceNotThePlayersSetting) {
    struct Case { const char* device; bool korean; };
    // Only "ko" expects the Korean splash; "ja" and an empty language expect the English one, just
    // like "en".
    for (Case c : {Case{"ko", true}, Case{"ja", false}, Case{"en", false}, Case{"", false}}) {
        SCOPED_TRACE(c.device);
        // A new engine per case, because the language belongs to the device handed over in
        // start(). The stored setting is "ko" each time, so in the "en" case a splash that
        // followed the setting would show 메인한국 and fail.
        start(c.device);
        eng::Prefs::setString("g_languageseting", "ko");  // the player's choice is not read here
        ASSERT_TRUE(eng::Engine::scenes().load("Load"));
        frame();
        EXPECT_EQ(scene().find("로딩화면 / 메인한국")->activeSelf(), c.korean);
        EXPECT_EQ(scene().find("로딩화면 / 메인영어")->activeSelf(), !c.korean);
        EXPECT_EQ(text("로딩화면 / 로딩패널 / 로딩멘트")->text, c.korean ? "세계 구축중 입니다...." : "Building a world....");
        EXPECT_EQ(text("로딩화면 / 로딩패널 / 패치후 / 패치후text")->text,
                  c.korean ? "패치후 로딩에\n시간이 걸릴 수 있습니다." : "Loading after the update\nmay take a lot of time.");
    }
}

TEST_F(Headless, BootStoresTheSceneNamesAndHandsOverToTheMainScene) {
    ASSERT_TRUE(eng::Engine::scenes().load("Load"));
    frame();
    EXPECT_EQ(eng::Prefs::getString("NextScene"), "QZ");
    EXPECT_EQ(eng::Prefs::getString("FirstScene"), "Load");
    EXPECT_EQ(text("로딩화면 / 로딩패널 / 단계")->text, "1 / 3");
    EXPECT_TRUE(scene().find("로딩화면 / 장식")->activeSelf()) << "loadstart switches on its object";
    auto* boot = gametest::findFirst<game::LoadingGame>(scene());
    ASSERT_NE(boot, nullptr);
    ASSERT_NE(boot->ao, nullptr);
    EXPECT_TRUE(boot->ao->allowSceneActivation);

    ASSERT_TRUE(frameUntilScene("QZ"));
    frame();  // the main scene's first frame: the controller starts up
    CoreSystem* cs = CoreSystem::SharedSystem();
    ASSERT_NE(cs, nullptr);
    EXPECT_TRUE(cs->Allobj->activeSelf());
    EXPECT_TRUE(scene().find("전체오브젝트 / 로드게임")->activeInHierarchy());
    auto* display = cs->LoadGame->get<game::dataloading>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->lodinggage->fillAmount, 0);
    EXPECT_EQ(display->lodingvelu->text, "2 / 3");
    EXPECT_EQ(display->lodingment->text, "언어팩로드 중입니다.");
    EXPECT_EQ(cs->saved().g_test, 1);
    EXPECT_FALSE(log.contains("not loaded")) << "no scene failed on the way";
}

TEST_F(Headless, BootGaugeShowsTheLoadsProgress) {
    ASSERT_TRUE(eng::Engine::scenes().load("Load"));
    frame();
    auto* boot = gametest::findFirst<game::LoadingGame>(scene());
    ASSERT_NE(boot, nullptr);
    // The gauge runs 0.1 ahead of the load: a progress of 0.5 shows as 0.6. Both sides are read
    // after the same frame, so the real speed of the load does not matter.
    EXPECT_FLOAT_EQ(boot->lodinggage->fillAmount, boot->ao->progress() + 0.1f);
}

// The battle field of the main scene: the camera rests so that world = screen pixels.
TEST_F(Headless, PointerInsideTheBattleField) {
    eng::Prefs::setInt("g_grapqul", 3);  // high quality draws the 1600 x 900 screen at its own size
    ASSERT_TRUE(eng::Engine::scenes().load("QZ"));
    frame();
    CoreSystem* cs = CoreSystem::SharedSystem();
    auto* menu = gametest::findFirst<game::MenuManager>(scene());
    ASSERT_TRUE(cs && menu);
    cs->mapsize = {1000, 600};  // map 1000 x 600 around the screen's centre (800, 450)

    struct Case { eng::Vec2 at; bool inside; };
    for (Case c : {Case{{800, 450}, true}, Case{{1270, 450}, true}, Case{{1271, 450}, false},
                   Case{{800, 180}, true}, Case{{800, 179}, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        eng::Input::injectPress(c.at);
        frame();
        EXPECT_EQ(cs->GetMousePosition(), eng::Vec3(c.at.x, c.at.y, 0));
        EXPECT_EQ(cs->GetDragMousePosition(), eng::Vec3(c.at.x, c.at.y, 0));
        EXPECT_EQ(menu->CheckMPoint(), c.inside);
        eng::Input::injectRelease(c.at);
        frame();
    }
    // The view moved along a wide map: the view's limits move with it, the map's stay.
    cs->mapsize = {4000, 600};
    cs->camera_s->setLocalPosition(cs->camera_s->localPosition() + eng::Vec3{900, 0, 0});
    for (Case c : {Case{{1270, 450}, true}, Case{{1590, 450}, true}, Case{{800, 179}, false}}) {
        SCOPED_TRACE(testing::Message() << "moved view " << c.at.x << "," << c.at.y);
        eng::Input::injectPress(c.at);
        frame();
        EXPECT_EQ(menu->CheckMPoint(), c.inside);
        eng::Input::injectRelease(c.at);
        frame();
    }
}

// A bridged widget touched through the engine's pointer road: the pressed row matches in the
// frame after the press, the tapped row in the frame of the release, each once.
TEST_F(Headless, TouchReachesTheNameTableThroughThePointerRoad) {
    auto s = std::make_unique<eng::Scene>("touch");
    eng::Object* sys = s->createRoot("GameSystem");
    sys->add<CoreSystem>();
    auto* menu = sys->add<gametest::ProbeMenu>();
    menu->rows = {{'u', "스킬사용1"}, {'d', "스킬사용1"}};
    eng::Object* canvas = s->createRoot("canvas");
    canvas->add<eng::Canvas>();
    canvas->add<eng::RectTransform>();
    eng::Object* button = canvas->createChild("스킬사용1");
    button->add<eng::RectTransform>()->sizeDelta = {200, 100};
    button->add<eng::Image>();
    button->add<game::ButtonHandler>();
    eng::Engine::scenes().adopt(std::move(s));
    frame();

    std::vector<std::vector<std::string>> perFrame;
    auto run = [&] {
        frame();
        perFrame.push_back(std::exchange(menu->hits, {}));
    };
    // The screen's centre, in the pixels the quality draws.
    const eng::Vec2 centre = eng::Renderer::screenSize() * 0.5f;
    eng::Input::injectPress(centre);
    run();
    run();
    run();
    eng::Input::injectRelease(centre);
    run();
    run();
    EXPECT_EQ(perFrame, (std::vector<std::vector<std::string>>{{}, {"d:스킬사용1"}, {}, {}, {"u:스킬사용1"}}));
}

}  // namespace
