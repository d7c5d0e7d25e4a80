#include "core/core_system.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "platform/device.h"
#include "ui/dataloading.h"
#include "ui/sound.h"

namespace game {

CoreSystem* CoreSystem::instance = nullptr;

CoreSystem::~CoreSystem() {
    // An object torn down outside a scene never hears OnRemoved; do not leave the instance dangling.
    if (instance == this) instance = nullptr;
}

void CoreSystem::load(const eng::Fields& f, eng::SceneLoadContext&) {
    g_test = f.integer("g_test", g_test);
}

void CoreSystem::OnCreate() {
    instance = this;
    eng::Engine::setVSyncCount(1);
    eng::Engine::setTargetFrameRate(60);
    for (size_t i = 1; i <= 5; ++i) debugslog[i] = "";
}

void CoreSystem::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void CoreSystem::OnBegin() {
    onbutton = 0;
    FindSceneObjects();
    ShowSceneObjects();

    // Whatever the scene gave it: only the Android build talks to the cloud.
    g_test = platform::Device::get().isAndroid() ? 0 : 1;
    g_gameload = 0;

    if (LoadGame) {
        if (auto* display = LoadGame->get<dataloading>())
            display->LangUPdate(0, 0, "언어팩로드 중입니다.");
        else
            eng::logError("CoreSystem: \"%s\" has no dataloading", LoadGame->path().c_str());
    }

    // The rest of start-up goes on from here: settings, fonts and text keys, then the
    // language pass, whose end builds the tables and starts sign-in and the load.
}

void CoreSystem::FindSceneObjects() {
    eng::Scene* scene = object().scene();
    Allobj = scene ? scene->findRoot("전체오브젝트") : nullptr;
    ingame = scene ? scene->find("게임화면 / 드래그 / 인게임드래그") : nullptr;
    LoadGame = Allobj ? Allobj->find("로드게임 / 로딩게이지") : nullptr;
    if (!Allobj) eng::logError("CoreSystem: the scene has no root \"전체오브젝트\"");
    else if (!LoadGame) eng::logError("CoreSystem: \"전체오브젝트 / 로드게임 / 로딩게이지\" is missing");
    if (!ingame) eng::logError("CoreSystem: \"게임화면 / 드래그 / 인게임드래그\" is missing");
}

void CoreSystem::ShowSceneObjects() {
    if (!Allobj) return;
    Allobj->setActive(true);
    // In this order: each panel's OnShow may rely on the ones before it being up.
    for (const char* name : {"로드게임", "게임컨트롤러", "메뉴모음", "최상위"})
        if (eng::Object* o = Allobj->findChild(name)) o->setActive(true);
}

eng::Vec3 CoreSystem::GetMousePosion() const {
    const eng::Vec2 screen = eng::Input::pointerPosition();
    // Without a camera the world is taken to be the screen itself.
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::Vec3 w = cam->screenToWorld(screen);
        w.z = 0;
        return w;
    }
    return {screen.x, screen.y, 0};
}

eng::Vec3 CoreSystem::GetDragMousePosion() const {
    const eng::Vec2 screen = eng::Input::pointerPosition();
    return {screen.x, screen.y, 0};
}

std::string CoreSystem::LanguageNRenew(const std::string& text) const { return text; }

void CoreSystem::DataSave() { ++savecount; }

}  // namespace game
