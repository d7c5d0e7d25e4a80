/*
 * Flies player shots, holds the continuous beam, and turns their contacts into damage and effects
 * on monsters. MissileFire resets the pooled object, lets CheckType load the kind and its special
 * parts, then places and aims the shot; Tick steers it and checks its range and life. The beam has
 * its own path: LaserStart sets it up, Tick then runs just SetLine, and each AttackLaser raises
 * the stack and shows the hit area again. Both paths meet in ContactEnter, which works out the
 * damage and decides what becomes of the missile. mathertank has to be set before CheckType, which
 * reads that slot's battle level.
 */
#include "units/player_missile.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/monster.h"

namespace game {

namespace {

constexpr float kKnockbackPower = 25;
constexpr float kKnockbackTime = 0.2f;
// Enemies further out than this (field coordinates) are never picked by a shell.
constexpr float kSearchHalfWidth = 1050, kSearchHalfHeight = 750;
// Indexed by sti, half the laser stack, so a stack of 0 to 10 covers the six entries.
constexpr std::array<const char*, 6> kBeamStates = {"지속0", "지속1", "지속2", "지속3", "지속4", "지속5"};

DamageSink g_sink = nullptr;

bool ValidSlot(int s) { return s >= 0 && s < Cons::maxunit; }

PlonData* TankRecord(CoreSystem* cs, int kind) {
    return cs ? TankOf(cs->playerdata, kind) : nullptr;
}

// Local up direction of a z angle (degrees), as the object's own transform turns +y.
eng::Vec2 UpOf(float degrees) {
    const float r = degrees * kDegToRad;
    // 0 degrees gives (0, 1) and 90 gives (-1, 0): positive angles turn counter-clockwise, which
    // the sign test in TurnToTarget relies on.
    return {-std::sin(r), std::cos(r)};
}

eng::Vec2 Rotate(eng::Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Distance2D(eng::Vec3 a, eng::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

void SetActive(eng::Object* o, bool on) {
    if (o) o->setActive(on);
}

// Returns nullptr when the model, its muzzle or the named sound is absent, so callers test the
// result and go on silently.
eng::AudioSource* MuzzleSound(eng::Object* model, const char* name) {
    if (!model) return nullptr;
    eng::Object* muzzle = model->find("포탑 / 포구1");
    eng::Object* o = muzzle ? muzzle->findChild(name) : nullptr;
    return o ? o->get<eng::AudioSource>() : nullptr;
}

// The kinds Tick removes once their target is gone. The bomb is not among them because it has a
// mine stage.
bool IsShell(int kind) {
    return kind == 템명::메인T || kind == 템명::단발T || kind == 템명::연발T || kind == 템명::저격T ||
           kind == 템명::미사일T;
}

bool LeavesHitEffect(int kind) {
    return kind == 템명::메인T || kind == 템명::단발T || kind == 템명::연발T || kind == 템명::저격T;
}

}  // namespace

// Scales the chance, not the strength: a part with chance 0.2 is rolled at 0.4 for 메인T, at 0.1 for
// the beam, bomb, laser and quake, and at 0.2 for other kinds.
float SpecialChanceFactor(int missiletype) {
    switch (missiletype) {
        case 템명::메인T: return 2;
        case 템명::지속T:
        case 템명::폭탄T:
        case 템명::레이져T:
        case 템명::지진T: return 0.5f;
        default: return 1;
    }
}

void SetDamageSink(DamageSink sink) { g_sink = sink; }

void DealDamage(Monster& target, float damage, int damagetype, const std::string& name, int mtank) {
    if (g_sink) g_sink(target, damage, damagetype, name, mtank);
    else target.GetDamaged(damage, damagetype, name, mtank);
}

// Zero is spitem::bonusdmg, so a zero-filled array would name four bonus-damage parts instead of
// four empty positions.
PlayerMissile::PlayerMissile() { spitemtype.fill(emptyslot); }

// --- helpers -----------------------------------------------------------------------------

eng::Vec3 PlayerMissile::FieldPos(const eng::Object& o) const {
    // Converts a world position to the frame of the missile's own localPosition, so the two can be
    // subtracted; without a parent the world position is already in that frame.
    const eng::Object* field = object().parent();
    return field ? field->inverseTransformPoint(o.position()) : o.position();
}

eng::Object* PlayerMissile::SlotTank() const {
    CoreSystem* cs = CoreSystem::SharedSystem();
    return cs && ValidSlot(mathertank) ? cs->playingtank[static_cast<size_t>(mathertank)] : nullptr;
}

void PlayerMissile::ShowPart(const char* name, bool on) { SetActive(object().findChild(name), on); }

void PlayerMissile::SetVelocity() {
    if (auto* c = object().get<eng::Collider>()) c->velocity = object().up() * speed;
}

// Needs a non-null g_target; both callers test it first. It changes the angle alone, so the caller
// must call SetVelocity for the flight to follow.
bool PlayerMissile::TurnToTarget(float maxstep) {
    eng::Object& self = object();
    const eng::Vec3 p = self.localPosition(), t = FieldPos(*g_target.get());
    eng::Vec2 v{t.x - p.x, t.y - p.y};
    const float len = v.length();
    if (len == 0) return false;  // no direction: the angle stays
    v = v / len;
    const float z = self.localRotation();
    const eng::Vec2 u = UpOf(z);
    // Both vectors have unit length, so a dot product of 1 means already facing the target;
    // rounding can take it slightly above 1.
    if (u.x * v.x + u.y * v.y >= 1) return false;
    const float a = DegreesBetween(u, v);
    const float step = std::min(maxstep, a);
    // The cross product's sign picks the shorter way round. Facing 0 degrees with the target to
    // the right, u is (0, 1), v is (1, 0) and e is -1, so a step of 2.8 turns the missile to -2.8.
    const float e = u.x * v.y - u.y * v.x;
    float result = e >= 0 ? z + step : z - step;
    if (std::isnan(result)) result = z;
    self.setLocalRotation(result);
    return true;
}

bool PlayerMissile::HitsWithArea() const {
    return missiletype == 템명::지속T || missiletype == 템명::레이져T || missiletype == 템명::지진T ||
           (missiletype == 템명::폭탄T && mineon == 1);
}

// --- life ----------------------------------------------------------------------------------

void PlayerMissile::OnShow() {
    ShowPart("폭발T", false);
    ShowPart("주무기", true);
    ShowPart("주무기빛", true);
    // Restarts the clock, so the time spent hidden in the pool does not count as the first step.
    RStartTime = eng::Time::realtimeSinceStartup();
}

void PlayerMissile::MissileFire(const ShotDef& shot) {
    const int gettanknum = shot.kind;
    stopmissile = false;
    // CheckTarget skips both the current and the previous target, so references left from an
    // earlier flight would hide those enemies from this shot.
    g_target = g_prvtarget = beamobj = nullptr;
    speed = 700;
    fullang = 2880;
    itemname = shot.model;
    damage = shot.damage;
    mineon = 0;
    mrange = shot.range;
    shootpos = shot.from;
    mathertank = shot.slotIndex;

    // Must follow the defaults above, because it sets speed to 0 for the strikes and the beam, and
    // must follow itemname and mathertank, which it reads.
    CheckType(gettanknum);

    // Resulting speeds are 800 for 미사일T, 700 * 2 = 1400 for 저격T and 700 * 1.3 = 910 for 메인T and
    // 단발T. All four turn at 140 degrees per second; the rest keep 2880.
    if (gettanknum == 템명::미사일T) {
        speed = 800;
        fullang = 140;
    } else if (gettanknum == 템명::저격T) {
        speed *= 2;
        fullang = 140;
    } else if (gettanknum == 템명::메인T || gettanknum == 템명::단발T) {
        speed *= 1.3f;
        fullang = 140;
    }

    CoreSystem* cs = CoreSystem::SharedSystem();
    if (eng::Object* slot = SlotTank()) {
        eng::Object* model = slot->findChild(itemname);
        if (gettanknum == 템명::단발T)
            if (eng::AudioSource* s = MuzzleSound(model, "단발T")) {
                s->setTime(0);
                s->Play();
            }
        if (model)
            if (auto* a = model->get<eng::Animator>()) a->Play(itemname);
    }

    eng::Object* turret = cs && ValidSlot(mathertank) ? cs->playerdata.batchtanktop[static_cast<size_t>(mathertank)] : nullptr;
    lshootang = turret ? turret->rotation() : 0;
    // With the turret at 90 degrees, a muzzle offset of (0, 60) becomes (-60, 0) before the tank's
    // field position is added. The missile has to be placed before CheckTarget, which measures
    // from it.
    addvec = Rotate(shot.muzzle, lshootang);
    object().setLocalPosition(eng::Vec3(addvec) + shootpos);

    if (shot.target) g_target = shot.target;
    else CheckTarget(shot.range);
    // With nothing to shoot at, the missile goes straight back to the pool, and ObjDisable sets
    // the tank's record to idle.
    if (!g_target) {
        ObjDisable();
        return;
    }
    // This kind leaves at the salvo angle and curves toward its target in later ticks; the others
    // face the target at once.
    if (gettanknum == 템명::미사일T) {
        object().setRotation(shot.angle);
        SetVelocity();
    } else {
        GoToTarget();
    }
}

void PlayerMissile::CheckType(int gettype) {
    deltimer = 0;
    missiletype = gettype;

    // Special parts: a special weapon fitted in the position's slot, once the battle level opens it.
    CoreSystem* cs = CoreSystem::SharedSystem();
    const PlonData* rec = TankRecord(cs, gettype);
    // ingamelevel is indexed from 1 for the tanks while mathertank counts from 0. Without a system
    // or a valid slot the level is 0, which opens no special position.
    const int level = cs && ValidSlot(mathertank) ? cs->ingamelevel[static_cast<size_t>(mathertank) + 1] : 0;
    for (int p = 0; p < kSpecialPositions; ++p) {
        const size_t i = static_cast<size_t>(p);
        // Emptied before any of the checks below can skip the position, so parts from the
        // missile's previous use cannot carry over.
        spitemtype[i] = emptyslot;
        spitemper[i] = spitemset[i] = 0;
        if (!rec) continue;
        const int eq = rec->eqdata[static_cast<size_t>(kSpecialSlots[i])].eqnum;
        if (eq == emptyslot) continue;  // nothing fitted: never read the tables for it
        const InvenTory* entry = cs->Entry(eq);
        if (!entry) continue;
        const int n = entry->itemnum;
        const int kind = ItemKindOf(n);
        // Accepts kinds 100 to 199 at a sufficient battle level: position 0 needs level 2 and
        // position 3 needs level 5. Kind 103 is then stored as 3, which is spitem::stun.
        if (kind < 100 || kind > 199 || !IsItemNumber(n) || level < kSpecialLevels[i]) continue;
        const ItemData& item = cs->ItemAt(n);
        spitemtype[i] = kind % 100;
        // For a special part the item's damage field holds the trigger chance, and its speed field
        // holds the strength or duration passed to the effect.
        spitemper[i] = item.damage;
        spitemset[i] = item.speed;
    }

    ShowPart("주무기", true);
    ShowPart("주무기빛", true);
    for (const char* n : {"화염", "얼음구름", "독구름", "폭발T", "레이져T", "지속T", "지진T"}) ShowPart(n, false);

    if (gettype >= 템명::메인T && gettype <= 템명::미사일T && !itemname.empty()) {
        const float from = eng::Random::value();  // shell and light run in step
        for (const char* n : {"주무기", "주무기빛"})
            if (eng::Object* o = object().findChild(n))
                if (auto* a = o->get<eng::Animator>()) a->Play(itemname, 0, from);
    }

    if (gettype == 템명::레이져T || gettype == 템명::지진T) {
        ShowPart("주무기", false);
        ShowPart("주무기빛", false);
        ShowPart(gettype == 템명::레이져T ? "레이져T" : "지진T", true);
        // Marks the tank as shooting for as long as the strike lasts; ObjDisable sets it back to
        // idle when deltimer runs out.
        if (PlonData* r = TankRecord(cs, gettype)) r->plonstats = TankStats::shot;
        speed = 0;
        deltimer = gettype == 템명::레이져T ? kLaserLife : kQuakeLife;
    } else if (gettype == 템명::지속T) {
        // deltimer stays 0 here, so the beam has no time limit; SetLine decides when it ends.
        ShowPart("주무기", false);
        ShowPart("주무기빛", false);
        ShowPart("지속T", true);
        speed = 0;
    } else if (gettype == 템명::폭탄T) {
        deltimer = 0;
    }
}

void PlayerMissile::Tick() {
    const double now = eng::Time::realtimeSinceStartup();
    // Real time is scaled by hand: 0.02 s at time scale 2 gives a step of 0.04. The subtraction is
    // done in double before narrowing, which keeps small steps exact on a large clock value.
    RTimer = static_cast<float>((now - RStartTime) * eng::Time::timeScale());
    RStartTime = now;

    if (missiletype == 템명::지속T) {
        SetLine();
        return;
    }
    eng::Object& self = object();
    // A hard limit for whatever is still flying. With a range of 300, a bomb settles as a mine at
    // 300 and a shell still chasing is removed beyond 600.
    if (Distance2D(self.localPosition(), shootpos) > 2 * mrange) {
        ObjDisable();
        return;
    }
    if (!g_target || !g_target->activeInHierarchy()) {
        if (missiletype == 템명::폭탄T && mineon == 0) {
            BecomeMine();
        } else if (IsShell(missiletype)) {
            ObjDisable();
            return;
        }
    }
    if (missiletype == 템명::폭탄T && mineon == 0 && Distance2D(self.localPosition(), shootpos) >= mrange) {
        // Set before the steering check below; otherwise FollowingTarget could turn the new mine
        // and give it speed again.
        stopmissile = true;
        BecomeMine();
    }
    if (self.activeInHierarchy() && g_target && !stopmissile) FollowingTarget();
    // Zero means no limit, so the value is tested before it is reduced. A laser strike of about
    // 0.306 s with steps of 0.1 s ends on the fourth step.
    if (deltimer > 0) {
        deltimer -= RTimer;
        if (deltimer <= 0) ObjDisable();
    }
}

// mineon changes first, so HitsWithArea already accepts the blast area's contacts when that area
// is shown. From then on contacts of the bomb's own body are ignored.
void PlayerMissile::BecomeMine() {
    mineon = 1;
    deltimer = kMineLife;
    if (auto* c = object().get<eng::Collider>()) c->velocity = {};
    ShowPart("폭발T", true);
    ShowPart("주무기", false);
    ShowPart("주무기빛", false);
}

void PlayerMissile::FollowingTarget() {
    if (!g_target->activeInHierarchy()) {
        g_target = nullptr;
        ObjDisable();
        return;
    }
    // The turn limit is rate times step: in 0.02 s, 2880 allows 57.6 degrees and 140 allows 2.8.
    // When no turn is made, the velocity already points the right way.
    if (TurnToTarget(RTimer * static_cast<float>(fullang))) SetVelocity();
}

void PlayerMissile::GoToTarget() {
    // No two directions are more than 180 degrees apart, so a limit of 360 faces the target in one
    // call. The velocity is set regardless, since TurnToTarget returns false when the missile
    // already faces it.
    if (g_target) TurnToTarget(360);
    SetVelocity();
}

void PlayerMissile::CheckTarget(float distance) {
    eng::Object* best = nullptr;
    if (CoreSystem* cs = CoreSystem::SharedSystem()) {
        const eng::Object* field = object().parent();
        // The inverse is computed once for the whole loop instead of once per enemy through
        // FieldPos.
        const eng::Affine toField = field ? field->worldMatrix().inverse() : eng::Affine{};
        const eng::Vec3 p = object().localPosition();
        const eng::Vec2 u = UpOf(object().localRotation());
        // Starting from the search distance makes it an exclusive limit: an enemy exactly that far
        // away is not chosen, and of two equally near ones the earlier in the list wins.
        float nearest = distance;
        for (eng::Object* o : cs->enemy) {
            if (!o || o == g_target || o == g_prvtarget || !o->activeInHierarchy()) continue;
            const eng::Vec3 q = toField.apply(o->position());
            if (std::fabs(q.x) >= kSearchHalfWidth || std::fabs(q.y) >= kSearchHalfHeight) continue;
            const float dx = q.x - p.x, dy = q.y - p.y;
            if (dx * u.x + dy * u.y < 0) continue;  // behind the missile
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < nearest) {
                nearest = d;
                best = o;
            }
        }
    }
    // The old target moves to g_prvtarget even when the search found nothing; g_target is then
    // null, which callers must check.
    g_prvtarget = g_target;
    g_target = best;
}

void PlayerMissile::ObjDisable() {
    // The record is found through missiletype, so that field must still hold the fired kind when
    // the missile is put away.
    if (PlonData* r = TankRecord(CoreSystem::SharedSystem(), missiletype)) r->plonstats = TankStats::idle;
    object().setActive(false);
}

void PlayerMissile::HitAnim(eng::Collider& target) {
    eng::Object& enemy = target.object();
    for (const char* n : {"적바닥", "적1", "적2"})
        if (eng::Object* c = enemy.findChild(n))
            if (eng::Object* hurt = c->findChild("hurt"))
                if (auto* a = hurt->get<eng::Animator>()) a->Play("피격");
}

void PlayerMissile::ElectEffect() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs || !cs->Allobj || !cs->ingame) return;
    const eng::Object* tpl = cs->Allobj->find(std::string(kTemplateFolder) + " / 이펙트 / 감전");
    eng::Object* group = cs->ingame->findChild("이펙트묶음");
    if (!tpl || !group) return;
    eng::Object* fx = tpl->cloneInto(group);
    fx->setLocalScale({1, 1, 1});
    fx->setPosition(object().position());
    fx->setActive(true);
}

// --- contacts ------------------------------------------------------------------------------

void PlayerMissile::ContactEnter(eng::Collider& other, bool area) {
    // Drops contacts from the collider that does not count for this kind at this moment, so one
    // touch is not processed through both the body and the area.
    if (area != HitsWithArea()) return;
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const eng::Vec3 p = object().localPosition();
    // The field's origin is its centre, so a map 2000 wide accepts x from -1000 to 1000; hits
    // beyond the edge do nothing.
    if (std::fabs(p.x) > cs->mapsize.x / 2 || std::fabs(p.y) > cs->mapsize.y / 2) return;
    eng::Object& enemy = other.object();
    if (enemy.tag != "monsterS") return;
    Monster* m = enemy.get<Monster>();
    if (!m) return;

    // Armor is a fraction: damage 100 against armor 0.3 gives 70. A pierce part of 0.5 later adds
    // 0.5 * 100 * 0.3 = 15, making 85, and a corr of 0.2 on the monster raises that to 102.
    rdamage = damage - damage * m->armor;
    const bool slot = ValidSlot(mathertank);
    const size_t s = slot ? static_cast<size_t>(mathertank) : 0;
    if (slot && cs->HasDebuff(mathertank, Debuff::AttackDown) && cs->playerdata.inbuf[s] != buff::dfbuf)
        rdamage *= 0.5f;

    if (LeavesHitEffect(missiletype)) {
        // A full pool leaves this hit without its effect.
        const int i = cs->CheckEnemyhit();
        if (i >= 0) {
            eng::Object* fx = cs->enemyhit[static_cast<size_t>(i)];
            fx->setPosition(object().position());
            fx->setActive(true);
        }
    }

    // Comes before the target test below, so an enemy that a shell merely passes can still be
    // stunned, iced or pushed.
    if (slot && cs->ingamelevel[s + 1] >= 1) {
        const float factor = SpecialChanceFactor(missiletype);
        for (size_t i = 0; i < kSpecialPositions; ++i) {
            const int kind = spitemtype[i];
            if (kind < spitem::bonusdmg || kind > spitem::corr) continue;
            const float c = spitemper[i] * factor;
            if (!(c > eng::Random::value())) continue;
            const float v = spitemset[i];
            switch (kind) {
                // Bonus damage works on the running total, so position order matters. From 70,
                // bonus 0.2 and then 15 of pierce gives 99, while pierce first gives 102.
                case spitem::bonusdmg: rdamage += v * rdamage; break;
                case spitem::knockback: m->CCset(kKnockbackPower, kKnockbackTime); break;
                case spitem::pierce: rdamage += v * damage * m->armor; break;
                case spitem::stun: m->CCset(0, v); break;
                case spitem::ice: m->Setice(v); break;
                case spitem::corr: m->Setcorr(v); break;
            }
        }
    }

    rdamage += rdamage * m->corr;

    // These kinds damage each enemy that reaches this point, target or not, so they are handled
    // before the target test.
    if (missiletype == 템명::레이져T || missiletype == 템명::지진T || (missiletype == 템명::폭탄T && mineon == 1)) {
        DealDamage(*m, rdamage, missiletype, itemname, mathertank);
        HitAnim(other);
    }
    if (&enemy != g_target) return;  // passed through on the way: no shell damage
    if (missiletype == 템명::지속T) {
        // Each stack adds a tenth: 100 damage becomes 150 at stack 5 and 200 at the cap of 10.
        DealDamage(*m, rdamage * (1 + 0.1f * static_cast<float>(laserstack)), missiletype, itemname, mathertank);
        HitAnim(other);
        // Hiding the hit area ends this attack tick's strike; AttackLaser shows it again for the
        // next one.
        SetActive(object().find("지속T / 타격"), false);
    }
    stopmissile = true;
    const bool areaKind = missiletype == 템명::지속T || missiletype == 템명::폭탄T || missiletype == 템명::레이져T ||
                          missiletype == 템명::지진T;
    if (!areaKind) {
        DealDamage(*m, rdamage, missiletype, itemname, mathertank);
        HitAnim(other);
        ObjDisable();
    }
    // A flying bomb does no damage with its body. Touching its target turns it into a mine, and
    // the blast area's own contacts then deal the damage.
    if (missiletype == 템명::폭탄T && mineon == 0) BecomeMine();
}

// Unlike ContactEnter, this has no kind or area test: a monster leaving either the body or a hit
// area gets the call.
void PlayerMissile::OnContactExit(eng::Collider& other) {
    if (other.object().tag != "monsterS") return;
    if (Monster* m = other.object().get<Monster>()) m->DisiblePoison();
}

void MissileHitArea::OnContactEnter(eng::Collider& other) {
    if (PlayerMissile* pm = object().getInParent<PlayerMissile>()) pm->ContactEnter(other, true);
}

void MissileHitArea::OnContactExit(eng::Collider& other) {
    if (PlayerMissile* pm = object().getInParent<PlayerMissile>()) pm->OnContactExit(other);
}

void beaminspector::load(const eng::Fields& f, eng::SceneLoadContext&) { eqlink = f.integer("eqlink", eqlink); }

// --- the continuous beam -------------------------------------------------------------------

void PlayerMissile::LaserStart(eng::Object* gettank, eng::Vec2 missilepos, eng::Object* gettarget, int t, int e,
                               int gettanknum, const std::string& getitemname, float shootang, float range,
                               float getdamage) {
    tank = gettank;
    lmissilepos = missilepos;
    lshootang = shootang;
    g_target = gettarget;
    laserstack = 0;
    // Set before CheckType, which reads this slot's battle level to open the special parts.
    lat = mathertank = t;
    lae = e;
    CheckType(gettanknum);
    itemname = getitemname;
    mrange = range;
    damage = getdamage;
    // A hit area left shown by an earlier beam would strike before the first attack tick.
    SetActive(object().find("지속T / 타격"), false);
    // Collapses the length left by an earlier beam; SetLine then places and stretches it in the
    // same call, or ends it at once if its conditions already fail.
    SetLaserSize(0);
    SetLine();
}

void PlayerMissile::AttackLaser() {
    eng::Object* model = tank ? tank->findChild(itemname) : nullptr;
    eng::AudioSource* start = MuzzleSound(model, "지속T");
    eng::AudioSource* hold = MuzzleSound(model, "지속T유지");
    // The stack is tested before it is raised. The first call starts the opening sound, the next
    // eight let it play on, and from the tenth call the holding sound takes over.
    if (laserstack == 0) {
        if (start) {
            start->mute = false;
            start->setTime(0);
            start->Play();
        }
        if (hold) hold->mute = true;
    } else if (laserstack <= 8) {
        if (start) start->mute = false;
        if (hold) hold->mute = true;
    } else {
        if (start) {
            start->mute = true;
            start->setTime(0);
        }
        if (hold) hold->mute = false;
    }

    // Raised once per attack and capped at 10. Halving gives the picture stage: stack 1 is stage
    // 0, stacks 2 and 3 are stage 1, and 10 is stage 5.
    laserstack = std::min(laserstack + 1, kMaxLaserStack);
    sti = laserstack / 2;

    for (const char* n : {"주무기", "주무기빛", "화염", "얼음구름", "독구름", "폭발T", "레이져T", "지진T"}) ShowPart(n, false);
    eng::Object* beam = object().findChild("지속T");
    SetActive(beam, true);
    SetActive(beam ? beam->findChild("타격") : nullptr, true);

    if (auto* a = beam ? beam->get<eng::Animator>() : nullptr) {
        const std::string state = kBeamStates[static_cast<size_t>(std::clamp(sti, 0, 5))];
        a->Play(state, 0, eng::Random::value());
        if (sti != prvsti) {
            a->Play(state);
            prvsti = sti;
        }
    } else {
        prvsti = sti;
    }
}

void PlayerMissile::SetLine() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    const PlonData* rec =
        ValidSlot(lat) ? TankRecord(cs, cs->playerdata.batchtank[static_cast<size_t>(lat)]) : nullptr;
    const Monster* target = g_target ? g_target->get<Monster>() : nullptr;
    // The beam belongs to a tank that stands still, is not stunned and still aims at this same
    // target; losing any of these, or a target that turns ghost, ends it.
    if (!rec || !tank || rec->plonstats == TankStats::move || cs->HasDebuff(lat, Debuff::Stun) ||
        rec->tanktarget != g_target || (target && target->GetGhost())) {
        EndBeam();
        return;
    }
    if (!g_target || !g_target->activeInHierarchy()) {
        EndBeam();
        return;
    }
    eng::Object& self = object();
    // Read again each step so the beam's origin follows the turning turret. Position comes first,
    // then direction, then length, as each depends on the one before.
    if (eng::Object* turret = cs->playerdata.batchtanktop[static_cast<size_t>(lat)]) lshootang = turret->rotation();
    addvec = Rotate(lmissilepos, lshootang);
    self.setLocalPosition(FieldPos(*tank) + eng::Vec3(addvec));
    cs->LookPosition(&self, g_target->position(), -1, false, -1);
    if (eng::Object* shell = self.findChild("주무기"))
        if (eng::Object* light = self.findChild("주무기빛")) light->setPosition(shell->position() - eng::Vec3{5, -5, 0});
    // Measured to the target's edge. At distance 400 with targetsize 50 the length is 350, so the
    // beam needs a range of at least 370.1: 371 holds it and 370 ends it.
    const float length = Distance2D(self.localPosition(), FieldPos(*g_target.get())) - rec->targetsize;
    SetLaserSize(length);
    if (mrange < length + kBeamMargin) EndBeam();
}

void PlayerMissile::SetLaserSize(float size) {
    eng::Object* beam = object().findChild("지속T");
    if (!beam) return;
    // The pictures are drawn about their centre: half a length out, the beam starts at the
    // muzzle, and its hit area sits at the far end.
    const eng::Vec2 s{80, size};
    if (auto* sr = beam->get<eng::SpriteRenderer>()) sr->size = s;
    const eng::Vec3 at = beam->localPosition();
    beam->setLocalPosition({at.x, size / 2, at.z});
    if (eng::Object* mask = beam->findChild("마스크"))
        if (auto* sr = mask->get<eng::SpriteRenderer>()) sr->size = s;
    // The hit area is a child of the beam, which is itself moved out by half. For a length of 350
    // the two offsets of 175 add up to the far end, provided the beam is unscaled.
    if (eng::Object* hit = beam->findChild("타격")) {
        const eng::Vec3 h = hit->localPosition();
        hit->setLocalPosition({h.x, size / 2, h.z});
    }
}

// BeamOff needs tank and itemname to find the sounds, so both are left set; ObjDisable then idles
// the tank's record and hides the missile.
void PlayerMissile::EndBeam() {
    SetLaserSize(0);
    g_target = nullptr;
    BeamOff();
    ObjDisable();
}

void PlayerMissile::BeamOff() {
    if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->beamobj = nullptr;
    // Falls back to the tank in the firing slot when no beam tank was stored. The sounds are
    // muted, not stopped, and AttackLaser unmutes them as the next beam builds up.
    eng::Object* t = tank ? tank : SlotTank();
    eng::Object* model = t ? t->findChild(itemname) : nullptr;
    for (const char* n : {"지속T", "지속T유지"})
        if (eng::AudioSource* s = MuzzleSound(model, n)) s->mute = true;
}

}  // namespace game
