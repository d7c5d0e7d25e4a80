#include "ui/loading_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "platform/device.h"
#include "ui/dataloading.h"
#include "ui/language.h"

namespace game {

void LoadingGame::load(const eng::Fields& f, eng::SceneLoadContext& ctx) {
    ctx.ref(host(), f.str("lodinggage"), lodinggage);
    ctx.ref(host(), f.str("lodingvelu"), lodingvelu);
}

void LoadingGame::OnBegin() {
    // The device decides, not the player's language setting: the packs are not read yet.
    ShowSplash(LanguageState::FindLanguage(platform::Device::get().systemLanguage()) == "ko");
    eng::Prefs::setString("NextScene", "QZ");
    eng::Prefs::setString("FirstScene", "Load");
    StartRoutine(SceneLoad());
}

void LoadingGame::ShowSplash(bool korean) {
    eng::Object* parent = object().parent();
    eng::Object* ko = parent ? parent->findChild("메인한국") : nullptr;
    eng::Object* en = parent ? parent->findChild("메인영어") : nullptr;
    if (!ko || !en) eng::logError("LoadingGame on \"%s\": the splash \"메인한국\" or \"메인영어\" is not beside it", object().path().c_str());
    // Each picture is switched on its own, so if one is missing the other still follows the
    // language.
    if (ko) ko->setActive(korean);
    if (en) en->setActive(!korean);

    auto setText = [this](eng::Object* o, const char* what, const char* text) {
        eng::Text* t = o ? o->get<eng::Text>() : nullptr;
        if (t) t->setText(text);
        else eng::logError("LoadingGame on \"%s\": no text \"%s\" below it", object().path().c_str(), what);
    };
    setText(object().findDescendant("로딩멘트"), "로딩멘트", korean ? "세계 구축중 입니다...." : "Building a world....");
    eng::Object* patch = object().findDescendant("패치후");
    setText(patch ? patch->findChild("패치후text") : nullptr, "패치후 / 패치후text",
            korean ? "패치후 로딩에\n시간이 걸릴 수 있습니다." : "Loading after the update\nmay take a lot of time.");
}

eng::Routine LoadingGame::SceneLoad() {
    const std::string next = eng::Prefs::getString("NextScene");
    if (!eng::Engine::running()) {
        eng::logError("LoadingGame: the engine is not running; \"%s\" is not loaded", next.c_str());
        co_return;
    }
    ao = eng::Engine::scenes().loadAsync(next);
    ao->allowSceneActivation = false;
    // The scene manager names the file itself if the load fails; this scene then stays.
    co_await eng::WaitUntil{[this] { return !ao || ao->isDone(); }};
}

void LoadingGame::Tick() {
    if (lodingvelu) lodingvelu->setText(StepCounter(1, 3));
    if (!ao) return;
    // The gauge runs 0.1 ahead of the load: progress 0.45 fills 0.55, and from 0.9 on the clamp
    // keeps it at 1.
    if (lodinggage) lodinggage->fillAmount = eng::clampf(ao->progress() + 0.1f, 0, 1);
    // Releases the hold that SceneLoad set, on the first step that finds the load unfinished.
    if (!ao->isDone()) ao->allowSceneActivation = true;
}

void loadstart::load(const eng::Fields& f, eng::SceneLoadContext& ctx) { ctx.refObject(host(), f.str("WLLObj"), WLLObj); }

void loadstart::OnBegin() {
    if (WLLObj) WLLObj->setActive(true);
}

}  // namespace game
