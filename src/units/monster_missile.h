#pragma once
// MonsterMissile: the homing projectile of the firing towers (pool "몬스터미사일", 50). A
// tower's skill launches one at each tank in its range; it homes on that tank and the tank's
// contact component applies its effect by the firing tower's name (units/player_move.h). A
// "데미지타워" missile leaves facing away from its tank and loops back to it.
//
// A missile whose tank is no longer in play (hidden, destroyed, off the field) vanishes on its
// next step and deals nothing.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "units/player_move.h"

namespace game {

inline constexpr float kDamageMissileSpeed = 450;
inline constexpr float kTowerMissileSpeed = 300;
inline constexpr float kTowerMissileTurn = 520;  // degrees per second

class MonsterMissile : public eng::Component<MonsterMissile, TowerMissileAim> {
public:
    static constexpr const char* kType = "MonsterMissile";

    // mistarget and monname are TowerMissileAim's: what the tank reads on contact.
    eng::Object* mistargetbef = nullptr;
    eng::Vec2 mispos1{}, mispos2{};
    float RTimer = 0;

    MonsterMissile() = default;
    MonsterMissile(const MonsterMissile&) = default;

    // Launches a missile just taken from the pool (it may still be parked) at gettarget, from
    // getpos, for the tower named getmonname.
    void RespMTMissile(eng::Object* gettarget, eng::Vec2 getpos, const std::string& getmonname);
    void Tick() override;

    eng::Object* gettarget() const { return mistarget; }
    const std::string& GetName() const { return monname; }
    static float SpeedOf(const std::string& tower);

private:
    // Velocity along the missile's up direction, and the glow trailing its picture.
    void Fly();
};

}  // namespace game
