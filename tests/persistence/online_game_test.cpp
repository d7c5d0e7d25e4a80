// The shipped game on the device road with the desktop game service (a cloud folder): the
// start-up chain to the title, the app hooks through the script verbs, and the adverts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/game_components.h"
#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/engine.h"
#include "engine/main_thread_queue.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/online_road.h"
#include "persistence/save_state.h"
#include "persistence/save_store.h"
#include "platform/device.h"
#include "platform/online_rules.h"
#include "platform/services.h"
#include "support/shipped_game.h"
#include "ui/language.h"

namespace fs = std::filesystem;
using platform::FakeHttpClient;

namespace {

// A file that can't be opened reads as an empty string, not as an error. A search for a text that
// must be there then fails, but a search for one that must be absent passes for a missing file
// too.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved game the cloud folder holds now, through a service of its own ("" when none).
std::string CloudSave(const std::string& folder) {
    // The callbacks hold `svc` and `bytes` by reference, so the queue must be drained before this
    // function returns. Sign-in gets a drain of its own because the saved game is opened only
    // after it.
    platform::DesktopGameService svc(folder);
    std::string bytes;
    svc.signIn([](bool) {});
    eng::MainThreadQueue::drainUntilEmpty(4);
    svc.open(platform::kSavedGameName, [&](platform::ServiceStatus s, platform::SavedGame g) {
        // The read starts from inside the open's callback, so the drain below has to see both
        // through. When the open does not succeed, nothing is read and `bytes` stays empty.
        if (s == platform::ServiceStatus::Success)
            svc.read(g, [&](platform::ServiceStatus, std::string b) { bytes = std::move(b); });
    });
    eng::MainThreadQueue::drainUntilEmpty(8);
    return bytes;
}

// Counts the `.save` files, each true comparison adding one. With the error code given, a folder
// that does not exist yet counts as 0 instead of throwing.
int Versions(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(folder) / platform::kSavedGameName, ec))
        n += e.path().extension() == ".save";
    return n;
}

// Whether a version in the cloud folder holds `text`, read from the disk alone (a service would
// first let the work still queued finish).
bool OnDisk(const std::string& folder, const std::string& text) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(folder) / platform::kSavedGameName, ec))
        if (e.path().extension() == ".save" && Slurp(e.path()).find(text) != std::string::npos) return true;
    return false;
}

// Each test gets an empty cloud folder and services installed before the game object is made; the
// test itself calls boot. `http` only points at the client that the installed services own, so it
// must not be used after they are reset. The process id in the folder's name keeps test processes
// running side by side apart.
struct DeviceRoadGame : ::testing::Test {
    std::string cloud = (fs::temp_directory_path() / ("km_cloud_" + std::to_string(::getpid()))).string();
    FakeHttpClient* http = nullptr;
    std::unique_ptr<gamesupport::ShippedGame> g;

    void SetUp() override {
        fs::remove_all(cloud);
        platform::ServiceSettings s;
        s.deviceRoad = true;
        s.cloudDir = cloud;
        // VersionChecks looks for "/version" in the requests, so this address must go on
        // containing it.
        s.versionPage = "http://127.0.0.1:9/version";
        platform::Services sv = platform::Services::desktop(s, cloud);
        // The desktop service and a web that answers nothing, so the checks can be counted.
        auto fake = std::make_unique<FakeHttpClient>();
        // Kept before the move below, which leaves `fake` empty.
        http = fake.get();
        sv.http = std::move(fake);
        platform::Services::install(std::move(sv));
        g = std::make_unique<gamesupport::ShippedGame>("device_road");
    }
    void TearDown() override {
        // The game goes first, while the services are still installed, so whatever its teardown
        // asks of them still finds them.
        g.reset();
        platform::Services::reset();
        fs::remove_all(cloud);
    }
    // A player past the tutorial, holding `cores`.
    void Player(int cores) {
        g->cs->playerdata.tutorial = game::kTutorialFinished;
        g->cs->playerdata.Setcash(cores);
    }
    // Flushes first, so a write still pending is in the file when it is read. A test of what a
    // hook has written by itself must read MainPath directly instead.
    std::string LocalSave() {
        g->cs->saved().savestore.Flush();
        return Slurp(g->cs->saved().savestore.MainPath());
    }
    // The count runs from the start of the test and is not reset between steps: 1 after the boot,
    // still 1 after the menu's return, 2 after the battle's.
    int VersionChecks() const {
        int n = 0;
        for (const std::string& r : http->requests) n += r.find("/version") != std::string::npos;
        return n;
    }
};

TEST_F(DeviceRoadGame, StartsThroughSignInAndTheCloudAndSavesOnBackgroundInMenuAndBattle) {
    ASSERT_TRUE(g->boot()) << g->error;
    game::CoreSystem& cs = *g->cs;
    EXPECT_EQ(cs.saved().g_test, 0);
    EXPECT_TRUE(cs.CheckLogin());
    EXPECT_EQ(cs.online->loadsStarted, 1);
    EXPECT_EQ(VersionChecks(), 1);

    Player(4321);
    ASSERT_TRUE(g->run("background\nforeground")) << g->error;
    // The quotes belong to the searched text: without them 4321 would also be found inside a
    // longer number such as 14321.
    EXPECT_NE(CloudSave(cloud).find("\"4321\""), std::string::npos) << "the menu's background save reached the cloud";
    EXPECT_NE(LocalSave().find("\"4321\""), std::string::npos) << "and the local file";
    EXPECT_FALSE(cs.online->LocalIsNewer());
    EXPECT_EQ(VersionChecks(), 1) << "back in the menu: no version check";

    g->find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
    cs.g_gamelevel = 0;
    ASSERT_TRUE(cs.battle().GameStart());
    g->frames(30);
    cs.playerdata.Setcash(555);
    // The return to the foreground is left out here, so that the save is checked before the second
    // version check can happen.
    ASSERT_TRUE(g->run("background")) << g->error;
    EXPECT_NE(CloudSave(cloud).find("\"555\""), std::string::npos) << "the battle's background save";
    // By now 4321 and then 555 have been committed, yet only one file may be left.
    EXPECT_EQ(Versions(cloud), 1) << "each commit settles the versions before it";
    ASSERT_TRUE(g->run("foreground\nframes 2")) << g->error;
    EXPECT_EQ(VersionChecks(), 2) << "back in a battle: the version check again";
    EXPECT_EQ(eng::Engine::scene()->name(), "QZ") << "the check found nothing newer: the battle goes on";
}

TEST_F(DeviceRoadGame, QuitThroughTheHookSavesBeforeTheProcessEnds) {
    ASSERT_TRUE(g->boot()) << g->error;
    Player(777);
    ASSERT_TRUE(g->run("app-quit\nframes 1")) << g->error;
    // The script verb only raises the request. The process lives on, and the test calls the
    // shutdown itself.
    EXPECT_TRUE(eng::Engine::quitRequested());
    eng::Engine::shutdown();  // the quit hook runs here
    EXPECT_NE(CloudSave(cloud).find("\"777\""), std::string::npos);
}

// The process may end as soon as the hook returns. Signed in, the local file and the cloud
// hold the save by then; signed out nothing reaches the cloud before a sign-in, but the local
// file holds it, marked for the cloud.
TEST_F(DeviceRoadGame, TheBackgroundAndQuitHooksWriteTheSaveBeforeTheyReturnSignedInOrOut) {
    ASSERT_TRUE(g->boot()) << g->error;
    game::CoreSystem& cs = *g->cs;
    // Copied now because it is read again after the engine's shutdown, when `cs` should no longer
    // be touched.
    const std::string main = cs.saved().savestore.MainPath();
    Player(900);
    // Sent straight to the scene, with no frames and no Flush before the file is read, so only
    // what the hook did itself counts.
    eng::Engine::scene()->sendPause(true);
    EXPECT_NE(Slurp(main).find("\"900\""), std::string::npos);
    EXPECT_TRUE(OnDisk(cloud, "\"900\"")) << "the cloud write is seen through as well";
    EXPECT_FALSE(cs.online->LocalIsNewer());
    eng::Engine::scene()->sendPause(false);

    platform::Services::get().game->signOut();
    Player(901);
    eng::Engine::scene()->sendPause(true);
    EXPECT_NE(Slurp(main).find("\"901\""), std::string::npos) << "written before the hook returned";
    EXPECT_TRUE(cs.online->LocalIsNewer()) << "and marked as not yet in the cloud";
    EXPECT_TRUE(g->active("전체오브젝트 / relogin")) << "the relogin overlay as before";
    // CloudSave drains the main thread queue as well, so this also rules out a cloud write left
    // waiting there.
    EXPECT_EQ(CloudSave(cloud).find("\"901\""), std::string::npos);

    eng::Engine::scene()->sendPause(false);
    // Signed out once more, so the quit starts signed out whatever the return to the foreground
    // did.
    platform::Services::get().game->signOut();
    Player(902);
    eng::Engine::shutdown();  // the quit hook runs here
    EXPECT_NE(Slurp(main).find("\"902\""), std::string::npos);
}

// The local file the cloud road keeps beside the cloud: a failed write shows on the message line.
TEST_F(DeviceRoadGame, ALocalFileThatCannotBeWrittenShowsOnTheMessageLine) {
    ASSERT_TRUE(g->boot()) << g->error;
    game::CoreSystem& cs = *g->cs;
    const std::string line = "전체오브젝트 / 최상위 / 자동안내 / 윈도우 / 글자";
    // Emptied first, so that the message found later can only come from the failed save.
    g->find(line)->get<eng::Text>()->setText("");
    // The temporary file lands on a device that is always full.
    fs::create_directories(fs::path(cs.saved().savestore.TempPath()).parent_path());
    // Opening /dev/full works but writing to it fails for lack of space. The link can be made only
    // if no temporary file is there already.
    ASSERT_EQ(::symlink("/dev/full", cs.saved().savestore.TempPath().c_str()), 0);
    Player(903);
    ASSERT_TRUE(g->run("background\nforeground\nframes 2")) << g->error;
    EXPECT_NE(CloudSave(cloud).find("\"903\""), std::string::npos) << "the cloud has it";
    EXPECT_EQ(g->find(line)->get<eng::Text>()->text, cs.language().LanguageNRenew(game::kSaveFailedMessage));
    // The failed temporary file must not take the place of the main one.
    EXPECT_EQ(Slurp(cs.saved().savestore.MainPath()).find("\"903\""), std::string::npos);
}

TEST_F(DeviceRoadGame, BackWithoutInternetInTheLanguagePassStartsAgainFromTheBootScene) {
    // The boot of ShippedGame, stopped as soon as the main scene's language pass runs.
    platform::Device::install(std::make_unique<platform::FakeDevice>());
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.userDir = cloud + "_user";
    // `g` is never booted in this test; it lends its clock and steps the frames of the engine
    // started here.
    cfg.clock = &g->clock;
    std::string error;
    ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
    game::registerComponents();
    ASSERT_TRUE(eng::Engine::scenes().load(game::kBootScene));
    // Stops at the first frame that has a CoreSystem, which is before the load; 600 frames is only
    // the limit, and the assert below tells when it was reached.
    for (int i = 0; i < 600 && !game::CoreSystem::SharedSystem(); ++i) g->frames(1);
    game::CoreSystem* cs = game::CoreSystem::SharedSystem();
    ASSERT_NE(cs, nullptr);
    ASSERT_EQ(cs->saved().gameloding, 0) << "still before the load";
    static_cast<platform::FakeDevice&>(platform::Device::get()).online = false;
    eng::Engine::scene()->sendPause(true);
    g->frames(3);
    EXPECT_EQ(eng::Engine::scene()->name(), game::kBootScene);
    eng::Engine::shutdown();
    fs::remove_all(cfg.userDir);
}

// --- adverts ----------------------------------------------------------------------------------------

TEST_F(DeviceRoadGame, RewardedAdvertsGrantOnFinishOrWithNoneReadyAndNotWhenSkipped) {
    ASSERT_TRUE(g->boot()) << g->error;
    game::CoreSystem& cs = *g->cs;
    Player(0);
    auto ads = std::make_unique<platform::FakeAdverts>();
    platform::FakeAdverts& fake = *ads;
    platform::Services::get().adverts = std::move(ads);
    const std::string text = "전체오브젝트 / 게임컨트롤러 / 게임결과 / 획득물품 / 코어 / 코어text";
    const std::string button = "전체오브젝트 / 게임컨트롤러 / 게임결과 / BT2배광고";
    // Run before each case, because a grant hides the button and changes the text.
    auto resultPanel = [&] {
        g->find("전체오브젝트 / 게임컨트롤러 / 게임결과")->setActive(true);
        g->find(button)->setActive(true);
        g->find(text)->get<eng::Text>()->setText("40");
    };

    struct Case {
        const char* what;
        bool ready;
        platform::AdResult result;
        int cores;
        const char* shown;
        bool buttonLeft;
    };
    // A grant adds the 40 of addgetcorevel to a balance of 0 and doubles the shown 40 to 80. In
    // the last case the result says Failed but is never asked for, since no advert is shown, and
    // the cores are granted all the same.
    const Case cases[] = {{"finished", true, platform::AdResult::Finished, 40, "80", false},
                          {"skipped", true, platform::AdResult::Skipped, 0, "40", true},
                          {"failed", true, platform::AdResult::Failed, 0, "40", true},
                          {"none ready", false, platform::AdResult::Failed, 40, "80", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cs.playerdata.Setcash(0);
        cs.addgetcorevel = 40;
        fake.ready = c.ready;
        fake.result = c.result;
        resultPanel();
        ASSERT_TRUE(g->run("tap " + button + "\nframes 2")) << g->error;
        EXPECT_EQ(cs.playerdata.Getcash(), c.cores);
        EXPECT_EQ(g->find(text)->get<eng::Text>()->text, c.shown);
        EXPECT_EQ(g->find(button)->activeSelf(), c.buttonLeft);
    }
    EXPECT_EQ(fake.shown.size(), 3u) << "an advert is shown only when one is ready";

    // The advert box: while it waits only a message; then 100 cores, the reward popup and an
    // hour's wait.
    g->find("전체오브젝트 / 게임컨트롤러 / 게임결과")->setActive(false);
    g->find("전체오브젝트 / 최상위 / 튜토리얼 / T1")->setActive(false);
    const std::string box = "전체오브젝트 / 메뉴모음 / 메인메뉴 / SBT광고상자";
    cs.playerdata.Setcash(0);
    cs.playerdata.freeboxtime = 50;
    // With none ready an advert grants its reward at once, as in the last case above, so a balance
    // still at 0 shows that the wait alone holds the box back.
    fake.ready = false;
    ASSERT_TRUE(g->run("tap " + box + "\nframes 2")) << g->error;
    EXPECT_EQ(cs.playerdata.Getcash(), 0);
    cs.playerdata.freeboxtime = 0;
    // The box asks first; its confirmation plays the advert.
    ASSERT_TRUE(g->run("tap " + box + "\nframes 2")) << g->error;
    EXPECT_EQ(cs.playerdata.Getcash(), 0);
    ASSERT_TRUE(g->run("tap 전체오브젝트 / 최상위 / 팝업창 / 종류 / 광고보기 / SBT구매확인\nframes 2")) << g->error;
    EXPECT_EQ(cs.playerdata.Getcash(), 100);
    // An hour is 3600 seconds; the bound leaves ten for the countdown in the frames since.
    EXPECT_GT(cs.playerdata.freeboxtime, 3590);
    EXPECT_TRUE(g->active("전체오브젝트 / 최상위 / 팝업창 / 종류 / 보상확인")) << "the reward popup";
}

TEST_F(DeviceRoadGame, TheUpdatePanelsButtonOpensTheStorePage) {
    ASSERT_TRUE(g->boot()) << g->error;
    auto store = std::make_unique<platform::FakeStorePage>();
    platform::FakeStorePage& fake = *store;
    platform::Services::get().store = std::move(store);
    // Set after the boot, so the button has to read the address when it is tapped.
    platform::Services::get().settings.storePage = "https://example.org/kestrelmoor";
    g->find("전체오브젝트 / 업데이트게임")->setActive(true);
    ASSERT_TRUE(g->run("tap 전체오브젝트 / 업데이트게임 / B업데이트")) << g->error;
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(fake.opened, std::vector<std::string>{"https://example.org/kestrelmoor"});
}

}  // namespace
