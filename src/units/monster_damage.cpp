// Hits on an enemy: per-source rules, shield and ghost, death with its corpse, building side
// effects and bolt rewards, and the removal from the field.
#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "units/battle_links.h"
#include "units/buff_system.h"
#include "units/monster.h"
#include "units/monster_skill.h"
#include "units/player_missile.h"

namespace game {

namespace {

constexpr float kKnockChance = 0.3f;     // of an electric hit (템명::전기)
constexpr float kGhostTime = 10;         // seconds a "고스트" cannot be targeted
constexpr float kMainTankOnBuilding = 1.5f;
constexpr float kLaserOnBuilding = 0.1f;
constexpr float kCorpseScale = 1.5f;

// Halves to the even integer, as every bolt reward rounds.
int RoundBolts(float v) { return static_cast<int>(std::nearbyint(v)); }

// The tank record behind a damage source: none for emptyslot (a support skill) or for a slot
// outside the battle.
const PlonData* SourceTank(const CoreSystem& cs, int slot) {
    if (slot == emptyslot) return nullptr;
    if (slot < 0 || slot >= Cons::maxunit) {
        eng::logWarn("enemy hit from battle slot %d: no such slot, no tank bonus", slot);
        return nullptr;
    }
    return TankInSlot(cs.playerdata, slot + 1);
}

void SetSize(eng::Object* o, eng::Vec2 size) {
    if (!o) return;
    if (auto* rt = o->get<eng::RectTransform>()) rt->sizeDelta = size;
    else if (auto* sr = o->get<eng::SpriteRenderer>()) sr->size = size;
}

// Starts a monster skill area at pos. Every area in play: this one is skipped.
void StartSkillArea(mskill kind, eng::Vec3 pos) {
    if (MonsterSkill* area = BattleLinks::FindEmptyMS()) area->MonsterSkillResp(kind, pos.xy());
}

// Leaves buff area `area` on the field at pos, of the given kind and free.
void DropBuffArea(BuffData& area, eng::Vec3 pos, buff type) {
    if (!area.bufobj) return;
    area.bufobj->setActive(true);
    area.bufobj->setPosition(pos);
    if (BuffSystem* b = area.bufobj->get<BuffSystem>()) b->SetBuff(type);
}

// The corpse where the enemy fell, sized to it. Every corpse in play: none is shown.
void PlaceCorpse(CoreSystem& cs, const Monster& m, eng::Vec3 pos) {
    const int k = cs.CheckEnemydeath();
    if (k < 0) return;
    eng::Object* corpse = cs.enemydeath[static_cast<size_t>(k)];
    corpse->setActive(true);
    corpse->setPosition(pos);
    eng::Object* death = corpse->findChild("몬스터죽음");
    if (!death) return;
    const float s = kCorpseScale * m.fullsize;
    SetSize(death->findChild("몬스터본체"), {s, s});
    if (auto* a = death->get<eng::Animator>()) a->Play(m.IsBuilding() ? "건물" : "적");
}

void PayRewards(CoreSystem& cs, Monster& m) {
    const PlonData* tank = SourceTank(cs, m.mtank);
    if (m.IsBuilding()) {
        m.givescore = Monster::BuildingReward(m.monstername);
        ++cs.g_monsterkillscore;
        ++cs.g_monsterkill;
        cs.g_bolt += RoundBolts(tank ? m.givescore * (1 + tank->assist2) : m.givescore);
    } else {
        ++cs.g_monsterkill;
        cs.g_bolt += 1;
        if (tank) cs.g_bolt += RoundBolts(tank->assist4);
    }
}

eng::Text* MonsterHpText(const CoreSystem& cs) {
    if (!cs.Allobj) return nullptr;
    eng::Object* o = cs.Allobj->find(std::string(kMonsterInfoPath) + " / 윈도우 / 체력 / 체력text");
    return o ? o->get<eng::Text>() : nullptr;
}

}  // namespace

float Monster::BuildingReward(const std::string& name) {
    if (name == "데미지타워") return 180;
    if (name == "이속감소타워" || name == "스턴타워" || name == "공격력감소타워") return 160;
    if (name == "이속증가타워" || name == "체력회복타워") return 200;
    if (name == "벙커타워") return 120;
    return 0;  // "메인타워" and any other name
}

void Monster::GetDamaged(float getdamage, int damagetype, const std::string& /*getname*/, int getmtank) {
    // Several hits can land in one collision step: those after the death find the enemy
    // back in its pool and change nothing, so one death pays once.
    if (!object().activeSelf()) return;
    mtank = getmtank;
    if (damagetype == 템명::전기) {
        randper = eng::Random::value();
        if (randper <= kKnockChance) KnockBack(0, 1);
    }
    if (damagetype == 템명::얼음) ice = 1;
    if (IsBuilding()) {
        if (damagetype == 템명::메인T) getdamage *= kMainTankOnBuilding;
        else if (damagetype == 템명::레이져T) getdamage *= kLaserOnBuilding;
    }
    Damaged(getdamage);
}

void Monster::Damaged(float getdamage) {
    eng::Object& self = object();
    if (!self.activeSelf()) return;
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (inshild == 0) {
        monsterhp -= getdamage;
        if (cs && cs->targetting == &self)
            if (eng::Text* t = MonsterHpText(*cs)) t->setText(GetMonsterHpInfo());
        if (monstername == "고스트" && ghost == 0) {
            ghost = 1;
            ghosttimer = kGhostTime;
            if (eng::Animator* a = anim()) a->Play("고스트-무적");
        }
    }
    if (monsterhp > 0) return;

    const eng::Vec3 pos = self.position();
    if (cs) {
        if (monstername == "쉴더") StartSkillArea(mskill::shield, pos);
        else PlaceCorpse(*cs, *this, pos);
        if (IsBuilding()) {
            const int p = cs->CheckBuf();
            if (monstername == "벙커타워") ++cs->bkkill;
            if (monstername == "이속증가타워" && p != -1)
                DropBuffArea(cs->playerdata.bufdata[static_cast<size_t>(p)], pos, buff::atbuf);
        }
        PayRewards(*cs, *this);
    }
    // Asked before it leaves: once back in its pool, no handle leads to it.
    const bool picked = cs && cs->targetting == &self;
    ActiveFalse();
    if (picked) {
        cs->targetting = nullptr;
        InfoPanels::CloseMonsterInfo(cs->Allobj);
    }
}

void Monster::MonsterHitKill() {
    if (!object().activeSelf()) return;
    if (monstername == "쉴더")
        StartSkillArea(mskill::shield, object().position());
    ActiveFalse();
}

// Back to its pool: that ends the enemy's life, so every missile's and tank's handle to it
// answers null from here on, as if each had dropped its target.
void Monster::LeaveField() { object().setActive(false); }

void Monster::ActiveFalse() {
    LeaveField();
    if (monstername != "메인타워") return;
    if (CoreSystem* cs = CoreSystem::SharedSystem()) {
        cs->events().CheckGameClear(*cs);
        cs->g_monsterend = 1;
    }
}

void SelectPriorityTarget(CoreSystem& cs) {
    if (!cs.selectobject || cs.selectobject->name() != "적1") return;
    eng::Object* picked = cs.selectobject->parent();
    if (eng::Object* old = cs.targetting.get()) {
        if (eng::Object* mark = old->findChild("타겟팅")) mark->setActive(false);
        if (Monster* m = old->get<Monster>()) m->CloseRange();
        if (old == picked) {
            cs.targetting = nullptr;
            InfoPanels::CloseMonsterInfo(cs.Allobj);
            return;
        }
    }
    cs.targetting = picked;
    if (!picked) return;
    if (eng::Object* mark = picked->findChild("타겟팅")) mark->setActive(true);
    Monster* m = picked->get<Monster>();
    if (!m) {
        InfoPanels::OpenMonsterInfo(cs.Allobj, nullptr);
        return;
    }
    MonsterInfo info{m->GetMonsterHpInfo(), m->GetMonsterDefInfo(), m->GetMonsterDMGInfo(), m->monstername,
                     m->monstersize, [m] { m->OpenRange(); }};
    InfoPanels::OpenMonsterInfo(cs.Allobj, &info);
}

}  // namespace game
