#pragma once
// What the enemy attacks, the skill and buff areas and the support skills need of the battle,
// in one narrow seam: the controller answers every call (units/battle_links.cpp), so the unit
// behaviours never reach into its records themselves. Without a controller every query answers
// "nothing" and every change is skipped.
//
// Slots are the battle slots 1..5 of the object names ("플레이캐릭터" + n).
#include <string>
#include <vector>

#include "core/battle_state.h"
#include "engine/math.h"

namespace eng {
class Object;
}

namespace game {

class MonsterMissile;
class MonsterSkill;
class PlayerSkill;

struct BattleLinks {
    // The battle tank object of slot n, shown or not; nullptr outside 1..5.
    static eng::Object* TankObject(int n);
    // Is slot n's tank on the field and alive (shown, in-battle level 1 or more, HP above 0)?
    static bool TankInPlay(int n);
    // Seconds left of a debuff of slot n; 0 outside the slots.
    static float DebuffOf(int n, Debuff kind);
    static void SetDebuff(int n, Debuff kind, float seconds);
    // Damage to slot n's tank through its contact component.
    static void DamageTank(int n, float damage);
    // Slot n's move marker goes to `to` and the tank is ordered there.
    static void OrderTankTo(int n, eng::Vec2 to);
    // The buff area slot n stands in and its kind (nobuf none); `area` nullptr clears both.
    static void SetTankArea(int n, eng::Object* area, buff kind);
    static eng::Object* TankArea(int n);
    // The pool finders: the first free object's component, nullptr when the pool is exhausted
    // (the caller then takes nothing).
    static MonsterMissile* CheckEnemyMissile();
    static MonsterSkill* FindEmptyMS();
    static PlayerSkill* FindEmptyPS();
    // A support skill cools down for `seconds` (its full cooldown too, for the display).
    static void StartCooldown(pskill skill, float seconds);
    // The enemy pool (active and parked entries alike).
    static const std::vector<eng::Object*>& Enemies();
    // Turns `obj` toward a point at `rate` degrees per second over `seconds` (-1: at once).
    static void Turn(eng::Object& obj, eng::Vec3 to, float rate, float seconds);
    static void PrintDebug(const std::string& line);
    // The enemy info panel closes (its target is gone).
    static void CloseMonsterInfo();
};

}  // namespace game
