#pragma once
// PlayerMissile: every pooled player projectile "총알" — homing shells, the bomb that turns
// into a mine, the laser and quake strikes and the continuous beam of the beam tank.
//
// Positions are read in the missile's parent frame (the battle field): the firing tank, the
// enemies and the missile itself all live on it.
//
// Which collider hits: a shell (and a flying bomb) hits with the missile's own collider; the
// kinds that damage everything they touch hit with the area they show — the mine's blast
// "폭발T", the strikes "레이져T" and "지진T", and the beam's "지속T" / "타격". Those children
// carry their own collider and a MissileHitArea that hands their contacts to the missile, so
// an enemy standing on a mine is hit once, by the blast, and not again by the bomb's body.
#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace game {

class CoreSystem;
class Monster;

// Special-part kinds (item number mod 1000 mod 100 of a fitted special weapon).
struct spitem {
    static constexpr int bonusdmg = 0;
    static constexpr int knockback = 1;
    static constexpr int pierce = 2;
    static constexpr int stun = 3;
    static constexpr int ice = 4;
    static constexpr int corr = 5;
};

inline constexpr int kSpecialPositions = 4;
// Equipment slot and the in-battle level that opens it, per special-part position.
inline constexpr std::array<int, kSpecialPositions> kSpecialSlots = {12, 21, 22, 23};
inline constexpr std::array<int, kSpecialPositions> kSpecialLevels = {2, 3, 4, 5};

inline constexpr float kLaserLife = 0.30555555f;
inline constexpr float kQuakeLife = 0.5555556f;
inline constexpr float kMineLife = 3;
inline constexpr int kMaxLaserStack = 10;
// A beam needs this much range beyond the target's edge to hold on to it.
inline constexpr float kBeamMargin = 20.1f;

// Multiplier of a special part's base chance on a shot of this tank kind.
float SpecialChanceFactor(int missiletype);

// Every hit of a shot or blast goes to Monster::GetDamaged; a test may listen in its place.
using DamageSink = void (*)(Monster& target, float damage, int damagetype, const std::string& name, int mtank);
void SetDamageSink(DamageSink sink);  // nullptr: Monster::GetDamaged
void DealDamage(Monster& target, float damage, int damagetype, const std::string& name, int mtank);

// One shot of a battle tank, as the attack pass fires it; written with designated
// initialisers at the call.
struct ShotDef {
    int kind = 0;                   // tank kind of the firing tank (its missile's flight)
    eng::Vec2 muzzle{};             // muzzle offset on the turret, turned by the turret's angle
    float angle = 0;                // launch angle in degrees (a missile tank's salvo)
    float damage = 0;
    std::string model;              // the firing tank's model: its firing animation and sound
    float range = 0;                // how far the missile may look for a target
    eng::Vec3 from{};               // the firing tank's local position on the field
    int slotIndex = 0;              // battle slot index 0..4 of the firing tank
    eng::Object* target = nullptr;  // the enemy aimed at; none: the missile picks one in range
};

class PlayerMissile : public eng::Component<PlayerMissile> {
public:
    static constexpr const char* kType = "PlayerMissile";

    int missiletype = 0;
    float damage = 0;
    float rdamage = 0;  // damage of the current contact after every modifier
    float speed = 0;
    int fullang = 0;  // homing turn rate, degrees per second
    std::string itemname;  // the firing tank's model name
    float deltimer = 0;    // life left; 0 = no limit
    int mathertank = 0;    // 0-based battle slot of the firing tank
    float mrange = 0;
    eng::Vec3 shootpos{};
    int mineon = 0;  // bomb: 0 flying, 1 mine
    eng::ObjectRef g_target;
    eng::ObjectRef g_prvtarget;
    bool stopmissile = false;
    float RTimer = 0;        // scaled step since the last frame
    double RStartTime = 0;   // real clock at the last step
    std::array<int, kSpecialPositions> spitemtype{};
    std::array<float, kSpecialPositions> spitemper{};
    std::array<float, kSpecialPositions> spitemset{};
    float lshootang = 0;
    eng::Vec2 addvec{};
    // --- beam state ---
    eng::ObjectRef beamobj;
    eng::Object* tank = nullptr;
    eng::Vec2 lmissilepos{};
    int lat = 0, lae = 0;
    int laserstack = 0;
    int sti = 0, prvsti = 0;

    PlayerMissile();
    PlayerMissile(const PlayerMissile&) = default;

    void OnShow() override;
    void Tick() override;
    void OnContactEnter(eng::Collider& other) override { ContactEnter(other, false); }
    void OnContactStay(eng::Collider&) override {}
    void OnContactExit(eng::Collider& other) override;

    // Launches a missile the caller has just activated.
    void MissileFire(const ShotDef& shot);
    // Per-kind set-up and the special parts of the firing tank.
    void CheckType(int gettype);
    // Picks the nearest enemy ahead within `distance`, never the current or previous target.
    void CheckTarget(float distance);
    void GoToTarget();
    void FollowingTarget();
    void ObjDisable();
    void HitAnim(eng::Collider& target);
    // Clones the shock effect at the missile; nothing fires it.
    void ElectEffect();
    // A contact of the missile (area false) or of one of its hit areas (area true).
    void ContactEnter(eng::Collider& other, bool area);

    // --- the continuous beam ---------------------------------------------------------------
    void LaserStart(eng::Object* gettank, eng::Vec2 missilepos, eng::Object* gettarget, int t, int e,
                    int gettanknum, const std::string& getitemname, float shootang, float range, float getdamage);
    void AttackLaser();
    void SetLine();
    void SetLaserSize(float size);
    void BeamOff();

private:
    // Does a contact of this collider count for the kind as it is now?
    bool HitsWithArea() const;
    void BecomeMine();
    void EndBeam();
    void SetVelocity();
    // Turns toward g_target by at most maxstep degrees; false when already facing it.
    bool TurnToTarget(float maxstep);
    eng::Vec3 FieldPos(const eng::Object& o) const;
    eng::Object* SlotTank() const;
    void ShowPart(const char* name, bool on);
};

// Hands the contacts of a missile's hit area (a child with its own collider) to the missile.
class MissileHitArea : public eng::Component<MissileHitArea> {
public:
    static constexpr const char* kType = "MissileHitArea";
    void OnContactEnter(eng::Collider& other) override;
    void OnContactExit(eng::Collider& other) override;
};

// The beam-effect pool object: a link to an equipment slot, set and read by the pool code.
class beaminspector : public eng::Component<beaminspector> {
public:
    static constexpr const char* kType = "beaminspector";
    int eqlink = -1;  // -1: none
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

}  // namespace game
