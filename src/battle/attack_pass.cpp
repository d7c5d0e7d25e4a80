// The tanks' own fire: heal and attack timers, target choice, turret aim and the shot.
//
// Once per attack step every battle slot is visited in order. The target search is one pass
// over the enemy pool per slot and allocates nothing; the salvo of the missile tank is a chain
// of routines on the controller (one frame for its choice, then five 0.1 s steps).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "battle/battle_director.h"
#include "core/angles.h"
#include "core/constants.h"
#include "core/core_system.h"
#include "engine/log.h"
#include "engine/object.h"
#include "units/monster.h"
#include "units/player_missile.h"

namespace game {

namespace {

constexpr float kFireCone = 5;            // degrees between turret and target that still fire
constexpr float kSlowFactor = 0.7f;       // attack timer of a slowed tank
constexpr int kSalvoShots = 5;
constexpr double kSalvoStep = 0.1;        // seconds of scaled time between salvo shots
const eng::Vec3 kLightOffset{5, -5, 0};   // the turret's light layer: 5 left, 5 up

struct TankParts {
    eng::Object* turret = nullptr;  // "포탑"
    eng::Object* light = nullptr;   // "포탑빛"
    eng::Object* muzzle = nullptr;  // "포탑 / 포구1"
};

TankParts PartsOf(const eng::Object* tank, std::string_view model) {
    TankParts p;
    eng::Object* body = tank ? tank->findChild(model) : nullptr;
    if (!body) return p;
    p.turret = body->findChild("포탑");
    p.light = body->findChild("포탑빛");
    if (p.turret) p.muzzle = p.turret->findChild("포구1");
    return p;
}

float Distance2D(eng::Vec3 a, eng::Vec3 b) { return (a.xy() - b.xy()).length(); }

bool IsMonster(const Monster& m) { return m.GetMonSize() < kBuildingSize; }

// Active, targetable, on the map and within `range` of the tank (edge distance).
Monster* Candidate(eng::Object* e, eng::Vec3 from, float range, eng::Vec2 halfMap) {
    if (!e || !e->activeSelf()) return nullptr;
    Monster* m = e->get<Monster>();
    if (!m || m->GetGhost()) return nullptr;
    const eng::Vec3 p = e->localPosition();
    if (!(std::fabs(p.x) < halfMap.x && std::fabs(p.y) < halfMap.y)) return nullptr;
    if (Distance2D(from, p) - m->GetTarSize() > range) return nullptr;
    return m;
}

// The damage of one shot as the tank stands now: buffed in an attack area, grown by in-battle
// level.
float ShotDamage(const PlonData& tank, buff inbuf, int level) {
    const float buff = inbuf == buff::atbuf ? tank.bufdamage : 0;
    return tank.lastdamage + tank.lastdamage * buff +
           tank.lastdamage * (tank.updamage * 0.01f) * static_cast<float>(level - 1);
}

}  // namespace

void BattleDirector::AttackPass() {
    const float dt = cs->RTimer;
    for (int t = 0; t < CoreSystem::kBattleTanks; ++t) {
        const size_t i = static_cast<size_t>(t);
        PlonData* held = TankInSlot(cs->playerdata, t + 1);
        if (!held) continue;
        PlonData& tank = *held;
        const int kind = cs->playerdata.batchtank[i];
        const buff area = cs->playerdata.inbuf[i];
        const bool defence = area == buff::dfbuf;

        // Heal: one point per heal interval, twice as fast in a defence area.
        if (tank.plonhp < static_cast<float>(tank.plonlasthp)) {
            float& heal = cs->nextatheal[i];
            if (heal >= 0) {
                heal -= dt;
                if (defence) heal -= dt;
            }
            if (heal <= 0) {
                if (tank.plonhp > 0) tank.plonhp = std::min(tank.plonhp + 1, static_cast<float>(tank.plonlasthp));
                heal = tank.assist3;
            }
        }

        // Attack timer: slowed unless in a defence area; an attack area overrides the slow.
        if (cs->nextattack[i] >= 0) {
            cs->artimer = dt;
            if (cs->HasDebuff(static_cast<int>(i), Debuff::Slow) && !defence) cs->artimer = kSlowFactor * dt;
            if (area == buff::atbuf) cs->artimer = dt * (1 + tank.bufatspeed);
            cs->nextattack[i] -= cs->artimer;
        }

        if (cs->ingamelevel[i + 1] < 1) continue;
        if (cs->HasDebuff(static_cast<int>(i), Debuff::Stun) && !defence) continue;
        if (tank.plonhp <= 0) continue;

        eng::Object* tankobj = cs->playingtank[i];
        if (kind == 0 || !tankobj) continue;
        const TankParts parts = PartsOf(tankobj, tank.modelname);
        if (tank.plonstats == TankStats::move) {
            // Driving: the turret faces forward.
            if (parts.turret) parts.turret->setLocalRotation(0);
            if (parts.light) parts.light->setLocalRotation(0);
            continue;
        }

        // Target upkeep: a monster is kept while it lives and stays in range; a building only
        // until something better comes along.
        eng::ObjectRef& target = tank.tanktarget;
        if (target) {
            const Monster* m = target->get<Monster>();
            if (!target->activeSelf() || !m || m->GetGhost()) target = nullptr;
        }
        cs->ttarget[4] = nullptr;
        TankCheckTarget(tank.frange, tankobj, t);
        if (!target) {
            target = cs->ttarget[4];
        } else if (const Monster* m = target->get<Monster>(); !m || m->GetMonSize() > kBuildingSize) {
            target = cs->ttarget[4];
        }

        // The enemy the player tapped wins while it is in range.
        if (cs->targetting && cs->targetting->activeSelf()) {
            if (const Monster* m = cs->targetting->get<Monster>()) {
                const float d = Distance2D(tankobj->localPosition(), cs->targetting->localPosition());
                if (tank.frange > d - m->GetTarSize()) {
                    target = cs->targetting;
                    tank.targetsize = m->GetTarSize();
                }
            }
        }

        if (!target || !parts.turret) continue;
        const Monster* tm = target->get<Monster>();
        const bool missileTank = kind == 템명::미사일T;

        // Aim. A tank whose strike stands on the field keeps its turret where it is; the
        // missile tank never turns its turret.
        float aimang = parts.turret->rotation();
        if (tank.plonstats != TankStats::shot && !(missileTank && tm && tm->GetMonSize() >= kBuildingSize)) {
            if (!missileTank) aimang = cs->LookPosition(parts.turret, target->position(), tank.fullalglespeed, false, -1);
            if (parts.light) {
                parts.light->setRotation(parts.turret->rotation());
                parts.light->setPosition(parts.turret->position() - kLightOffset);
            }
        }

        if (!missileTank && !(GetAngle(parts.turret, target->position()) < kFireCone)) continue;
        const float damage = ShotDamage(tank, area, cs->ingamelevel[i + 1]);
        if (cs->nextattack[i] >= 0) continue;

        // No free missile: the timer stays run out and the slot tries again next pass.
        const int mi = cs->CheckPlayerMissile();
        if (mi < 0) continue;
        eng::Object* missile = cs->playermissile[static_cast<size_t>(mi)];
        PlayerMissile* pm = missile->get<PlayerMissile>();
        if (!pm) continue;
        TtargetReset();
        const eng::Vec2 muzzle = parts.muzzle ? parts.muzzle->localPosition().xy() : eng::Vec2{};

        if (kind == 템명::지속T) {
            if (!cs->beamobj) {
                cs->beamobj = missile;
                pm->SetLaserSize(0);
                missile->setActive(true);
                pm->LaserStart(tankobj, muzzle, target.get(), t, 0, kind, tank.modelname, aimang, tank.frange, damage);
            } else if (cs->beamobj->activeSelf()) {
                if (PlayerMissile* b = cs->beamobj->get<PlayerMissile>()) b->AttackLaser();
            } else {
                // Put away by the end of a battle: shown again, the next firing ticks it.
                cs->beamobj->setActive(true);
            }
        } else if (missileTank) {
            cs->eng::Behaviour::StartRoutine(SetMissileTarget(t));
        } else {
            missile->setActive(true);
            pm->MissileFire({.kind = kind, .muzzle = muzzle, .angle = aimang, .damage = damage, .model = tank.modelname,
                             .range = tank.frange, .from = tankobj->localPosition(), .slotIndex = t, .target = target.get()});
        }
        cs->nextattack[i] = tank.attime;
    }
}

void BattleDirector::TankCheckTarget(float distance, eng::Object* fromobj, int tank) {
    PlonData* held = fromobj ? TankInSlot(cs->playerdata, tank + 1) : nullptr;
    if (!held) return;
    PlonData& rec = *held;
    const eng::Vec3 from = fromobj->localPosition();

    if (rec.tanktarget && Distance2D(from, rec.tanktarget->localPosition()) - rec.targetsize > distance)
        rec.tanktarget = nullptr;

    const eng::Vec2 half = cs->mapsize * 0.5f;
    eng::Object* best = nullptr;
    Monster* bestm = nullptr;
    float bestKey = 0;  // path length left (monsters) or edge distance (buildings)
    for (eng::Object* e : cs->enemy) {
        Monster* m = Candidate(e, from, distance, half);
        if (!m || e == cs->ttarget[4]) continue;
        const bool mon = IsMonster(*m);
        const float key = mon ? m->GetLeftDist() : Distance2D(from, e->localPosition()) - m->GetTarSize();
        bool wins;
        if (!bestm) wins = true;
        else if (mon != IsMonster(*bestm)) wins = mon;
        else wins = key < bestKey;
        if (wins) {
            best = e;
            bestm = m;
            bestKey = key;
        }
    }
    if (bestm) rec.targetsize = bestm->GetTarSize();
    cs->ttarget[4] = best;
}

void BattleDirector::MissileCheckTarget(float distance, eng::Object* fromobj, int tank, int tn) {
    PlonData* held = fromobj && tn >= 0 && tn < kSalvoShots ? TankInSlot(cs->playerdata, tank + 1) : nullptr;
    if (!held) return;
    PlonData& rec = *held;
    const eng::Vec3 from = fromobj->localPosition();
    const eng::Vec2 half = cs->mapsize * 0.5f;

    eng::Object* best = nullptr;
    Monster* bestm = nullptr;
    float bestLeft = 0;
    for (eng::Object* e : cs->enemy) {
        Monster* m = Candidate(e, from, distance, half);
        if (!m || !IsMonster(*m)) continue;
        // Only the salvo's own entries exclude: the pass's scratch candidate ttarget[4] is not
        // consulted, as the pass that ran since the firing has left its own best there.
        bool taken = false;
        for (int k = 0; k < kSalvoShots && !taken; ++k)
            taken = k != tn && cs->mtarget[static_cast<size_t>(k)] == e;
        if (taken) continue;
        const float left = m->GetLeftDist();
        if (!bestm || left < bestLeft) {
            best = e;
            bestm = m;
            bestLeft = left;
        }
    }
    if (bestm) rec.targetsize = bestm->GetTarSize();
    cs->mtarget[static_cast<size_t>(tn)] = best;
}

eng::Routine BattleDirector::SetMissileTarget(int btank) {
    co_await eng::NextFrame{};
    CoreSystem* cs = CoreSystem::SharedSystem();
    const PlonData* held = cs ? TankInSlot(cs->playerdata, btank + 1) : nullptr;
    if (!held) co_return;
    const float range = held->frange;
    eng::Object* tankobj = cs->playingtank[static_cast<size_t>(btank)];
    std::fill(cs->mtarget.begin(), cs->mtarget.begin() + kSalvoShots, nullptr);
    for (int k = 0; k < kSalvoShots; ++k) cs->battle().MissileCheckTarget(range, tankobj, btank, k);
    cs->shootagain = 0;
    cs->eng::Behaviour::StartRoutine(ShootMissileTarget(btank));
}

eng::Routine BattleDirector::ShootMissileTarget(int btank) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || btank < 0 || btank >= CoreSystem::kBattleTanks) co_return;
    const int shot = cs->shootagain;
    eng::Object* target = shot >= 0 && shot < kSalvoShots ? cs->mtarget[static_cast<size_t>(shot)].get() : nullptr;
    if (target) {
        eng::logInfo("%d %s", shot, target->name().c_str());
        const int mi = cs->CheckPlayerMissile();
        // No free missile ends the salvo here.
        if (mi < 0) co_return;
        eng::Object* missile = cs->playermissile[static_cast<size_t>(mi)];
        const size_t i = static_cast<size_t>(btank);
        const int kind = cs->playerdata.batchtank[i];
        eng::Object* tankobj = cs->playingtank[i];
        PlayerMissile* pm = missile->get<PlayerMissile>();
        if (const PlonData* held = TankInSlot(cs->playerdata, btank + 1); pm && tankobj && held) {
            const PlonData& tank = *held;
            const TankParts parts = PartsOf(tankobj, tank.modelname);
            const float aimang = parts.turret ? parts.turret->rotation() : 0;
            const eng::Vec2 muzzle = parts.muzzle ? parts.muzzle->localPosition().xy() : eng::Vec2{};
            const float damage = ShotDamage(tank, cs->playerdata.inbuf[i], cs->ingamelevel[i + 1]);
            missile->setActive(true);
            pm->MissileFire({.kind = kind, .muzzle = muzzle, .angle = aimang, .damage = damage, .model = tank.modelname,
                             .range = tank.frange, .from = tankobj->localPosition(), .slotIndex = btank, .target = target});
        }
    }
    co_await eng::WaitSeconds{kSalvoStep};
    cs = CoreSystem::SharedSystem();
    if (!cs) co_return;
    ++cs->shootagain;
    if (cs->shootagain < kSalvoShots) cs->eng::Behaviour::StartRoutine(ShootMissileTarget(btank));
}

void BattleDirector::TtargetReset() { std::fill(cs->ttarget.begin() + 1, cs->ttarget.end(), nullptr); }

float BattleDirector::GetAngle(eng::Object* getobj, eng::Vec3 getlookposition) const {
    if (!getobj) return 0;
    const eng::Vec2 u = getobj->up();
    const eng::Vec2 d = getlookposition.xy() - getobj->position().xy();
    const float len = d.length();
    if (len == 0) return 0;
    return DegreesBetween(u, d / len);
}

}  // namespace game
