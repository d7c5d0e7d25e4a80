#include "app/menu_manager.h"

#include "battle/battle_field.h"

#include <array>
#include <cmath>
#include <string>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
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

namespace {

constexpr float kPickUpHold = 0.16f;  // seconds on a tank body before it is picked up

const std::string& TankName(int slot) {
    static const std::array<std::string, 6> names = [] {
        std::array<std::string, 6> n{};
        for (int k = 1; k <= 5; ++k) n[static_cast<size_t>(k)] = CoreSystem::kTankName + std::to_string(k);
        return n;
    }();
    return names[static_cast<size_t>(slot >= 1 && slot <= 5 ? slot : 0)];
}

bool ValidSlot(int slot) { return slot >= 1 && slot <= CoreSystem::kBattleTanks; }

eng::Object* BattleTank(const CoreSystem& cs, int slot) {
    return ValidSlot(slot) && cs.playingplayer ? cs.playingplayer->findChild(TankName(slot)) : nullptr;
}

eng::Object* MarkerGroup(const CoreSystem& cs) {
    return cs.playingplayer ? cs.playingplayer->findChild("플레이어이동지점") : nullptr;
}

void SetActiveIf(eng::Object* o, bool on) {
    if (o) o->setActive(on);
}

// A widget takes the size as its rectangle, a world picture as its sprite size.
void SetSize(eng::Object& o, eng::Vec2 size) {
    if (auto* rt = o.get<eng::RectTransform>()) rt->sizeDelta = size;
    else if (auto* sr = o.get<eng::SpriteRenderer>()) sr->size = size;
}

float Distance2(eng::Vec2 a, eng::Vec2 b) { return (a - b).length(); }

}  // namespace


void MenuManager::CheckMenu() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const bool down = eng::Input::pointerDownThisFrame();
    const eng::Object* selected = cs->selectobject.get();

    // 1. A support skill aimed at the field: any press but one on the skill buttons casts it.
    if (down && selected && selected->name() != "스킬사용1" && selected->name() != "스킬사용2" &&
        cs->selectplayerskill != pskill::none) {
        // Outside the field the last position inside it is used.
        if (CheckMPoint()) inmousepos = cs->GetMousePosition().xy();
        cs->battle().UsePlayerSkill(inmousepos);
        if (cs->Allobj) SetActiveIf(cs->Allobj->find("게임컨트롤러 / skillwindow"), false);
        return;
    }
    // 2. The floor held: the camera follows the finger.
    if (eng::Input::pointerHeld() && selected && selected->name() == "바닥") {
        CameraDrag(*cs);
        return;
    }
    // 3. The pointer let go this frame.
    if (eng::Input::pointerUpThisFrame()) {
        EndPointer(*cs);
        return;
    }
    // 4. No tank drag: the hold step, then the table.
    if (!cs->movingtank) {
        HoldAndTable(*cs);
        return;
    }
    // 5. A tank drag with the finger down: the drag display.
    if (eng::Input::pointerHeld()) {
        DragDisplay(*cs);
        return;
    }
    // 6. A drag that lost its pointer some other way.
    ClearMarkers(*cs);
}

void MenuManager::CameraDrag(CoreSystem& cs) {
    if (CheckMPoint()) inmousepos = cs.GetDragMousePosition().xy();
    // No drag frame for a while: a new drag starts where the finger is, without a jump.
    if (mapscrolltime > 0.1f) lastmappos = eng::Vec3(inmousepos);
    nowmappos = eng::Vec3(inmousepos);
    movemappos = lastmappos - nowmappos;
    if (cs.camera_s) cs.camera_s->setLocalPosition(ClampCamera(cs.camera_s->localPosition() + movemappos, cs.mapsize));
    mapscrolltime = 0;
    lastmappos = nowmappos;
}

float MenuManager::DragDistance(const CoreSystem& cs, int slot) const {
    const eng::Object* tank = BattleTank(cs, slot);
    if (!tank) return -1;
    const eng::Vec3 finger = cs.playingplayer->inverseTransformPoint(eng::Vec3(inmousepos));
    return Distance2(tank->localPosition().xy(), finger.xy());
}

void MenuManager::EndPointer(CoreSystem& cs) {
    if (CheckMPoint()) inmousepos = cs.GetMousePosition().xy();
    if (cs.movingtank && ValidSlot(cs.movetank)) {
        const int slot = cs.movetank;
        eng::VirtualInput::setButtonUp(TankName(slot));
        const float d1 = DragDistance(cs, slot);
        // A tank holding no buff area counts as 90 away from one.
        float d2 = 90;
        if (const eng::Object* area = cs.playerdata.tankbufobj[static_cast<size_t>(slot - 1)])
            d2 = Distance2(area->position().xy(), inmousepos);
        if (d1 >= Cons::movedist && d2 > Cons::bufdist && cs.canmove) cs.battle().SetMovePoint(slot, inmousepos);
    }
    ClearMarkers(cs);
}

void MenuManager::HoldAndTable(CoreSystem& cs) {
    const bool down = eng::Input::pointerDownThisFrame();
    for (int k = 1; k <= CoreSystem::kBattleTanks; ++k) {
        if (GetbtCallback(TankName(k))) {
            clickt = true;
            stayt = k;
            break;
        }
        if (down) clickt = false;
    }
    stay = false;
    if (eng::Input::pointerHeld()) {
        stay = true;
        // This frame's step counts: a finger let go in the next frame was held that long, so a
        // hold of kPickUpHold picks the tank up whatever the frame timing.
        if (touchtime + Second >= kPickUpHold && clickt) {
            cs.stopmove = false;
            cs.battle().OrderMove(stayt);
        }
    }
    if (cs.onbutton > 0 && cs.clickobjname) {
        NameTable();
        // A tap is dispatched in one pass only.
        cs.clickobjname = "";
    }
}

void MenuManager::DragDisplay(CoreSystem& cs) {
    if (CheckMPoint()) inmousepos = cs.GetMousePosition().xy();
    const int slot = cs.movetank;
    const float d = DragDistance(cs, slot);
    eng::Object* markers = MarkerGroup(cs);
    eng::Object* line = markers ? markers->findChild("이동라인") : nullptr;
    if (d < Cons::movedist) {
        SetActiveIf(line, false);
        return;
    }
    SetActiveIf(line, true);
    const PlayerData& p = cs.playerdata;
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s) {
        const int kind = p.batchtank[static_cast<size_t>(s - 1)];
        if (kind <= 0 || static_cast<size_t>(kind) >= p.tank.size()) continue;
        if (cs.ingamelevel[static_cast<size_t>(s)] >= 1 && p.tank[static_cast<size_t>(kind)].plonhp > 0)
            SetActiveIf(markers ? markers->findChild("이동지점" + std::to_string(s)) : nullptr, true);
    }
    eng::Object* tank = BattleTank(cs, slot);  // there: DragDistance found it
    const int kind = p.batchtank[static_cast<size_t>(slot - 1)];
    if (eng::Object* radar = tank->find("상태바 / 레이더")) {
        radar->setActive(true);
        const float range = kind >= 0 && static_cast<size_t>(kind) < p.tank.size() ? p.tank[static_cast<size_t>(kind)].range : 0;
        SetSize(*radar, {2 * range, 2 * range});
    }
    if (!line) return;
    SetSize(*line, {10, d});
    // The line's picture is centred on it: halfway along, it runs from the tank to the finger.
    const eng::Vec3 from = tank->position();
    line->setPosition({(from.x + inmousepos.x) / 2, (from.y + inmousepos.y) / 2, from.z});
    cs.LookPosition(line, eng::Vec3(inmousepos), -1, false, Second);
    // The marker at the line's end sits under the finger: its contacts tell whether the tank
    // may be sent there.
    if (eng::Object* focus = line->findChild("포커스")) {
        focus->setPosition(eng::Vec3(inmousepos));
        focus->setRotation(0);
    }
}

void MenuManager::ClearMarkers(CoreSystem& cs) {
    if (eng::Object* markers = MarkerGroup(cs)) {
        SetActiveIf(markers->findChild("이동라인"), false);
        for (int s = 1; s <= CoreSystem::kBattleTanks; ++s)
            SetActiveIf(markers->findChild("이동지점" + std::to_string(s)), false);
    }
    for (int s = 1; s <= CoreSystem::kBattleTanks; ++s)
        if (eng::Object* tank = BattleTank(cs, s)) SetActiveIf(tank->find("상태바 / 레이더"), false);
    cs.movingtank = false;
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


bool MenuManager::CheckMPoint() const {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->ingame || !cs->Allobj) return false;
    const eng::Object* mapAnchor = cs->ingame->findChild("기준점");
    const eng::Object* viewAnchor = cs->Allobj->find("게임플레이 / 기준점");
    if (!mapAnchor || !viewAnchor) return false;
    // The view's anchor is a point of the screen: in the world it moves with the camera.
    eng::Vec3 view = viewAnchor->position();
    if (const auto* rt = viewAnchor->get<eng::RectTransform>())
        if (const eng::Camera* cam = eng::Camera::main()) {
            view = cam->screenToWorld(rt->screenRect().center());
            view.z = 0;
        }
    return InsideBattleField(cs->GetMousePosition(), mapAnchor->position(), cs->mapsize, view);
}

}  // namespace game
