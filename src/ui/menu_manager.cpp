#include "ui/menu_manager.h"

#include <cmath>

#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/time.h"
#include "ui/sound.h"

namespace game {

void MenuManager::OnBegin() { StartTime = eng::Time::realtimeSinceStartup(); }

void MenuManager::Tick() {
    if (ontimecheck != 0) return;
    ontimecheck = 1;
    const double now = eng::Time::realtimeSinceStartup();
    Second = static_cast<float>(now - StartTime);
    StartTime = now;
    mapscrolltime += Second;
    CoreSystem* cs = CoreSystem::SharedSystem();
    // May go below 0: a long step (the app was paused) closes the window at once.
    if (cs && cs->onbutton > 0) cs->onbutton -= Second;
    CheckMenu();
    if (stay) touchtime += Second;
    else touchtime = 0;
    ontimecheck = 0;
}

void MenuManager::CheckMenu() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    // The battle-field gestures (skill aiming, camera drag, tank drag) come before the table
    // and, when one of them is in progress, take the frame instead of it.
    if (cs->onbutton > 0 && cs->clickobjname) {
        NameTable();
        // A tap is dispatched in one pass only.
        cs->clickobjname = "";
    }
}

void MenuManager::PlayClick() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->sound) return;
    eng::AudioSource* src = cs->g_gamestart != 0 ? cs->sound->eft.ingmaebutton : cs->sound->eft.mainbutton;
    if (!src) return;
    src->setTime(0);
    src->Play();
}

bool MenuManager::GetbtupCallback(const std::string& get) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->clickobjname || *cs->clickobjname != get) return false;
    cs->onbutton = 0;
    PlayClick();
    return true;
}

bool MenuManager::GetbtdnCallback(const std::string& get) {
    if (!eng::VirtualInput::buttonPressedThisFrame(get)) return false;
    if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->onbutton = 0;
    PlayClick();
    return true;
}

bool MenuManager::GetbtCallback(const std::string& get) {
    (void)eng::VirtualInput::buttonHeld(get);  // asked as the registry expects; the bridge's name decides
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->btdownobjname || *cs->btdownobjname != get) return false;
    cs->onbutton = 0;
    return true;
}

bool InsideBattleField(eng::Vec3 p, eng::Vec3 mapAnchor, eng::Vec2 mapSize, eng::Vec3 viewAnchor) {
    return std::fabs(p.x - mapAnchor.x) <= mapSize.x * 0.5f - 30 &&
           std::fabs(p.y - mapAnchor.y) <= mapSize.y * 0.5f - 30 &&
           std::fabs(p.x - viewAnchor.x) <= 800 &&
           std::fabs(p.y - viewAnchor.y) <= 450;
}

bool MenuManager::CheckMPoint() const {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->ingame || !cs->Allobj) return false;
    const eng::Object* mapAnchor = cs->ingame->findChild("기준점");
    const eng::Object* viewAnchor = cs->Allobj->find("게임플레이 / 기준점");
    if (!mapAnchor || !viewAnchor) return false;
    return InsideBattleField(cs->GetMousePosion(), mapAnchor->position(), cs->dragvec, viewAnchor->position());
}

}  // namespace game
