// The controller's side of the online road: the start-up steps after the language pass, the
// save hooks of the cloud road, the app hooks (quit, background, focus) and the rewarded
// adverts. The road itself is persistence/online_road.cpp.
#include <string>
#include <utility>

#include "app/controller_hook.h"
#include "core/core_system.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene_manager.h"
#include "engine/ui.h"
#include "platform/device.h"
#include "platform/online_rules.h"
#include "platform/services.h"
#include "app/game_components.h"
#include "ui/dataloading.h"
#include "ui/popups.h"
#include "persistence/online_road.h"
#include "persistence/save_state.h"
#include "ui/language.h"

namespace game {
namespace {

constexpr const char* kRoot = "전체오브젝트 / ";
// Enough rounds for a cloud write's open and commit, however many drains each takes.
constexpr int kExitDrainRounds = 64;

eng::Object* Under(eng::Object* root, const std::string& path) {
    eng::Object* o = root ? root->find(path) : nullptr;
    if (!o) eng::logWarn("no \"%s%s\"", kRoot, path.c_str());
    return o;
}

}  // namespace

bool CoreSystem::DeviceRoad() {
    return platform::Device::get().isAndroid() || platform::Services::get().settings.deviceRoad;
}

void CoreSystem::WireOnline() {
    OnlineHooks& h = online->hooks;
    h.g_test = &saved().g_test;
    h.g_gameload = &g_gameload;
    h.g_signout = &g_signout;
    h.logintry = &logintry;
    h.fsDtime = &saved().fsDtime;
    h.freeboxtime = &playerdata.freeboxtime;
    h.dayboxtime = &playerdata.dayboxtime;
    h.store = &saved().savestore;
    if (saved().savehooks.userDir.empty()) saved().savehooks.userDir = eng::Engine::userDir();
    // The local file is known from the start, so the loader can ask whether it is newer.
    if (!saved().savestore.IsOpen()) saved().savestore.Open(saved().savehooks.userDir);
    h.StartRoutine = ControllerHook(*this, [](CoreSystem& cs, eng::Routine r) { cs.StartRoutine(std::move(r)); });
    h.Gauge = ControllerHook(*this, [](CoreSystem& cs, const std::string& m) {
        if (!cs.startuperror.empty()) return;
        if (dataloading* d = cs.Display()) d->DataLoadUPdate(m);
    });
    h.AfterLang = ControllerHook(*this, [](CoreSystem& cs) { cs.AfterLang(); });
    h.DataLoad = ControllerHook(*this, [](CoreSystem& cs) { cs.StartLoad(); });
    h.DataSave = ControllerHook(*this, [](CoreSystem& cs) { cs.DataSave(); });
    h.ShowUpdatePanel = ControllerHook(*this, [](CoreSystem& cs) {
        if (cs.updatemenu) cs.updatemenu->setActive(true);
    });
    h.ShowRelogin = ControllerHook(*this, [](CoreSystem& cs, bool on) {
        if (eng::Object* o = Under(cs.Allobj, "relogin")) o->setActive(on);
    });
    h.ReloginText = ControllerHook(*this, [](CoreSystem& cs, const std::string& m) {
        if (eng::Object* o = Under(cs.Allobj, "relogin / relogincanvas / text"))
            if (auto* t = o->get<eng::Text>()) t->setText(cs.language().LanguageNRenew(m));
    });
    h.TellPlayer = ControllerHook(*this, [](CoreSystem& cs, const std::string& m) {
        if (cs.saved().savehooks.TellPlayer) cs.saved().savehooks.TellPlayer(m);
    });
    h.QuitApp = [] {
        platform::Device::get().quitApp();
        eng::Engine::requestQuit();
    };
}

void CoreSystem::WireOnlineSave(SaveHooks& h) {
    h.GetTime = ControllerHook(*this, [](CoreSystem& cs) { cs.online->GetTime(); });
    h.timenow = ControllerHook(*this, [](CoreSystem& cs) -> std::optional<SaveTime> { return cs.online->timenow; });
    h.CheckLogin = ControllerHook(*this, [](CoreSystem& cs) { return cs.CheckLogin(); });
    h.Relogin = ControllerHook(*this, [](CoreSystem& cs) {
        if (eng::Object* o = Under(cs.Allobj, "relogin")) o->setActive(true);
        cs.StartRoutine(cs.online->LoginStart());
    });
    h.CloudWrite = ControllerHook(*this, [](CoreSystem& cs, const std::string& text) { cs.online->CloudWrite(text); });
    h.CloudBytes = ControllerHook(*this, [](CoreSystem& cs) { return cs.online->CloudBytes(); });
    h.PreferLocal = ControllerHook(*this, [](CoreSystem& cs) { return cs.online->LocalIsNewer(); });
}

// --- start-up -------------------------------------------------------------------------------

void CoreSystem::AfterLang() {
    ApplySound();
    gpInit();
    g_signout = 0;
    StartLogin();
}

void CoreSystem::gpInit() {
    WireOnline();
    online->gpInit();
}

void CoreSystem::StartLogin() { online->StartLogin(); }

bool CoreSystem::CheckLogin() const { return online->CheckLogin(); }

// --- app hooks ------------------------------------------------------------------------------

void CoreSystem::SaveForExit() {
    // The process may end as soon as this returns: no waits, and the local file and the cloud
    // write's open and commit are seen through here.
    SaveState& sv = saved();
    const bool signedIn = sv.g_test == 0 && CheckLogin();
    if (sv.g_test == 0 && !signedIn) DataSave();  // the relogin overlay; the cloud waits for a sign-in
    if (playerdata.tutorial < kTutorialFinished || !sv.loadfinished) return;
    if (sv.g_test == 0 && g_gameload != 1) return;
    ++savecount;
    online->GetTime();
    sv.fsDtime = online->timenow;
    if (sv.g_test == 0 && !signedIn) {
        // Signed out the save still reaches the local file, marked for the cloud.
        auto cloud = std::exchange(sv.savehooks.CloudWrite, ControllerHook(*this, [](CoreSystem& cs, const std::string& t) {
                                       cs.online->KeepLocal(t);
                                   }));
        sv.SaveNow();
        sv.savehooks.CloudWrite = std::move(cloud);
    } else {
        sv.SaveNow();
    }
    sv.savestore.Flush();
    if (sv.g_test == 0) online->TellIfLocalFailed();
    eng::MainThreadQueue::drainUntilEmpty(kExitDrainRounds);
}

void CoreSystem::OnQuit() { SaveForExit(); }

void CoreSystem::OnPauseChange(bool pause) {
    const platform::PauseSteps s = platform::OnPauseSteps(pause, g_gameload, g_gamestart, saved().gameloding != 0);
    if (s.save) SaveForExit();
    if (s.versionCheck) eng::Behaviour::StartRoutine(online->checkAppVersion());
    if (s.offlineCheck && !platform::Device::get().internetReachable()) {
        const std::string first = eng::Prefs::getString("FirstScene", kBootScene);
        eng::logWarn("no internet: the game starts again from \"%s\"", first.c_str());
        eng::Engine::scenes().loadAsync(first);
    }
}

void CoreSystem::OnFocusChange(bool focus) {}

}  // namespace game
