#include "core/core_system.h"

#include <cmath>

#include "app/controller_hook.h"
#include "battle/battle_director.h"
#include "battle/path_finding.h"
#include "core/angles.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "persistence/online_road.h"
#include "persistence/save_state.h"
#include "platform/device.h"
#include "progression/achievement.h"
#include "progression/item_screens.h"
#include "progression/skill_tree.h"
#include "progression/stage_screen.h"
#include "progression/stage_screen.h"
#include "progression/tutorial.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "ui/info_panels.h"
#include "ui/language.h"
#include "ui/popups.h"
#include "ui/settings.h"
#include "ui/sound.h"

namespace game {


namespace {

constexpr const char* kRootPath = "전체오브젝트 / ";

// A path below `from`, or nullptr with the full path in the log.
eng::Object* FindLogged(eng::Object* from, const std::string& path, const std::string& fromLabel) {
    eng::Object* o = from ? from->find(path) : nullptr;
    if (!o) eng::logError("CoreSystem: \"%s%s\" is missing", fromLabel.c_str(), path.c_str());
    return o;
}

// The component T of the object at a path below `from`; a missing object or component is
// logged and answers nullptr.
template <class T>
T* FindComponent(eng::Object* from, const std::string& path, const std::string& fromLabel) {
    eng::Object* o = FindLogged(from, path, fromLabel);
    if (!o) return nullptr;
    T* t = o->get<T>();
    if (!t) eng::logError("CoreSystem: \"%s%s\" has no %s", fromLabel.c_str(), path.c_str(), T::kType);
    return t;
}

// Renames the object at a path below a fresh tank copy, with its button bridge.
void RenameButton(eng::Object& tank, const std::string& path, const std::string& name) {
    eng::Object* button = tank.find(path);
    if (!button) {
        eng::logError("CoreSystem: \"%s / %s\" is missing; slot button %s not made", tank.name().c_str(),
                      path.c_str(), name.c_str());
        return;
    }
    button->setName(name);
    // A copy keeps the template's button name until it is next shown; it must answer to its own.
    for (const auto& b : button->behaviours())
        if (auto* bridge = dynamic_cast<ButtonHandler*>(b.get())) bridge->rename();
}

}  // namespace

const GameEvents& AppGameEvents();  // app/game_events.cpp

CoreSystem::CoreSystem() : events_(&AppGameEvents()) {}
CoreSystem::CoreSystem(const CoreSystem&) = default;

void CoreSystem::BindParts() { settings().ctx = {Allobj, sound.get()}; }

CoreSystem::~CoreSystem() {
    // An object torn down outside a scene never hears OnRemoved; do not leave the instance dangling.
    if (instance == this) instance = nullptr;
}

void CoreSystem::load(const eng::Fields& f, eng::SceneLoadContext& ctx) {
    saved().g_test = f.integer("g_test", saved().g_test);
    popups().LoadPopupFields(host(), f, ctx);      // payconfobj: the popup root
    info().LoadInfoPanelFields(host(), f, ctx);  // background: up to six pictures
}

void CoreSystem::OnCreate() {
    instance = this;
    eng::Engine::setVSyncCount(1);
    eng::Engine::setTargetFrameRate(60);
    for (size_t i = 1; i <= 5; ++i) info().debugslog[i] = "";
}

void CoreSystem::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void CoreSystem::OnBegin() {
    onbutton = 0;
    bcheckversion = true;
    FindSceneObjects();
    ShowSceneObjects();
    if (Allobj) {
        gameplay = FindLogged(Allobj, "게임플레이", kRootPath);
        mentobj = FindLogged(Allobj, "최상위 / 자동안내", kRootPath);
        LoadGame = FindLogged(Allobj, "로드게임 / 로딩게이지", kRootPath);
        updatemenu = FindLogged(Allobj, "업데이트게임", kRootPath);
    }
    if (ingame) playingplayer = FindLogged(ingame, "플레이어", "게임화면 / 드래그 / 인게임드래그 / ");
    MakeBattleTanks();

    nextattack.fill(0);
    nextatheal.fill(0);
    g_signout = 1;
    eng::Engine::setNeverSleep(true);
    BindParts();
    settings().ReadSettings();
    // Whatever the scene gave it: the cloud only on the device road.
    saved().g_test = DeviceRoad() ? 0 : 1;
    g_gameload = 0;
    loadcount = 0;
    startuperror.clear();

    if (eng::Scene* scene = object().scene()) {
        language().Setfont(*scene);
        language().SetTextNum(*scene);
    }
    language().ReadLanguageSetting();
    if (LoadGame && !Display()) eng::logError("CoreSystem: \"%s\" has no dataloading", LoadGame->path().c_str());
    if (dataloading* d = Display()) d->LangUPdate(0, 0, "언어팩로드 중입니다.");

    std::string error;
    if (!language().GetLangXml(&error)) {
        StopStartup(error);
        return;
    }
    LanguagePassHooks hooks;
    hooks.gauge = ControllerHook(*this, [](CoreSystem& cs, int textval, int allval, const std::string& message) {
        if (dataloading* d = cs.Display()) d->LangUPdate(textval, allval, message);
    });
    hooks.onDone = ControllerHook(*this, [](CoreSystem& cs) {
        if (!cs.initdata()) return;
        cs.logintry = 0;
        cs.AfterLang();
    });
    language().StartLanguageRenew(*this, std::move(hooks));
    daytext = language().LanguageNRenew("획득");
    adstext = language().LanguageNRenew("광고보기");
}

void CoreSystem::FindSceneObjects() {
    eng::Scene* scene = object().scene();
    Allobj = scene ? scene->findRoot(kRootName) : nullptr;
    camera_s = scene ? scene->find("mcameras / Main Camera") : nullptr;
    ingame = scene ? scene->find("게임화면 / 드래그 / 인게임드래그") : nullptr;
    if (!Allobj) eng::logError("CoreSystem: the scene has no root \"%s\"", kRootName);
    if (!camera_s) eng::logError("CoreSystem: \"mcameras / Main Camera\" is missing");
    if (!ingame) eng::logError("CoreSystem: \"게임화면 / 드래그 / 인게임드래그\" is missing");
}

void CoreSystem::ShowSceneObjects() {
    if (!Allobj) return;
    Allobj->setActive(true);
    // In this order: each panel's OnShow may rely on the ones before it being up.
    for (const char* name : {"로드게임", "게임컨트롤러", "메뉴모음", "최상위"})
        if (eng::Object* o = FindLogged(Allobj, name, kRootPath)) o->setActive(true);
}

void CoreSystem::MakeBattleTanks() {
    playingtank.fill(nullptr);
    if (!playingplayer) return;
    eng::Object* first = playingplayer->findChild(kTankTemplate);
    if (!first) {
        eng::logError("CoreSystem: \"%s / %s\" is missing; no battle tanks are made", playingplayer->path().c_str(),
                      kTankTemplate);
        return;
    }
    for (int i = 2; i <= kBattleTanks; ++i) {
        // Named and renamed before it joins the scene, so its buttons are shown under their own names.
        std::unique_ptr<eng::Object> copy = first->cloneTree();
        copy->setName(kTankName + std::to_string(i));
        copy->setLocalScale({1, 1, 1});
        copy->setLocalPosition({0, 0, 0});
        RenameButton(*copy, "상태바 / 탱크수리 / 탱크수리1", "탱크수리" + std::to_string(i));
        RenameButton(*copy, "상태바 / 레벨업확인 / 레벨업확인1", "레벨업확인" + std::to_string(i));
        playingplayer->addChild(std::move(copy));
    }
    for (int k = 0; k < kBattleTanks; ++k)
        playingtank[static_cast<size_t>(k)] = playingplayer->findChild(kTankName + std::to_string(k + 1));
}

dataloading* CoreSystem::Display() const { return LoadGame ? LoadGame->get<dataloading>() : nullptr; }

void CoreSystem::StopStartup(const std::string& message) {
    startuperror = message;
    eng::logError("start-up stopped: %s", message.c_str());
    if (dataloading* d = Display(); d && d->lodingment) d->lodingment->setText(message);
}

// --- the data build -----------------------------------------------------------------------

void CoreSystem::FindHudObjects() {
    const std::string lower = "게임컨트롤러 / 조작버튼 / 아래메뉴 / ";
    for (int k = 1; k <= kBattleTanks; ++k) {
        const std::string slot = lower + "업그레이드 / 업그레이드탱크" + std::to_string(k) + " / ";
        respmoney[static_cast<size_t>(k)] = FindComponent<eng::Text>(Allobj, slot + "탱크정보가림 / 탱크소환 / 가격", kRootPath);
    }
    if (gameplay) {
        const std::string label = kRootPath + std::string("게임플레이 / ");
        playerhit = FindComponent<eng::Animator>(gameplay, "플레이정보창 / 탱크피격", label);
        basehit = FindComponent<eng::Animator>(gameplay, "플레이정보창 / 기지피격", label);
        const std::string bar = "플레이정보창 / 정보바 / ";
        lifetext = FindComponent<eng::Text>(gameplay, bar + "생명 / 생명text", label);
        bolttext = FindComponent<eng::Text>(gameplay, bar + "부품 / 부품text", label);
        wavetext = FindComponent<eng::Text>(gameplay, bar + "웨이브 / 웨이브text", label);
    }
    playerskillcool[0] = FindComponent<eng::Image>(Allobj, lower + "스킬 / 스킬사용1 / 쿨타임", kRootPath);
    playerskillcool[1] = FindComponent<eng::Image>(Allobj, lower + "스킬 / 스킬사용2 / 쿨타임", kRootPath);
    const std::string main = "메뉴모음 / 메인메뉴 / ";
    const std::string shop = "메뉴모음 / 상점 / 추천상점 / 상점슬롯 / 상점슬라이드 / ";
    adsboxtext[0] = FindComponent<eng::Text>(Allobj, main + "SBT광고상자 / 메인버튼text", kRootPath);
    adsboxtext[1] = FindComponent<eng::Text>(Allobj, shop + "SBT광고상자 / 가격text", kRootPath);
    dayboxtext[0] = FindComponent<eng::Text>(Allobj, main + "SBT일일랜덤 / 메인버튼text", kRootPath);
    dayboxtext[1] = FindComponent<eng::Text>(Allobj, shop + "SBT일일랜덤 / 가격text", kRootPath);
    for (int k = 1; k <= kBattleTanks; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        lifetank[i] = FindComponent<eng::Image>(
            Allobj, lower + "업그레이드 / 업그레이드탱크" + std::to_string(k) + " / 게이지", kRootPath);
        const std::string tank = std::string("플레이어 / ") + kTankName + std::to_string(k);
        lifestank[i] = FindComponent<eng::Image>(ingame, tank + " / 상태바 / 게이지", "게임화면 / 드래그 / 인게임드래그 / ");
    }
}

bool CoreSystem::initdata() {
    FindHudObjects();
    // The ten save groups (asavedata) start empty with the saved game's state; its load fills them.
    g_playerhp = 10;
    g_playerfullhp = 10;
    *acvdata = Achievement{};
    acvdata->src.player = &playerdata;
    acvdata->src.inventory = &inventory;
    acvdata->src.translate = [](const std::string& key) {
        CoreSystem* cs = SharedSystem();
        return cs ? cs->language().LanguageARenew(key) : key;
    };
    acvdata->src.infoWindowRe = [] {
        if (CoreSystem* cs = SharedSystem()) cs->InfoWindowRe();
    };
    if (std::string missing; !acvdata->Init(Allobj, &missing)) eng::logError("CoreSystem: %s", missing.c_str());
    tankimg = TankImage{};
    tankimg.InitTankIMG();
    sound = std::make_shared<Sound>();
    if (eng::Scene* scene = host() ? object().scene() : nullptr) sound->InitSound(settings().mixer, *scene);
    BindParts();
    InitMapData();
    monsterdata = MonsterData{};
    monsterdata.initmonster();

    playerdata = PlayerData{};
    // Through the instance, not a captured pointer: a copy of the controller must not call
    // back into the one it was copied from.
    playerdata.infowindowre = [] {
        if (CoreSystem* cs = SharedSystem()) cs->InfoWindowRe();
    };
    playerdata.initdata(Allobj, playingplayer);
    for (int k = 0; k < kBattleTanks; ++k) battle().SelectPlonDataLoad(k, 0);

    std::string error;
    if (!GetItemXml(&error)) {
        StopStartup(error);
        return false;
    }
    EqSlotSet(playerdata, Allobj);
    if (!ItemInit(&error)) {
        StopStartup(error);
        return false;
    }
    // Missing cells are a scene fault, not a data fault: the entries exist and the game goes on.
    if (!InitInventory(Allobj, &error)) eng::logError("CoreSystem: %s", error.c_str());
    items().BindCells(inventory);
    InvenRenew();
    return true;
}

void CoreSystem::ApplySound() {
    if (!sound) return;
    sound->bgm.bgmonoff(settings().g_bgm);
    sound->eft.eftonoff(settings().g_sfx);
}

void CoreSystem::StartLoad() {
    SaveHooks& h = saved().savehooks;
    h.records.playerdata = &playerdata;
    h.records.mapdata = &mapdata;
    h.records.inventory = &inventory;
    h.records.acv = acvdata->acv;
    h.records.acvclear = acvdata->acvclear;
    h.records.g_invenadd = &g_invenadd;
    h.records.itemdata = &itemdata;
    h.g_gameload = &g_gameload;
    if (h.userDir.empty()) h.userDir = eng::Engine::userDir();
    h.StartRoutine = ControllerHook(*this, [](CoreSystem& cs, eng::Routine r) { cs.StartRoutine(std::move(r)); });
    h.settings = ControllerHook(*this, [](CoreSystem& cs) {
        return SaveSettings{cs.language().g_languageseting, cs.settings().g_bgm, cs.settings().g_sfx, cs.settings().g_grapqul};
    });
    h.DataLoadUPdate = ControllerHook(*this, [](CoreSystem& cs, const std::string& m) {
        // Once start-up has stopped, the display keeps saying why.
        if (!cs.startuperror.empty()) return;
        if (dataloading* d = cs.Display()) d->DataLoadUPdate(m);
    });
    h.TellPlayer = ControllerHook(*this, [](CoreSystem& cs, const std::string& m) {
        Popups::PrintMent(cs.language().LanguageNRenew(m), cs.mentobj, cs);
    });
    h.GetcRoundXml = ControllerHook(*this, [](CoreSystem& cs, int lr) {
        std::string error;
        if (!cs.GetcRoundXml(lr, &error)) cs.StopStartup(error);
    });
    h.AfterLoad = ControllerHook(*this, [](CoreSystem& cs) {
        // The loader reads on past a failed wave script; the title must not open on it.
        if (!cs.startuperror.empty()) {
            cs.g_gameload = 0;
            return;
        }
        cs.AfterLoad();
    });
    h.InfoWindowRe = ControllerHook(*this, [](CoreSystem& cs) { cs.InfoWindowRe(); });
    h.ShowFirstHint = ControllerHook(*this, [](CoreSystem& cs) { cs.ShowFirstHint(); });
    WireOnlineSave(h);
    // The load runs at once up to its first wait, so a refusal is known on return.
    eng::Behaviour::StartRoutine(saved().DataLoad());
    if (saved().lastload.refused) StopStartup("the saved game was not loaded (the log says why)");
}

void CoreSystem::AfterLoad() {
    skillcheck = true;
    battle().InitObject();
    g_autoang = 0;
    // The slots' item stats are not saved, and the capacity is known only now.
    RebuildFittedSlots(playerdata, inventory, *this);
    InvenRenew();
    for (int k = 0; k < kBattleTanks; ++k) EqImgReflash(playerdata.batchtank[static_cast<size_t>(k)]);
    battle().PlayerReset();
    InfoWindowRe();
    // The web time, then the offline box timers from it.
    online->GetTimeLogin();
    if (dataloading* d = Display()) d->DataLoadUPdate("화면을 터치해주세요.");
    ApplySound();
    settings().SetGrapQual(settings().g_grapqul);
    // Only a finished tutorial survives a restart; any step short of it starts over.
    if (playerdata.tutorial <= 9998) playerdata.tutorial = 0;
    if (playerdata.tutorial == 0) ShowFirstHint();
    saved().Checkver();
    stages().MapClearCheck();
    // A saved game may commit more stars than the stages gave: the free count never goes below 0.
    if (ClampSkills(playerdata.skilllevel, CheckAllStar()))
        eng::logWarn("CoreSystem: the saved skill levels committed more stars than won; lowered");
}

void CoreSystem::ShowFirstHint() {
    eng::Object* hint = FindLogged(Allobj, "최상위 / 튜토리얼 / T1", kRootPath);
    if (!hint) return;
    hint->setActive(true);
    if (eng::Object* next = FindLogged(hint, "BT1-1", kRootPath + std::string("최상위 / 튜토리얼 / T1 / ")))
        next->setActive(true);
    if (eng::Object* done = FindLogged(hint, "BT1", kRootPath + std::string("최상위 / 튜토리얼 / T1 / ")))
        done->setActive(false);
}



}  // namespace game
