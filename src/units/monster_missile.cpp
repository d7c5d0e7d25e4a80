/*
 * Launches a tower's missile and steers it at one tank for as long as that tank is in play.
 * RespMTMissile sets the target, heading and picture, then each Tick turns the missile and has Fly
 * renew its velocity. Speed and picture both follow monname, so it is stored before the first Fly.
 */
#include "units/monster_missile.h"

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/time.h"
#include "units/battle_links.h"

namespace game {

namespace {

const eng::Vec3 kGlowOffset{-5, 5, 0};

// Is this the battle tank of a slot whose tank is on the field and alive?
bool InPlay(const eng::Object* target) {
    if (!target || !target->activeInHierarchy()) return false;
    const int n = TankSlotOf(target->name());
    // The name alone is not enough: the object must be the very one registered for that slot.
    return n > 0 && BattleLinks::TankObject(n) == target && BattleLinks::TankInPlay(n);
}

}  // namespace

float MonsterMissile::SpeedOf(const std::string& tower) {
    return tower == "데미지타워" ? kDamageMissileSpeed : kTowerMissileSpeed;
}

void MonsterMissile::RespMTMissile(eng::Object* gettarget, eng::Vec2 getpos, const std::string& getmonname) {
    monname = getmonname;
    mistarget = mistargetbef = gettarget;
    if (gettarget) mispos1 = mispos2 = gettarget->position().xy();
    eng::Object& self = object();
    self.setPosition({getpos.x, getpos.y, 0});
    self.setActive(true);
    // Without a target the old rotation stays, and the next Tick deactivates the missile.
    if (gettarget) {
        BattleLinks::Turn(self, gettarget->position(), -1, 0);
        // The damage tower's shot starts away from its tank and loops back to it.
        if (monname == "데미지타워") self.setRotation(self.rotation() + 180);
    }
    // A reused missile may still show another tower's picture.
    for (size_t i = 0; i < self.childCount(); ++i) self.child(i)->setActive(false);
    if (eng::Object* picture = self.findChild(monname)) picture->setActive(true);
    Fly();
}

void MonsterMissile::Fly() {
    eng::Object& self = object();
    const eng::Vec2 up = self.up();
    const float v = SpeedOf(monname);
    // Velocity follows the up direction, so Fly must come after the turn.
    if (auto* body = self.get<eng::Collider>()) body->velocity = {up.x * v, up.y * v};
    if (eng::Object* picture = self.findChild(monname)) {
        eng::Object* image = picture->findChild("미사일이미지");
        eng::Object* glow = picture->findChild("미사일이미지빛");
        if (image && glow) glow->setPosition(image->position() + kGlowOffset);
    }
}

void MonsterMissile::Tick() {
    // Holds this frame's step, not a running total.
    RTimer = eng::Time::deltaTime();
    if (InPlay(mistarget)) {
        BattleLinks::Turn(object(), mistarget->position(), kTowerMissileTurn, RTimer);
        Fly();
        return;
    }
    mistarget = nullptr;
    object().setActive(false);
}

}  // namespace game
