/*
 * Runs one enemy area from its start to its return to the pool, and applies its effect to the
 * tanks or monsters it touches. A start call stores the kind and place, resets the timers and
 * picks the animation; Tick then ages the area and calls End when one of its ending conditions
 * holds. Enter and stay contacts both go to Touch, which splits first on the other object's tag
 * and then on the kind. The owner has to be in place before the first Tick that should watch it,
 * and End clears it so the next user of this pooled object does not inherit it.
 */
#include "units/monster_skill.h"

#include <string>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/time.h"
#include "units/battle_links.h"
#include "units/monster.h"
#include "units/player_move.h"

namespace game {

namespace {

constexpr const char* kReady = "준비";
constexpr const char* kEnd = "끝";

}  // namespace

const char* MonsterSkill::StateOf(mskill kind) {
    switch (kind) {
        case mskill::fire: return "불";
        case mskill::ice: return "얼음";
        case mskill::elect: return "전기";
        case mskill::poison: return "독";
        case mskill::heal: return "힐";
        case mskill::speed: return "이속";
        case mskill::shield: return "쉴더";
        default: return nullptr;
    }
}

void MonsterSkill::OnBegin() { thisanim = object().get<eng::Animator>(); }

void MonsterSkill::OnShow() {
    // A copy made from the template must not keep the template's animator.
    thisanim = object().get<eng::Animator>();
    RTimer = 0;
    firsttimer = kAreaGrace;
    lifetime = 0;
}

void MonsterSkill::MonsterSkillResp(mskill gettype, eng::Vec2 getpos) {
    firsttimer = kAreaGrace;
    RTimer = 0;
    eng::Object& self = object();
    self.setActive(true);
    lifetime = 0;
    skilltype = gettype;
    self.setPosition({getpos.x, getpos.y, 0});
    ActiveSkill();
}

void MonsterSkill::EnemyTowerDebuf(eng::Object* tower, mskill gettype, eng::Vec2 getpos) {
    // MonsterSkillResp leaves debufprnt alone, so setting it first is enough; a plain
    // MonsterSkillResp start has no owner because End cleared the last one.
    debufprnt = tower;
    MonsterSkillResp(gettype, getpos);
}

void MonsterSkill::ActiveSkill() {
    const char* state = StateOf(skilltype);
    // The picture of the kind (a child of the state's name) shows; the others hide.
    for (mskill kind : {mskill::fire, mskill::ice, mskill::elect, mskill::poison, mskill::heal, mskill::speed, mskill::shield})
        if (eng::Object* picture = object().findChild(StateOf(kind))) picture->setActive(kind == skilltype);
    if (state && thisanim) thisanim->Play(state, 0, 0);
}

void MonsterSkill::End() {
    firsttimer = kAreaGrace;
    debufprnt = nullptr;
    if (thisanim) thisanim->Play(kReady);
    object().setActive(false);
}

void MonsterSkill::Tick() {
    // Blocks a Tick that starts inside another one; the flag returns to 0 at the end of the
    // method.
    if (ontimecheck != 0) return;
    ontimecheck = 1;
    RTimer = eng::Time::deltaTime();
    lifetime += RTimer;
    if (firsttimer >= 0) firsttimer -= RTimer;
    // The grace keeps an end state reported right after the start from closing the area. With
    // steps of 0.08 s, firsttimer goes 0.2, 0.12, 0.04, -0.04, so the end state counts from the
    // third step.
    if (firsttimer <= 0 && thisanim && thisanim->isState(kEnd)) End();
    else if (debufprnt && !debufprnt->activeInHierarchy()) End();
    else if (lifetime >= kMaxAreaLife) End();
    ontimecheck = 0;
}

void MonsterSkill::OnContactEnter(eng::Collider& other) { Touch(other.object(), true); }
void MonsterSkill::OnContactStay(eng::Collider& other) { Touch(other.object(), false); }

void MonsterSkill::Touch(eng::Object& other, bool entering) {
    if (other.tag == "Player") {
        const int n = TankSlotOf(other.name());
        // The name gives the slot, and the pointer comparison then rejects an object that has a
        // tank's name without being the tank in that slot.
        if (n == 0 || BattleLinks::TankObject(n) != &other) return;
        switch (skilltype) {
            case mskill::fire:
                // Damage is dealt on entry, not while staying, and is skipped while the tank's
                // knock-back debuff is running.
                if (entering && BattleLinks::DebuffOf(n, Debuff::KnockBack) <= 0) BattleLinks::DamageTank(n, 1);
                break;
            // Renewed on entry and on each stay contact, so a short debuff lasts as long as the
            // tank remains inside.
            case mskill::ice: BattleLinks::SetDebuff(n, Debuff::Slow, kAreaDebuff); break;
            case mskill::elect: BattleLinks::SetDebuff(n, Debuff::Stun, kAreaDebuff); break;
            case mskill::poison: BattleLinks::SetDebuff(n, Debuff::AttackDown, kAreaDebuff); break;
            default: break;
        }
        return;
    }
    if (other.tag != "monsterS" || &other == &object() || !other.activeInHierarchy()) return;
    Monster* m = other.get<Monster>();
    if (!m) return;
    const bool small = m->GetMonSize() < kBuildingSize;
    switch (skilltype) {
        case mskill::heal:
            if (entering && small) m->MonsterHeal(kAreaHeal);
            break;
        case mskill::speed:
            // Small monsters get the effect on entry and while staying; one of kBuildingSize or
            // more gets it from stay contacts alone. The shield below follows the same rule.
            if (!entering || small) m->SetAddspeed();
            break;
        case mskill::shield:
            if (!entering || small) m->EnterShild();
            break;
        default: break;
    }
}

}  // namespace game
