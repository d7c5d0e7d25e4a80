#pragma once
// PlayerMove: the contact side of the five battle tanks "플레이캐릭터1".."5" and of the base
// "플레이어기지". Everything that hits the player's side lands here: tower missiles (damage or
// a debuff), monsters reaching a tank or the base (their damage, and they die), blocked areas a
// tank drives into (it backs out, then stops where it left them) and the tutorial goal.
// PlayerDamaged takes tank HP or base life, starts a tank's death and respawn countdown and
// calls the defeat when the base has no life left.
//
// movecheck rides on the drag line's marker "포커스", which follows the finger while a tank is
// dragged: it tells the touch handling whether the tank may be sent where the finger is.
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace game {

inline constexpr const char* kBaseName = "플레이어기지";
inline constexpr float kTankDeathHide = 0.2f;     // real seconds from a tank's death to its removal
inline constexpr float kDeathStun = 0.5f;         // the dead slot's stun
inline constexpr float kRespawnPerHp = 10;        // respawn seconds per point of full HP

// What a tank reads of a tower missile touching it: the tank object it homes on and the name of
// the tower that fired it. The tower missile's behaviour derives from this and fills both at
// launch.
class TowerMissileAim : public eng::Behaviour {
public:
    eng::Object* mistarget = nullptr;
    std::string monname;
};

// Battle slot n of a name "플레이캐릭터" + n (1..5), 0 for any other name.
int TankSlotOf(std::string_view name);
// n of a move marker "이동지점" + n (1..5), 0 for any other name.
int MarkerSlotOf(std::string_view name);

class PlayerMove : public eng::Component<PlayerMove> {
public:
    static constexpr const char* kType = "PlayerMove";

    eng::Object* notmovement = nullptr;  // the nearest blocked area touched so far
    bool outhere = false;                // touching a blocked area: the tank backs out
    bool anyplayermovepoint = false;     // the last "notmovepoint" touched was a move marker
    float ang = 0;

    PlayerMove() = default;
    PlayerMove(const PlayerMove&) = default;

    void OnContactEnter(eng::Collider& other) override;
    void OnContactStay(eng::Collider& other) override;
    void OnContactExit(eng::Collider& other) override;

    // Damage to this tank, or one life of the base whatever the damage.
    void PlayerDamaged(float getdamage);
    // Battle slot 1..5 of this tank; 0 for the base.
    int Slot() const;
    bool IsBase() const;

private:
    void BlockedArea(eng::Object& other);
    void TowerMissile(eng::Object& missile);
    // The dead tank of slot index i (0-based) leaves the field after kTankDeathHide.
    static eng::Routine playerdeath(PlayerMove* self, int i);
};

class movecheck : public eng::Component<movecheck> {
public:
    static constexpr const char* kType = "movecheck";

    movecheck() = default;
    movecheck(const movecheck&) = default;

    void OnContactEnter(eng::Collider& other) override;
    void OnContactStay(eng::Collider& other) override;
    void OnContactExit(eng::Collider& other) override;
};

}  // namespace game
