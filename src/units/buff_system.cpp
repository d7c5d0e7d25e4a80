#include "units/buff_system.h"

#include "core/constants.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "units/battle_links.h"
#include "units/player_move.h"

namespace game {

buff MapAreaKind(int stageKind, size_t child) {
    if (stageKind == static_cast<int>(buff::atbuf) || stageKind == static_cast<int>(buff::dfbuf))
        return static_cast<buff>(stageKind);
    // The stage table names no kind: the map's areas take turns, attack first.
    return child % 2 == 0 ? buff::atbuf : buff::dfbuf;
}

const char* BuffSystem::StateOf(buff type) {
    if (type == buff::atbuf) return "공격버프";
    if (type == buff::dfbuf) return "방어버프";
    return nullptr;
}

void BuffSystem::OnShow() {
    // Looked up on the object itself: a pooled copy must not keep the template's animator.
    bufanim = object().get<eng::Animator>();
    ShowKind();
}

void BuffSystem::OnHide() { Release(); }

void BuffSystem::SetBuff(buff type) {
    const char* state = StateOf(type);
    if (!state) return;
    if (!bufanim) bufanim = object().get<eng::Animator>();
    if (bufanim) bufanim->Play(state);
    Release();
    buftype = type;
    buftank = 0;
    ShowKind();
}

void BuffSystem::ShowKind() {
    for (buff type : {buff::atbuf, buff::dfbuf})
        if (eng::Object* picture = object().findChild(StateOf(type))) picture->setActive(type == buftype);
}

void BuffSystem::Release() {
    // Only the area the tank holds now: a tank that moved on to another area keeps that one.
    if (buftank != 0 && BattleLinks::TankArea(buftank) == &object()) BattleLinks::SetTankArea(buftank, nullptr, buff::nobuf);
    buftank = 0;
}

void BuffSystem::OnContactEnter(eng::Collider& other) {
    eng::Object& o = other.object();
    if (buftank != 0 || o.tag != "Player") return;
    const int n = TankSlotOf(o.name());
    if (n == 0 || BattleLinks::TankObject(n) != &o) return;
    buftank = n;
    const eng::Vec3 centre = object().position();
    BattleLinks::OrderTankTo(n, {centre.x, centre.y});
    BattleLinks::SetTankArea(n, &object(), buftype);
}

void BuffSystem::OnContactExit(eng::Collider& other) {
    eng::Object& o = other.object();
    if (buftank == 0 || o.tag != "Player" || TankSlotOf(o.name()) != buftank) return;
    Release();
}

}  // namespace game
