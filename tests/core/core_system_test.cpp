/*
 * Runs the start-up controller through whole frames against a small scene tree and checks what it
 * leaves behind: the shared instance, the panels shown, the loading display, the settings and the
 * five battle tanks. StartUp builds the tree with its panels hidden and puts probes on the root
 * and the panels, and Tanks adds a first tank below the game screen. Tests on these fixtures
 * arrange the scene, the stores and the device, add the controller, and then step a frame before
 * looking at the results, because the start-up work is done in that step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "ui/info_panels.h"
#include "ui/settings.h"
#include "persistence/save_state.h"
#include "ui/language.h"

using game::CoreSystem;

namespace {

// Notes each showing of its object, in order, into a shared list.
struct ShowProbe : eng::Component<ShowProbe> {
    static constexpr const char* kType = "ShowProbe";
    std::vector<std::string>* out = nullptr;
    // The list pointer is not checked, so it must be set before the first showing. StartUp adds
    // the probes while the root is inactive, which leaves time to set it.
    void OnShow() override { out->push_back(object().name()); }
};

TEST(CoreSystem, IsTheInstanceFromCreationUntilRemoval) {
    gametest::GameFrame f;
    eng::Engine::setTargetFrameRate(30);
    eng::Engine::setVSyncCount(0);
    eng::Object* host = f.scene.createRoot("GameSystem");
    // Adding the controller to an inactive host keeps it from waking, so the test can plant an old
    // log entry and see that no instance is shared until activation.
    host->setActive(false);
    CoreSystem* cs = host->add<CoreSystem>();
    cs->info().debugslog[3] = "old";
    EXPECT_EQ(CoreSystem::SharedSystem(), nullptr);

    host->setActive(true);
    EXPECT_EQ(CoreSystem::SharedSystem(), cs);
    EXPECT_EQ(eng::Engine::targetFrameRate(), 60);
    EXPECT_EQ(eng::Engine::vSyncCount(), 1);
    EXPECT_EQ(cs->info().debugslog[3], "");

    host->destroy();
    // The removal is carried out during a frame, so the shared pointer is checked after a step and
    // not straight after destroy.
    f.step();
    EXPECT_EQ(CoreSystem::SharedSystem(), nullptr);
}

TEST(CoreSystem, RemovingAStaleControllerKeepsTheCurrentOne) {
    gametest::GameFrame f;
    eng::Object* first = f.scene.createRoot("first");
    first->add<CoreSystem>();
    CoreSystem* second = f.scene.createRoot("second")->add<CoreSystem>();
    ASSERT_EQ(CoreSystem::SharedSystem(), second);
    // The second controller has already taken over. If removal cleared the shared pointer without
    // comparing it first, this would leave null while the second is still alive.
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
        // buildMainTree has already made this panel, so it is hidden here instead of being created
        // in the loop.
        all->findChild("로드게임")->setActive(false);
        for (eng::Object* o : {all, all->findChild("로드게임"), all->findChild("게임컨트롤러"),
                               all->findChild("메뉴모음"), all->findChild("최상위"), all->findChild("업데이트게임")})
            o->add<ShowProbe>()->out = &shown;
    }
};

// The six probes write to one list, which is how the order across objects is seen. The update
// panel has a probe too, so showing it would add a sixth name.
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
    // Starts at a different step, so the text checked below must have been written by start-up.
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
        // Set after the controller is added but before the frame that starts it, so start-up has
        // the last word: without Android a 0 becomes 1, and on Android a 1 becomes 0.
        cs->saved().g_test = c.sceneValue;
        f.step();
        EXPECT_EQ(cs->saved().g_test, c.want);
        EXPECT_EQ(cs->onbutton, 0);
        EXPECT_EQ(cs->g_gameload, 0);
        cs->object().destroy();
        f.step();
    }
}

TEST_F(StartUp, SettingsComeFromTheStoreAndDefaultToMusicEffectsQualityTwoAndTheDevicesLanguage) {
    struct Case {
        const char* what;
        const char* device;
        int bgm, sfx, quality;  // stored values, -1: none stored
        const char* language;   // stored, nullptr: none
        int wantBgm, wantSfx, wantQuality;
        const char* wantLanguage;
    };
    // In the third case the device says "en", so the expected "ko" can only come from converting
    // the stored "kr". The last case stores values that all differ from the defaults, so a stored
    // 0 has to win over a default of 1.
    const Case cases[] = {
        {"nothing stored, Korean device", "ko", -1, -1, -1, nullptr, 1, 1, 2, "ko"},
        {"nothing stored, Japanese device", "ja", -1, -1, -1, nullptr, 1, 1, 2, "ja"},
        {"the old code for Korean", "en", -1, -1, -1, "kr", 1, 1, 2, "ko"},
        {"everything stored", "ko", 0, 0, 3, "de", 0, 0, 3, "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives each controller, so it is emptied first; otherwise one case's values
        // would hide the defaults in the next.
        eng::Prefs::clearAll();
        f.device->language = c.device;
        if (c.bgm >= 0) eng::Prefs::setInt("g_bgm", c.bgm);
        if (c.sfx >= 0) eng::Prefs::setInt("g_sfx", c.sfx);
        if (c.quality >= 0) eng::Prefs::setInt("g_grapqul", c.quality);
        if (c.language) eng::Prefs::setString("g_languageseting", c.language);
        CoreSystem* cs = f.addController();
        f.step();
        EXPECT_EQ(cs->settings().g_bgm, c.wantBgm);
        EXPECT_EQ(cs->settings().g_sfx, c.wantSfx);
        EXPECT_EQ(cs->settings().g_grapqul, c.wantQuality);
        EXPECT_EQ(cs->language().g_languageseting, c.wantLanguage);
        cs->object().destroy();
        f.step();
    }
    eng::Prefs::clearAll();
}

// The first battle tank as the scene holds it, with its repair and level-up buttons.
struct Tanks : StartUp {
    eng::Object* player = nullptr;
    eng::Object* first = nullptr;
    void SetUp() override {
        // The base set-up must run first, because the tank is hung below objects that it creates.
        StartUp::SetUp();
        player = f.scene.find("게임화면 / 드래그 / 인게임드래그")->createChild("플레이어");
        first = player->createChild("플레이캐릭터1");
        // Position and scale differ from the plain 0 and 1, so the test can tell a copy that was
        // reset from one that kept the first tank's placement.
        first->setLocalPosition({120, -40, 0});
        first->setLocalScale({0.5f, 0.5f, 1});
        first->add<game::ButtonHandler>();
        eng::Object* bar = first->createChild("상태바");
        bar->createChild("탱크수리")->createChild("탱크수리1")->add<game::ButtonHandler>();
        // The level-up group starts hidden, as it does while no tank is on the field.
        eng::Object* levelUp = bar->createChild("레벨업확인");
        levelUp->setActive(false);
        levelUp->createChild("레벨업확인1")->add<game::ButtonHandler>();
    }
};

TEST_F(Tanks, FourCopiesOfTheFirstTankEachWithItsOwnButtons) {
    CoreSystem* cs = f.addController();
    f.step();
    // The original plus four copies. Child order, name suffix and playingtank index must agree:
    // child 2 is tank 3 and sits in playingtank[2].
    ASSERT_EQ(player->childCount(), 5u);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const std::string slot = std::to_string(n);
        eng::Object* tank = player->child(static_cast<size_t>(n - 1));
        EXPECT_EQ(tank->name(), "플레이캐릭터" + slot);
        EXPECT_EQ(cs->playingtank[static_cast<size_t>(n - 1)], tank);
        EXPECT_NE(tank->find("상태바 / 탱크수리 / 탱크수리" + slot), nullptr);
        EXPECT_NE(tank->find("상태바 / 레벨업확인 / 레벨업확인" + slot), nullptr);
        if (n == 1) continue;
        EXPECT_EQ(tank->localScale(), eng::Vec3(1, 1, 1));
        EXPECT_EQ(tank->localPosition(), eng::Vec3(0, 0, 0));
    }
    EXPECT_EQ(first->localPosition(), eng::Vec3(120, -40, 0)) << "the first stays as the scene placed it";

    // Each button answers to its own name, shown or not yet shown.
    eng::PointerEvent ev{};
    struct Case { const char* path; const char* name; };
    for (Case c : {Case{"플레이캐릭터3 / 상태바 / 탱크수리 / 탱크수리3", "탱크수리3"},
                   Case{"플레이캐릭터4 / 상태바 / 레벨업확인 / 레벨업확인4", "레벨업확인4"},
                   Case{"플레이캐릭터2", "플레이캐릭터2"},
                   Case{"플레이캐릭터1 / 상태바 / 탱크수리 / 탱크수리1", "탱크수리1"}}) {
        SCOPED_TRACE(c.path);
        // The tap is sent straight to the handler, so a button in a hidden group can answer too. A
        // copy that still held its source's name would report a name ending in 1 here.
        player->find(c.path)->get<game::ButtonHandler>()->OnTap(ev);
        EXPECT_EQ(cs->clickobjname, std::optional<std::string>(c.name));
    }
}

TEST_F(Tanks, WithoutTheFirstTankNoneIsMadeAndStartUpGoesOn) {
    first->destroy();
    // Takes the tank out of the tree before the controller's first frame, so start-up really finds
    // it missing.
    f.scene.runRemovals();
    CoreSystem* cs = f.addController();
    f.step();
    EXPECT_EQ(player->childCount(), 0u);
    for (eng::Object* t : cs->playingtank) EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(f.log.contains("플레이캐릭터1"));
    // The 300 frames, five seconds at 60 a second, are a cap that makes a stuck start-up fail the
    // check below instead of looping forever.
    for (int i = 0; i < 300 && cs->g_gameload != 2; ++i) f.step();
    EXPECT_EQ(cs->g_gameload, 2) << "the title is reached all the same";
}

TEST(CoreSystemStartUp, MissingRootIsReportedNotFollowed) {
    gametest::GameFrame f;
    CoreSystem* cs = f.addController();
    // No tree was built, so the root lookup fails. The frame must still finish, with both pointers
    // left null and the missing name in the log.
    f.step();
    EXPECT_EQ(cs->Allobj, nullptr);
    EXPECT_EQ(cs->LoadGame, nullptr);
    EXPECT_TRUE(f.log.contains("전체오브젝트"));
}

}  // namespace
