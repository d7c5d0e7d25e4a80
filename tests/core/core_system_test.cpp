#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "ui/dataloading.h"

using game::CoreSystem;

namespace {

// Notes each showing of its object, in order, into a shared list.
struct ShowProbe : eng::Component<ShowProbe> {
    static constexpr const char* kType = "ShowProbe";
    std::vector<std::string>* out = nullptr;
    void OnShow() override { out->push_back(object().name()); }
};

TEST(CoreSystem, IsTheInstanceFromCreationUntilRemoval) {
    gametest::GameFrame f;
    eng::Engine::setTargetFrameRate(30);
    eng::Engine::setVSyncCount(0);
    eng::Object* host = f.scene.createRoot("GameSystem");
    host->setActive(false);
    CoreSystem* cs = host->add<CoreSystem>();
    cs->debugslog[3] = "old";
    EXPECT_EQ(CoreSystem::SharedSystem(), nullptr);

    host->setActive(true);
    EXPECT_EQ(CoreSystem::SharedSystem(), cs);
    EXPECT_EQ(eng::Engine::targetFrameRate(), 60);
    EXPECT_EQ(eng::Engine::vSyncCount(), 1);
    EXPECT_EQ(cs->debugslog[3], "");

    host->destroy();
    f.step();
    EXPECT_EQ(CoreSystem::SharedSystem(), nullptr);
}

TEST(CoreSystem, RemovingAStaleControllerKeepsTheCurrentOne) {
    gametest::GameFrame f;
    eng::Object* first = f.scene.createRoot("first");
    first->add<CoreSystem>();
    CoreSystem* second = f.scene.createRoot("second")->add<CoreSystem>();
    ASSERT_EQ(CoreSystem::SharedSystem(), second);
    first->destroy();
    f.step();
    EXPECT_EQ(CoreSystem::SharedSystem(), second);
}

struct StartUp : ::testing::Test {
    gametest::GameFrame f;
    std::vector<std::string> shown;
    eng::Object* all = nullptr;
    void SetUp() override {
        all = f.buildMainTree();
        // The panels start hidden, as in the scene file, so each showing is seen.
        for (const char* name : {"최상위", "메뉴모음", "업데이트게임", "게임컨트롤러"})
            all->createChild(name)->setActive(false);
        all->findChild("로드게임")->setActive(false);
        for (eng::Object* o : {all, all->findChild("로드게임"), all->findChild("게임컨트롤러"),
                               all->findChild("메뉴모음"), all->findChild("최상위"), all->findChild("업데이트게임")})
            o->add<ShowProbe>()->out = &shown;
    }
};

TEST_F(StartUp, ShowsTheRootThenItsPanelsInOrder) {
    CoreSystem* cs = f.addController();
    f.step();
    EXPECT_EQ(shown, (std::vector<std::string>{"전체오브젝트", "로드게임", "게임컨트롤러", "메뉴모음", "최상위"}));
    EXPECT_FALSE(all->findChild("업데이트게임")->activeSelf()) << "only the four panels are switched on";
    EXPECT_EQ(cs->Allobj, all);
    EXPECT_EQ(cs->ingame, f.scene.find("게임화면 / 드래그 / 인게임드래그"));
    EXPECT_EQ(cs->LoadGame, all->find("로드게임 / 로딩게이지"));
}

TEST_F(StartUp, ShowsLoadingStepTwoWithAnEmptyGauge) {
    eng::Object* display = all->find("로드게임 / 로딩게이지");
    auto* d = display->add<game::dataloading>();
    d->lodinggage = display->createChild("게이지")->add<eng::Image>();
    d->lodingvelu = display->createChild("단계")->add<eng::Text>();
    d->lodingment = display->createChild("안내")->add<eng::Text>();
    d->lodingvelu->text = "1 / 3";
    f.addController();
    f.step();
    EXPECT_EQ(d->lodinggage->fillAmount, 0);
    EXPECT_EQ(d->lodingvelu->text, "2 / 3");
    EXPECT_EQ(d->lodingment->text, "언어팩로드 중입니다.");
}

TEST_F(StartUp, TestModeFollowsThePlatformWhateverTheSceneSet) {
    struct Case { bool android; int sceneValue; int want; };
    for (Case c : {Case{false, 0, 1}, Case{false, 1, 1}, Case{true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "android " << c.android << ", scene " << c.sceneValue);
        f.device->android = c.android;
        CoreSystem* cs = f.addController();
        cs->g_test = c.sceneValue;
        f.step();
        EXPECT_EQ(cs->g_test, c.want);
        EXPECT_EQ(cs->onbutton, 0);
        EXPECT_EQ(cs->g_gameload, 0);
        cs->object().destroy();
        f.step();
    }
}

TEST(CoreSystemStartUp, MissingRootIsReportedNotFollowed) {
    gametest::GameFrame f;
    CoreSystem* cs = f.addController();
    f.step();
    EXPECT_EQ(cs->Allobj, nullptr);
    EXPECT_EQ(cs->LoadGame, nullptr);
    EXPECT_TRUE(f.log.contains("전체오브젝트"));
}

}  // namespace
