/*
 * Passes calls from the unit behaviours on to the controller, which is looked up through
 * SharedSystem on every call, so no pointer to it is kept here. A call that takes a slot checks
 * the number first and only then turns it into an array position. Queries fall back to null,
 * false, 0 or an empty list, and changes simply return, so callers need no check for the
 * controller of their own.
 */
#include "units/battle_links.h"

#include "core/core_system.h"
#include "engine/object.h"
#include "ui/info_panels.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"
#include "units/player_move.h"
#include "units/player_skill.h"

namespace game {

namespace {

// Has to pass before Index is used: for slot 0 the subtraction gives -1, which as a size_t is a
// huge position far outside the arrays.
bool ValidSlot(int n) { return n >= 1 && n <= CoreSystem::kBattleTanks; }
size_t Index(int n) { return static_cast<size_t>(n - 1); }

const PlonData* SlotTank(const CoreSystem& cs, int n) { return TankInSlot(cs.playerdata, n); }

}  // namespace

eng::Object* BattleLinks::TankObject(int n) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs && ValidSlot(n) ? cs->playingtank[Index(n)] : nullptr;
}

bool BattleLinks::TankInPlay(int n) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !ValidSlot(n)) return false;
    const eng::Object* t = cs->playingtank[Index(n)];
    const PlonData* tank = SlotTank(*cs, n);
    // ingamelevel is indexed by the slot number itself, unlike playingtank: slot 3 reads
    // ingamelevel[3] but playingtank[2].
    return t && t->activeInHierarchy() && tank && cs->ingamelevel[static_cast<size_t>(n)] >= 1 && tank->plonhp > 0;
}

float BattleLinks::DebuffOf(int n, Debuff kind) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !ValidSlot(n)) return 0;
    return cs->debuff(n - 1, kind);
}

void BattleLinks::SetDebuff(int n, Debuff kind, float seconds) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !ValidSlot(n)) return;
    // Overwrites the time left instead of adding to it: 3 seconds set while 5 remain leaves 3.
    cs->debuff(n - 1, kind) = seconds;
}

void BattleLinks::DamageTank(int n, float damage) {
    if (eng::Object* t = TankObject(n))
        if (PlayerMove* pm = t->get<PlayerMove>()) pm->PlayerDamaged(damage);
}

void BattleLinks::OrderTankTo(int n, eng::Vec2 to) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !ValidSlot(n)) return;
    // SetMovePoint places the marker and finds the route.
    cs->events().SetMovePoint(*cs, n, to);
}

void BattleLinks::SetTankArea(int n, eng::Object* area, buff kind) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !ValidSlot(n)) return;
    cs->playerdata.tankbufobj[Index(n)] = area;
    // Area and kind change together, so a cleared area never leaves a bonus kind behind, whatever
    // kind the caller passed.
    cs->playerdata.inbuf[Index(n)] = area ? kind : buff::nobuf;
}

eng::Object* BattleLinks::TankArea(int n) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs && ValidSlot(n) ? cs->playerdata.tankbufobj[Index(n)] : nullptr;
}

MonsterMissile* BattleLinks::CheckEnemyMissile() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    // Nothing is reserved here: the finder goes by which objects are inactive, so the caller has
    // to show the one it takes before asking again.
    return cs ? ObjectPools::FirstInactiveComponent<MonsterMissile>(cs->enemymissile) : nullptr;
}

MonsterSkill* BattleLinks::FindEmptyMS() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs ? ObjectPools::FirstInactiveComponent<MonsterSkill>(cs->monsterskill) : nullptr;
}

PlayerSkill* BattleLinks::FindEmptyPS() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs ? ObjectPools::FirstInactiveComponent<PlayerSkill>(cs->playerskill) : nullptr;
}

void BattleLinks::StartCooldown(pskill skill, float seconds) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    PlayerData& p = cs->playerdata;
    // Skills other than artillery and emp leave both pairs of timers alone.
    if (skill == pskill::artillery) p.fskilltime1 = p.skilltime1 = seconds;
    else if (skill == pskill::emp) p.fskilltime2 = p.skilltime2 = seconds;
}

const std::vector<eng::Object*>& BattleLinks::Enemies() {
    // Static, so the reference handed out without a controller stays valid after the return.
    static const std::vector<eng::Object*> none;
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs ? cs->enemy : none;
}

void BattleLinks::Turn(eng::Object& obj, eng::Vec3 to, float rate, float seconds) {
    if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->LookPosition(&obj, to, rate, false, seconds);
}

void BattleLinks::PrintDebug(const std::string& line) {
    if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->PrintDebug(line);
}

void BattleLinks::CloseMonsterInfo() {
    if (CoreSystem* cs = CoreSystem::SharedSystem()) InfoPanels::CloseMonsterInfo(cs->Allobj);
}

}  // namespace game
