/*
 * Runs the life of a pooled enemy, from spawn through movement and skills to its removal.
 * MonsterSpawn shows a free pool object and has MonsterRes overwrite what its last life left;
 * MonsterStep then calls CheckTimer on the visible enemies, which counts the timers down, settles
 * movespeed and heading, and last of all writes the collider's velocity. Stuns, slows, shields and
 * heals from outside only store values, which CheckTimer acts on or lets run out in its next
 * steps. Buildings share the same code but have no waypoint and no speed.
 */
#include "units/monster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/constants.h"
#include "core/number_text.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "units/battle_links.h"
#include "core/monster_data.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"

namespace game {

namespace {

// Depth is left out: only x and y count for ranges and path lengths.
float Distance(eng::Vec3 a, eng::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// World rotation (degrees) whose up direction points from `from` to `to`.
float FacingAngle(eng::Vec3 from, eng::Vec3 to) {
    // Zero is straight up and angles grow counter-clockwise: a target 10 to the right gives
    // atan2(-10, 0) = -90, one to the left +90.
    return std::atan2(-(to.x - from.x), to.y - from.y) * kRadToDeg;
}

// Signed shortest turn from a to b, in -180..180.
float DeltaAngle(float a, float b) {
    // fmod keeps the sign of its input, so both corrections are needed: from 170 to -170 the
    // difference is -340, and adding 360 gives a turn of +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Accepts null so that the result of findChild can be passed straight in; a part the object lacks
// is skipped.
void SetActive(eng::Object* o, bool on) {
    if (o) o->setActive(on);
}

// Sets the world rotation, not the local one, which keeps a child upright however its parent is
// turned.
void ZeroWorldRotation(eng::Object* o) {
    if (o) o->setRotation(0);
}

}  // namespace

Monster::Monster() { mtank = emptyslot; }

eng::Collider* Monster::body() const { return object().get<eng::Collider>(); }
eng::Animator* Monster::anim() const { return object().get<eng::Animator>(); }

void Monster::OnShow() {
    // The waypoint belongs to the previous life; MonsterRes supplies the new one.
    nextpoint = nullptr;
    randommovevec = {};
    IntSize();
}

// Radius within which a tower acts. Names outside the list, walking enemies included, get 0.
float Monster::RangeOf(const std::string& name) {
    if (name == "데미지타워") return 350;
    if (name == "이속감소타워") return 500;
    if (name == "스턴타워") return 300;
    if (name == "공격력감소타워") return 400;
    if (name == "이속증가타워") return 600;
    if (name == "체력회복타워") return 250;
    return 0;
}

// Start value times round growth, the type's factor and the difficulty factor, cut to a whole
// number. Example: starthp 1000, diflevel 1, round 3, gethp 2 gives 1000 x 1.2 = 1200, then x 2 x
// 0.9 = 2160.
float Monster::SpawnHp(float starthp, int diflevel, int round, float gethp, bool building) {
    // In double: 3500 x 0.9f would truncate to 3149.
    const double g = diflevel == 1 ? 0.1 : diflevel == 2 ? 0.2 : 0.05;
    const double l = diflevel == 0 ? 0.8 : diflevel == 1 ? 0.9 : diflevel == 2 ? 1.0 : 0.7;
    double s = starthp;
    // Growth counts from round 1, which adds nothing, and stops at +10, eleven times the start
    // value; at 0.1 per round that is round 101. Buildings do not grow with the rounds.
    if (!building) s *= 1.0 + std::min(g * (round - 1), 10.0);
    // The tiny addition lifts a product that lands a hair below a whole number, which trunc would
    // otherwise lower by one.
    return static_cast<float>(std::trunc(s * gethp * l + 1e-9));
}

// Every status a previous life may have left behind: a pooled enemy starts clean.
void Monster::ResetStatus() {
    corr = ice = 0;
    knockbacktime = knockbackpoewr = 0;
    inshild = 0;
    inshildtimer = 0;
    ghost = 0;
    ghosttimer = 0;
    addspeed = addspeedtimer = 0;
    inpoison = false;
    // Idle is -1 here and not 0, because CheckTimer treats a stun or slow time of 0 as still
    // running. The shield and ghost timers are tested with > 0, so 0 is idle for them.
    stuntime = -1;
    slowtime = -1;
    slow = 0;
    mtank = emptyslot;
    skillon = false;
    randper = 0;
}

// Rewrites a pooled object as a new enemy. The name has to be set before IntSize, which derives
// the range from it, and the position before the heading, which is measured from it.
void Monster::MonsterRes(const std::string& getname, float gethp, float getsize, float getdamage, float getspeed,
                         int getarmor, eng::Vec3 respos, const std::string& /*imgpath*/, eng::Object* firstpoint,
                         float getskilltime, const MonsterBattle& battle) {
    eng::Object& self = object();
    monstername = getname;
    monstersize = getsize;
    const bool building = IsBuilding();
    // The path is a chain of nested markers: the first child of a marker is the next one, and
    // firstpoint itself is only the place of the spawn.
    nextpoint = !building && firstpoint ? firstpoint->child(0) : nullptr;
    SetActive(self.findChild("이동불가블럭"), building);
    SetActive(self.findChild("이동불가"), building);

    // bfhp starts equal to monsterhp, so CheckTimer sees no change and the health bar stays hidden
    // until the first gain or loss.
    monsterfullhp = monsterhp = bfhp = SpawnHp(battle.starthp, battle.diflevel, battle.round, gethp, building);
    RTimer = 0;
    monsterdamage = getdamage;
    ResetStatus();
    skillcooltime = skilltime = getskilltime;
    // Stored as a fifth of the table value: 3 becomes 0.6. GetMonsterDefInfo multiplies by 5 to
    // show the 3 again.
    armor = getarmor * 0.2f;

    eng::Object* hpbar = self.findChild("체력바");
    if (hpbar) {
        const float width = building ? 72 : 52;
        // The bar's picture is a child with the same name as its holder, hence the second lookup.
        if (eng::Object* bar = hpbar->findChild("체력바"))
            if (auto* sr = bar->get<eng::SpriteRenderer>()) sr->size.x = width;
        if (eng::Object* g = hpbar->findChild("게이지"))
            if (auto* rt = g->get<eng::RectTransform>()) rt->sizeDelta.x = width;
    }
    SetActive(hpbar, false);
    self.setRotation(0);
    for (const char* n : {"적1", "적1빛", "빙글본체"})
        if (eng::Object* c = self.findChild(n)) c->setLocalRotation(0);
    if (eng::Object* c = self.find("빙글본체 / 빙글빙글")) c->setLocalRotation(0);

    const std::string sprite = std::string(kMonsterSpriteFolder) + getname;
    for (const char* n : {"적1", "적1빛"})
        if (eng::Object* c = self.findChild(n))
            if (auto* sr = c->get<eng::SpriteRenderer>()) sr->sprite = sprite;
    for (const char* n : {"적바닥", "적1", "적2"})
        if (eng::Object* c = self.findChild(n))
            if (eng::Object* hurt = c->findChild("hurt"))
                if (auto* a = hurt->get<eng::Animator>()) a->Play("피격끝");

    SetActive(self.findChild("타겟팅"), false);
    CloseRange();
    // The player may still have this pooled object selected from its former life; the selection
    // must not carry over to the new enemy.
    if (battle.targetting && *battle.targetting == &self) {
        *battle.targetting = nullptr;
        BattleLinks::CloseMonsterInfo();
    }

    // Moved under its group before the position is set, so the world position given below holds
    // whatever the group's own placement.
    if (battle.enemygroup)
        if (eng::Object* group = battle.enemygroup->findChild(getname)) self.setParent(group);
    // A random start offset keeps enemies of one kind from animating in step.
    if (eng::Animator* a = anim()) a->Play(getname, 0, eng::Random::value());
    MonsterImgSer(getname);
    // Repeats the call made in OnShow, which still worked with the previous name and so with the
    // previous range.
    IntSize();

    monsterspeed = movespeed = fmovespeed = getspeed;
    self.setPosition(respos);
    // fmovespeed keeps the full speed as the ceiling and CheckTimer climbs to it by 100 per
    // second: a speed of 150 is reached after 1.5 seconds.
    movespeed = 0;  // every enemy starts from rest
    // Offset of the light picture to the upper left, 12 for buildings and 5 for the others. It is
    // applied in world space, so the light falls from the same side at any heading.
    float b = 12;
    if (!building) {
        if (nextpoint) self.setRotation(FacingAngle(self.position(), nextpoint->position()));
        // Turning the body turned its children too; the target mark and the health bar are set
        // upright again.
        ZeroWorldRotation(self.findChild("타겟팅"));
        ZeroWorldRotation(hpbar);
        b = 5;
    }
    if (eng::Object* pic = self.findChild("적1"))
        if (eng::Object* light = self.findChild("적1빛")) {
            const eng::Vec3 p = pic->position();
            light->setPosition({p.x - b, p.y + b, p.z});
        }
    if (eng::Collider* c = body()) c->velocity = {};
}

void Monster::MonsterImgSer(const std::string& getname) {
    eng::Object* spin = object().find("빙글본체 / 빙글빙글");
    eng::Object* satellite = spin ? spin->findChild("위성") : nullptr;
    // These three names have a satellite, whose picture is the enemy's sprite name with "_위성"
    // appended. For others it is hidden and the animator put in the state without one.
    const bool orbits = getname == "힐버프" || getname == "이속버프" || getname == "데미지타워";
    if (satellite) {
        satellite->setActive(orbits);
        if (orbits)
            if (auto* sr = satellite->get<eng::SpriteRenderer>())
                sr->sprite = std::string(kMonsterSpriteFolder) + getname + "_위성";
    }
    if (spin)
        if (auto* a = spin->get<eng::Animator>())
            a->Play(orbits ? "빙글빙글" : "위성없음", 0, orbits ? eng::Random::value() : 0);
    if (eng::Object* light = object().findChild("불빛"))
        SetActive(light->findChild("빠른콩"), getname == "빠른콩");
}

// Derives the collider sizes from the picture, so it has to run again whenever name or picture
// size changes. A 90 x 60 picture gives w 45 and h 30: the block becomes 45 x 30, "이동불가" 50 x 35,
// the body 30 x 20, and sizeX is 90 again.
void Monster::IntSize() {
    eng::Object& self = object();
    float w = 0, h = 0;
    eng::Object* pic = self.findChild("적1");
    if (pic)
        if (auto* sr = pic->get<eng::SpriteRenderer>()) {
            w = sr->size.x / 2;
            h = sr->size.y / 2;
        }
    targetsize = h / 3;
    fullsize = h;
    // An object shown before MonsterRes has named it gets a placeholder name, for which RangeOf
    // returns 0.
    if (monstername.empty()) monstername = "0";
    monsterrange = RangeOf(monstername);
    if (eng::Object* o = self.findChild("이동불가"))
        if (auto* c = o->get<eng::Collider>()) c->size = {w + 5, h + 5};
    if (eng::Object* o = self.findChild("이동불가블럭"))
        if (auto* c = o->get<eng::Collider>()) c->size = {w, h};
    if (eng::Collider* c = body()) {
        // A capsule's long side is its axis: lying when the picture is at least as wide as high.
        const float a = w * 2 / 3, bb = h * 2 / 3;
        c->size = w >= h ? eng::Vec2{std::max(a, bb), std::min(a, bb)} : eng::Vec2{std::min(a, bb), std::max(a, bb)};
    }
    sizeX = w * 2;
}

// One step of an enemy. The order matters: acceleration, knock-back and stun write movespeed in
// turn, the later one overriding the earlier, and the turn rate and the velocity at the end use
// the result.
void Monster::CheckTimer(const MonsterBattle& battle) {
    eng::Object& self = object();
    // Buildings stand where the map put them: distance never removes them.
    if (!IsBuilding() && battle.playingplayer &&
        Distance(self.position(), battle.playingplayer->position()) >= kDespawnDistance) {
        Despawn(battle);
        // The enemy has left the field, so none of the timers, skills or movement below may run
        // for it.
        return;
    }
    const float dt = eng::Time::deltaTime();
    RTimer = dt;

    // Any change since the last step, damage or healing, shows the bar and refills the gauge: 30
    // of 120 gives 0.25. The clamp covers health below zero, and a full health of 0 gives an empty
    // gauge instead of a division by zero.
    if (monsterhp != bfhp) {
        bfhp = monsterhp;
        if (eng::Object* hpbar = self.findChild("체력바")) {
            hpbar->setActive(true);
            if (eng::Object* g = hpbar->findChild("게이지"))
                if (auto* img = g->get<eng::Image>())
                    img->fillAmount = monsterfullhp > 0 ? std::clamp(monsterhp / monsterfullhp, 0.0f, 1.0f) : 0.0f;
        }
    }

    // The climb starts from whatever the last step left. After a knock-back of 50, movespeed is
    // -50, so the enemy goes on sliding back for half a second before it walks.
    if (fmovespeed >= movespeed) movespeed = std::min(movespeed + 100 * dt, fmovespeed);

    // Knock-back pushes for its time; afterwards the push dies away whichever its sign, so a
    // later stun holds the monster instead of sliding it.
    knockbacktime -= dt;
    // A positive power drives the enemy backwards, a negative one forwards. The assignment
    // replaces the acceleration just added, so the push keeps its strength for its whole time.
    if (knockbacktime >= 0) {
        movespeed = -knockbackpoewr;
    } else if (knockbackpoewr < 0) {
        // The remaining push shrinks by 125 per second and the limit at 0 keeps it from changing
        // sign: a power of 250 is gone after 2 seconds.
        knockbackpoewr = std::min(knockbackpoewr + 125 * dt, 0.0f);
    } else if (knockbackpoewr > 0) {
        knockbackpoewr = std::max(knockbackpoewr - 125 * dt, 0.0f);
    }

    eng::Animator* a = anim();
    if (stuntime >= 0) {
        stuntime -= dt;
        // Only what is left of a push moves a stunned enemy. With none left movespeed is 0, so it
        // has to accelerate from rest once the stun ends.
        movespeed = 0 - knockbackpoewr;
        if (a && monstersize < kBuildingSize) a->speed = 0;
    } else if (a) {
        // With ice at 0, a slow lowers the playing speed from 0.6 to 0.42, the same 30 percent
        // that it takes off the movement.
        a->speed = 0.6f + 0.6f * ice - 0.18f * slow;
    }

    // A cooldown of 0 means no timed skill, and the timer stands still until readytime has run
    // out.
    if (skillcooltime > 0 && !skillon && battle.readytime <= 0) {
        skilltime -= dt;
        // The timer runs on during a stun but the skill waits: one that came due meanwhile is used
        // in the first step with no stun left.
        if (skilltime <= 0 && stuntime <= 0) {
            // The pause for the skill is an ordinary stun, which is what halts the enemy while it
            // acts.
            stuntime = std::max(stuntime, 0.0f) + kSkillPause;
            // A use restarts the timer, an empty one included (a run-out timer would renew the
            // pause each time it ends and hold the monster for good); only a firing tower with
            // nothing to fire at tries again after the pause.
            if (ActiveMonsterSkill()) skilltime = skillcooltime - kSkillPause;
        }
    }

    addspeedtimer -= dt;
    if (addspeedtimer <= 0 && addspeed > 0) addspeed = 0;
    if (inshildtimer > 0) {
        inshildtimer -= dt;
        if (inshildtimer <= 0) inshild = 0, inshildtimer = 0;
    }
    if (ghosttimer > 0) {
        ghosttimer -= dt;
        if (ghosttimer <= 0) {
            // A spent ghost goes to 2, not back to 0, so it stays distinct from one that never
            // started until ResetStatus clears it.
            ghost = 2;
            ghosttimer = 0;
            if (a) a->Play("고스트-무능");
        }
    }

    if (nextpoint) {
        const eng::Vec3 p = self.position(), t = nextpoint->position() + randommovevec;
        // Standing exactly on the target leaves no direction to face, so the heading is kept.
        if (p.x != t.x || p.y != t.y) {
            const float turn = DeltaAngle(self.rotation(), FacingAngle(p, t));
            monang = std::fabs(turn);
            bool turned = false;
            // Above 5 degrees the turn is limited to 10 degrees per second for each unit of speed:
            // at 150 a step of 0.02 s turns at most 30 degrees. From 1 to 5 degrees it snaps to
            // the target, and smaller errors are ignored, which avoids constant tiny corrections.
            if (monang > 5) {
                // Knock-back makes movespeed negative; without the limit at 0 the clamp below
                // would get a lower bound above its upper one, which is undefined. A stopped or
                // pushed enemy therefore does not turn in this range.
                const float step = std::max(movespeed, 0.0f) * 10 * dt;
                self.setRotation(self.rotation() + std::clamp(turn, -step, step));
                turned = true;
            } else if (monang > 1) {
                self.setRotation(self.rotation() + turn);
                turned = true;
            }
            // The children only need straightening after a turn, since moving the body does not
            // tilt them.
            if (turned) {
                ZeroWorldRotation(self.findChild("타겟팅"));
                ZeroWorldRotation(self.findChild("체력바"));
                if (eng::Object* pic = self.findChild("적1"))
                    if (eng::Object* light = self.findChild("적1빛")) {
                        const eng::Vec3 q = pic->position();
                        light->setPosition({q.x - 5, q.y + 5, q.z});
                    }
            }
        }
    }

    if (slowtime >= 0) {
        slowtime -= dt;
        slow = 1;
    } else {
        slow = 0;
    }

    // Velocity follows the enemy's own up direction, so steering happens through the rotation
    // alone. At movespeed 150 with no ice, a slow gives 105, and an addspeed of 1 on top gives
    // 157.5.
    if (monstersize <= kBuildingSize && self.activeInHierarchy())
        if (eng::Collider* c = body()) {
            ffmovespeed = movespeed * (1 - ice - 0.3f * slow);
            const eng::Vec2 up = self.up();
            const float v = ffmovespeed * (1 + 0.5f * addspeed);
            c->velocity = {up.x * v, up.y * v};
        }
}

// Returns false only when one of the missile towers fired nothing. Names with no branch here do
// nothing and still return true, so their timer restarts as after a real use.
bool Monster::ActiveMonsterSkill() {
    skillon = true;
    const eng::Vec3 here = object().position();
    bool acted = true;
    if (FiresMissiles(monstername)) {
        acted = false;
        for (int n = 1; n <= kBattleSlots; ++n) {
            // One missile goes to each tank in range, so three tanks in range draw up to three in
            // one use.
            eng::Object* tank = BattleLinks::TankObject(n);
            // Every tank object is aimed at, on the field or not: a missile at one that is not
            // in play vanishes on its first step.
            if (!tank || Distance(tank->position(), here) >= monsterrange) continue;
            MonsterMissile* missile = BattleLinks::CheckEnemyMissile();
            if (!missile) break;  // every tower missile is in flight: the rest wait for the next try
            missile->RespMTMissile(tank, here.xy(), monstername);
            acted = true;
        }
    } else if (monstername == "체력회복타워") {
        // With no free area the heal is dropped and still counts as used, so the tower waits a
        // full timer again.
        if (MonsterSkill* area = BattleLinks::FindEmptyMS()) area->MonsterSkillResp(mskill::heal, here.xy());
    }
    skillon = false;
    return acted;
}

bool Monster::FiresMissiles(const std::string& name) {
    return name == "데미지타워" || name == "스턴타워" || name == "이속감소타워" || name == "공격력감소타워";
}

// Power 0 means a stun, any other value a knock-back, and the two run side by side. The new time
// replaces the old one, so a short stun ends a longer one early. Buildings are immune.
void Monster::CCset(float poewr, float time) {
    if (IsBuilding()) return;
    if (poewr == 0) {
        stuntime = time;
    } else {
        knockbacktime = time;
        knockbackpoewr = poewr;
    }
}

void Monster::SetSlow(float time) {
    slowtime = time;
    // Set here as well as in CheckTimer, so the slow already counts before the next step.
    slow = 1;
}

void Monster::EnterShild() {
    inshild = 1;
    // Tops the timer up to 0.05 s and no further: 0.03 left becomes 0.08 and is cut to 0.05. The
    // shield thus lasts only while calls keep coming and lapses 0.05 s after the last.
    inshildtimer = std::min(inshildtimer + 0.05f, 0.05f);
}

// Healing stops at full health; the bar follows in the next CheckTimer, which notices the changed
// value.
void Monster::MonsterHeal(float getheal) { monsterhp = std::min(monsterfullhp, monsterhp + getheal); }

// Half the time pushed back, half at rest, then full speed at once: power 80 for 1 s sets -80,
// then 0 after 0.5 s and monsterspeed after 1 s. The waits use real time, while CheckTimer goes on
// adding its acceleration between these writes.
eng::Routine Monster::KnockBackRoutine(Monster* self, float poewr, float time) {
    self->movespeed = -poewr;
    co_await eng::WaitRealtime{time / 2};
    self->movespeed = 0;
    co_await eng::WaitRealtime{time / 2};
    self->movespeed = self->monsterspeed;
}

void Monster::KnockBack(float poewr, float time) { StartRoutine(KnockBackRoutine(this, poewr, time)); }

float Monster::GetLeftDist() {
    // No waypoint yields 0, the same as having arrived; this includes buildings.
    if (!nextpoint) return monsterleftdist = 0;
    // The way on from nextpoint (the path's markers, which stand still) is measured once per
    // marker; only the leg to it changes from frame to frame.
    const eng::Vec3 at = nextpoint->position();
    // The marker's position is part of the key, so a tail measured from another place is not
    // reused even if the marker object is the same.
    if (tailFrom_ != nextpoint || !(tailAt_ == at)) {
        float tail = 0;
        // Follows the first child down to the marker that has none. With 40 to the next marker and
        // legs of 100 and 60 behind it, the result is 200.
        for (eng::Object* p = nextpoint; p->childCount() > 0; p = p->child(0))
            tail += Distance(p->position(), p->child(0)->position());
        tailFrom_ = nextpoint;
        tailAt_ = at;
        tail_ = tail;
    }
    return monsterleftdist = Distance(object().position(), at) + tail_;
}

std::string Monster::GetMonsterHpInfo() const {
    // Health below zero is shown as 0.
    return ShortDecimal(std::max(0.0f, std::round(monsterhp))) + "/" + ShortDecimal(monsterfullhp);
}
// Rounding to three decimals removes the float error left by storing a fifth and multiplying by 5.
std::string Monster::GetMonsterDefInfo() const { return ShortDecimal(std::round(armor * 5 * 1000) / 1000); }
std::string Monster::GetMonsterDMGInfo() const { return ShortDecimal(monsterdamage); }

void Monster::OpenRange() {
    if (eng::Object* r = object().findChild("사거리")) {
        // The sprite is sized by its diameter: a range of 350 needs 700 on each axis.
        if (auto* sr = r->get<eng::SpriteRenderer>()) sr->size = {2 * monsterrange, 2 * monsterrange};
        r->setActive(true);
    }
}

void Monster::CloseRange() { SetActive(object().findChild("사거리"), false); }

void Monster::Despawn(const MonsterBattle& battle) {
    // The info panel never stays open on an enemy that left.
    if (battle.targetting && *battle.targetting == &object()) {
        *battle.targetting = nullptr;
        BattleLinks::CloseMonsterInfo();
    }
    LeaveField();
}

// Returns null, with nothing changed, when the type has no record, the spawn point is missing or
// the pool has no free enemy. A caller has to expect the last case in a full battle.
Monster* MonsterSpawn(const std::vector<eng::Object*>& enemy, const MonsterData& table, int type,
                      eng::Object* firstpoint, const MonsterBattle& battle) {
    const MonsterStats* stats = table.IsDefined(type) ? table.Type(type) : nullptr;
    if (!stats) {
        eng::logWarn("MonsterSpawn: no record for enemy type %d, skipped", type);
        return nullptr;
    }
    if (!firstpoint) {
        eng::logWarn("MonsterSpawn: no spawn point for %s, skipped", stats->monstername.c_str());
        return nullptr;
    }
    Monster* m = nullptr;
    // Free means inactive by its own flag; an enemy hidden only through its parent is still in use
    // and is not taken.
    for (eng::Object* o : enemy)
        if (o && !o->activeSelf())
            if ((m = o->get<Monster>())) break;
    if (!m) return nullptr;  // every enemy is in play: this one is not summoned
    // Shown before it is filled: OnShow clears the waypoint that MonsterRes then sets.
    m->object().setActive(true);
    const bool building = stats->monstersize > kBuildingSize;
    m->MonsterRes(stats->monstername, stats->monsterhp, stats->monstersize, stats->monsterdamage,
                  building ? 0 : stats->monsterspeed * 5, stats->armor, firstpoint->position(), stats->imgpath,
                  firstpoint, stats->skilltime, battle);
    return m;
}

void MonsterStep(const std::vector<eng::Object*>& enemy, const MonsterBattle& battle) {
    // Here the parents count as well, so enemies under a hidden group are not stepped and their
    // timers stand still.
    for (eng::Object* o : enemy)
        if (o && o->activeInHierarchy())
            if (Monster* m = o->get<Monster>()) m->CheckTimer(battle);
}

void MonsterStatsInfo::IntSize() {
    auto* sr = object().get<eng::SpriteRenderer>();
    eng::Collider* c = object().get<eng::Collider>();
    if (!sr) return;
    // Without a sprite name there is nothing to measure, so picture and collider keep their sizes.
    if (sr->sprite.empty()) return;
    const eng::Vec2 native = eng::Sprites::get(sr->sprite)->size();
    sr->size = native;
    // The collider is optional; the picture has already taken its native size by now.
    if (!c) return;
    const float lo = std::min(native.x, native.y), hi = std::max(native.x, native.y);
    c->size = native.x >= native.y ? eng::Vec2{hi, lo} : eng::Vec2{lo, hi};
}

}  // namespace game
