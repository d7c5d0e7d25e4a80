#pragma once
// PlayerMissile: every pooled player projectile "총알" — homing shells, the bomb that turns
// into a mine, the laser and quake strikes and the continuous beam of the beam tank.
#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class Object;
}

namespace game {

class PlayerMissile : public eng::Component<PlayerMissile> {
public:
    static constexpr const char* kType = "PlayerMissile";

    int missiletype = 0;
    float damage = 0;
    eng::Object* g_target = nullptr;
    eng::Object* g_prvtarget = nullptr;

    PlayerMissile() = default;
    PlayerMissile(const PlayerMissile&) = default;

    // Launches a missile the caller has just activated.
    void MissileFire(int gettanknum, eng::Vec2 missilepos, float getshotang, float getdamage, float getspeed,
                     int beam, int gettype, const std::string& getitemname, float range, eng::Vec3 tankpos, int ti,
                     eng::Object* gettarget) {}
    // --- the continuous beam ---------------------------------------------------------------
    void LaserStart(eng::Object* gettank, eng::Vec2 missilepos, eng::Object* gettarget, int t, int e,
                    int gettanknum, const std::string& getitemname, float shootang, float range, float getdamage) {}
    void AttackLaser() {}
    void SetLaserSize(float size) {}
    void BeamOff() {}
};

}  // namespace game
