/*
 * Runs one pooled support strike from start to end. PlayerSkillResp stores the kind and level and
 * places the object; SetSkill turns them into numbers and has to come before ActiveSkill, which
 * sizes the collider, names the animation and starts the cooldown from those numbers. Enemies that
 * touch the area are handled in OnContactEnter, while Tick watches for the end.
 */
#include "units/player_skill.h"

#include <cmath>
#include <string>

#include "core/constants.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/battle_links.h"
#include "units/monster.h"

namespace game {

namespace {

constexpr const char* kStrikeEnd = "지원끝";
constexpr float kEmpCool = 50, kEmpCoolUpgraded = 30;
constexpr float kEmpRange = 100, kEmpRangeUpgraded = 150;
constexpr float kEmpStun = 1, kEmpStunUpgraded = 3;

// The artillery's tables by upgrade index 0..6; an index outside keeps the value it had.
constexpr std::array<float, 7> kArtilleryDamage = {50, 100, 150, 220, 300, 400, 500};
constexpr std::array<float, 7> kArtilleryRange = {80, 100, 125, 150, 175, 200, 230};
constexpr std::array<float, 7> kArtilleryCool = {70, 65, 60, 55, 50, 45, 40};
constexpr std::array<float, 7> kArtilleryAllDamage = {0, 25, 50, 75, 100, 150, 200};

void FromTable(float& field, const std::array<float, 7>& table, int index) {
    if (index >= 0 && index < static_cast<int>(table.size())) field = table[static_cast<size_t>(index)];
}

std::string WholeNumber(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// Skips empty entries, inactive enemies and objects with no Monster, so fn needs no checks of its
// own.
template <class Fn>
void EachActiveEnemy(Fn fn) {
    for (eng::Object* e : BattleLinks::Enemies())
        if (e && e->activeInHierarchy())
            if (Monster* m = e->get<Monster>()) fn(*m);
}

}  // namespace

void PlayerSkill::OnShow() { lifetime = 0; }

void PlayerSkill::PlayerSkillResp(pskill gettype, int getskill, eng::Vec2 getpos) {
    skilltype = gettype;
    // The level drives only the first index. Artillery at level 2 thus gets damage 150 and the
    // first entry of the other tables: range 80, cooldown 70, field damage 0.
    skillstats = {getskill, 0, 0, 0};
    eng::Object& self = object();
    const eng::Vec3 before = self.position();
    self.setPosition({getpos.x, getpos.y, 0});
    BattleLinks::PrintDebug("스킬 위치 " + WholeNumber(before.x) + "," + WholeNumber(before.y) + " -> " +
                            WholeNumber(getpos.x) + "," + WholeNumber(getpos.y));
    SetSkill();
    ActiveSkill();
}

void PlayerSkill::SetSkill() {
    if (skilltype == pskill::emp) {
        // Each level adds one upgrade: level 1 cuts the cooldown to 30, level 2 widens the range
        // to 150, level 3 lengthens the stun to 3.
        const int level = skillstats[0];
        cooltime = level > 0 ? kEmpCoolUpgraded : kEmpCool;
        range = level > 1 ? kEmpRangeUpgraded : kEmpRange;
        sktime = level > 2 ? kEmpStunUpgraded : kEmpStun;
        allsktime = 0;
    } else if (skilltype == pskill::artillery) {
        FromTable(damage, kArtilleryDamage, skillstats[0]);
        FromTable(range, kArtilleryRange, skillstats[1]);
        FromTable(cooltime, kArtilleryCool, skillstats[2]);
        FromTable(alldamage, kArtilleryAllDamage, skillstats[3]);
    }
}

std::string PlayerSkill::StateName() const {
    // The result is played as an animator state, so the range is part of the name: artillery with
    // range 80 plays "포격지원80".
    return std::string(skilltype == pskill::emp ? "EMP지원" : "포격지원") + WholeNumber(range);
}

void PlayerSkill::ActiveSkill() {
    eng::Object& self = object();
    self.setActive(true);
    lifetime = 0;
    // The area is as large as the skill reaches; its picture follows it.
    if (auto* c = self.get<eng::Collider>()) c->radius = range;
    for (const char* kind : {"포격지원", "EMP지원"})
        if (eng::Object* picture = self.findChild(kind)) {
            // The picture whose name begins the state name is turned on and the other off, so a
            // reused object does not keep the last strike's picture.
            picture->setActive(StateName().rfind(kind, 0) == 0);
            // The size is a full width while range is a radius: a range of 80 gives a 160 by 160
            // picture.
            if (auto* sr = picture->get<eng::SpriteRenderer>()) sr->size = {2 * range, 2 * range};
        }
    eng::Animator* a = self.get<eng::Animator>();
    if (skilltype == pskill::emp) {
        BattleLinks::StartCooldown(pskill::emp, cooltime);
        if (a) a->Play(StateName(), 0, 0);
        EachActiveEnemy([this](Monster& m) { m.SetSlow(allsktime); });
    } else if (skilltype == pskill::artillery) {
        BattleLinks::PrintDebug(StateName());
        BattleLinks::StartCooldown(pskill::artillery, cooltime);
        if (a) a->Play(StateName(), 0, 0);
        if (alldamage > 0) EachActiveEnemy([this](Monster& m) { m.GetDamaged(alldamage, 0, "", emptyslot); });
    }
}

void PlayerSkill::Tick() {
    lifetime += eng::Time::deltaTime();
    const eng::Animator* a = object().get<eng::Animator>();
    // Without an animator only the time limit ends the strike.
    if ((a && a->isState(kStrikeEnd)) || lifetime >= kMaxStrikeLife) object().setActive(false);
}

void PlayerSkill::OnContactEnter(eng::Collider& other) {
    eng::Object& o = other.object();
    if (o.tag != "monsterS" || !o.activeInHierarchy()) return;
    Monster* m = o.get<Monster>();
    if (!m) return;
    // Artillery contact damage leaves out the field-wide part ActiveSkill already dealt: with
    // damage 150 and alldamage 25, an enemy active at the start takes 25 then and 125 on entering,
    // 150 in all.
    if (skilltype == pskill::emp) m->CCset(0, sktime);
    else if (skilltype == pskill::artillery) m->GetDamaged(damage - alldamage, 0, "", emptyslot);
}

}  // namespace game
