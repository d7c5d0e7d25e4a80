/*
 * Deals area damage through two components driven by routines. A Bexplosion accepts contacts while
 * ondamage is set, which OnShow raises and AnimeationEnd drops before it waits to hide the blast;
 * each accepted contact works out its own damage and hands it to DealDamage. A PerDamage schedules
 * all its shots when it begins, and each shot shows the linked damage object.
 */
#include "units/explosion.h"

#include <cmath>

#include "core/core_system.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene_file.h"
#include "units/monster.h"
#include "units/player_missile.h"

namespace game {

namespace {

// A blast further out than this (local coordinates) is off the field and hits nothing.
constexpr float kBlastHalfWidth = 800, kBlastHalfHeight = 500;
constexpr int kBlastSlot = 1;
constexpr int kBlastBonusSlot = kSpecialWeaponSlot0;

// A scene value of seconds: finite and not negative, else the default (logged).
float Seconds(const eng::Fields& f, const char* key, float def) {
    const float v = f.number(key, def);
    if (std::isfinite(v) && v >= 0) return v;
    f.bad(key, "must be 0 or more seconds");
    return def;
}

}  // namespace

// --- Bexplosion ----------------------------------------------------------------------------

void Bexplosion::load(const eng::Fields& f, eng::SceneLoadContext&) {
    // The current value is passed as the default for each key, so the class's own defaults hold
    // where the scene sets nothing.
    damage = f.number("damage", damage);
    missiletype = f.integer("missiletype", missiletype);
    missilename = f.str("missilename", missilename);
    spitemtype = f.integer("spitemtype", spitemtype);
}

void Bexplosion::GetData(float getdamage, int gettype, const std::string& getname, int getspitem) {
    damage = getdamage;
    missiletype = gettype;
    missilename = getname;
    spitemtype = getspitem;
}

// Hiding ends the routine, so a blast shown again starts its damage frame and timer afresh.
void Bexplosion::OnShow() {
    ondamage = true;
    StartRoutine(AnimeationEnd(kBlastTime));
}

eng::Routine Bexplosion::AnimeationEnd(float time) {
    // The zero wait leaves ondamage set while contacts of the showing frame come in; dropping it
    // at once would let the blast hit nothing.
    co_await eng::WaitRealtime{0};
    ondamage = false;
    co_await eng::WaitRealtime{time};
    eng::Object* parent = object().parent();
    object().setActive(false);
    if (parent) parent->setActive(false);
}

void Bexplosion::OnContactEnter(eng::Collider& other) {
    const eng::Vec3 p = object().localPosition();
    if (std::fabs(p.x) > kBlastHalfWidth || std::fabs(p.y) > kBlastHalfHeight) return;
    if (other.object().tag != "monsterS" || !ondamage) return;
    Monster* m = other.object().get<Monster>();
    if (!m) return;
    // Starts again from damage for each monster, so a bonus won on one hit does not carry over to
    // the next.
    rdamage = damage;
    if (spitemtype == spitem::bonusdmg) {
        const float r = eng::Random::value();
        CoreSystem* cs = CoreSystem::SharedSystem();
        // missiletype is used as an index into the tanks, so a kind outside the list gets no
        // bonus.
        if (cs && missiletype >= 0 && missiletype < static_cast<int>(cs->playerdata.tank.size())) {
            const EqSlotData& slot = cs->playerdata.tank[static_cast<size_t>(missiletype)].eqdata[kBlastBonusSlot];
            // In this slot damage serves as the chance and speed as the share added: with 0.2 and
            // 0.5, a roll of 0.15 turns 100 into 150 and a roll of 0.3 leaves 100.
            if (r < slot.damage) rdamage += rdamage * slot.speed;
        }
    }
    DealDamage(*m, rdamage, missiletype, missilename, kBlastSlot);
}

// --- PerDamage -----------------------------------------------------------------------------

void PerDamage::load(const eng::Fields& f, eng::SceneLoadContext& ctx) {
    ctx.refObject(host(), f.str("eltdamage"), eltdamage);
    lifetime = Seconds(f, "lifetime", lifetime);
    hittime = Seconds(f, "hittime", hittime);
}

// Points a clone at its own copy of the damage object instead of the template's.
void PerDamage::remapClone(const eng::CloneMap& map) { eltdamage = map.map(eltdamage); }

void PerDamage::OnBegin() {
    // Has to come before the loop, which uses lifetime up as its counter.
    StartRoutine(LaserUpdate(lifetime));
    while (lifetime > 0) {
        hittime += kPerDamageStep;
        // The waits all start now, so each is longer than the last: a life of 0.5 with hittime 0
        // gives 0.3 and 0.6 s, the second beyond the end of the life.
        StartRoutine(LaserShot(hittime));
        const float left = lifetime - kPerDamageStep;
        if (left == lifetime) break;  // too long a life for the steps to count it down
        lifetime = left;
    }
}

eng::Routine PerDamage::LaserUpdate(float time) {
    co_await eng::WaitSeconds{time};
    object().destroy();
}

eng::Routine PerDamage::LaserShot(float time) {
    co_await eng::WaitSeconds{time};
    if (eltdamage) eltdamage->setActive(true);
}

}  // namespace game
