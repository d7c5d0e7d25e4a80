#pragma once
// The battle's records: the battle clock, the wave clock, the battle values and the five battle
// slots. CoreSystem inherits this struct, so every field keeps its own name on the controller
// and the units read it there; the operations that need the scene are the battle director's
// (battle/battle_director.h).
//
// Slot numbering: battle slot n is 1..5 in ingamelevel and ingamerestime (index n) and in
// object names, and n − 1 in playerdebuf, batchtank and playingtank.
#include <array>
#include <string>

#include "core/constants.h"
#include "core/number_text.h"

namespace eng {
class Object;
}

namespace game {

struct PlonData;

// Countdowns at or above these stand still: firing and monster skills, and the wave break.
inline constexpr float kFrozen = 9999;
inline constexpr float kFrozenFire = 9000;
inline constexpr float kFrozenBreak = 1000;
// The attack pass runs at most once per this much scaled time.
inline constexpr float kAttackStep = 0.01f;
inline constexpr int kDebuffKinds = 10;
// What a debuff does; its value is its column in playerdebuf.
enum class Debuff { KnockBack = 1, Slow = 2, Stun = 3, AttackDown = 4 };
inline constexpr int kTimelineWave = 100;  // summon-timeline steps per wave
inline constexpr const char* kIngameIconSheet = "Imagekr/UI/Ingame/ingame_";

struct BattleState {
    // --- battle clock ------------------------------------------------------------------------
    float RTimer = 0;        // scaled step of this frame; every battle countdown subtracts it
    double RStartTime = 0;   // real clock at the previous step (double: float loses ms after hours)
    int ontimecheck = 0;     // 1 while CheckTimer runs
    // Debuff seconds left per slot index 0..4 and column (a Debuff); reach it through debuff().
    std::array<std::array<float, kDebuffKinds>, Cons::maxunit> playerdebuf{};
    float readytime = 0;        // until monsters may use skills; kFrozen = frozen
    float shootchecktimer = 0;  // until the next attack pass; kFrozen = firing frozen
    float monstertime = 0;      // until the next summon-timeline step
    int monstertimeline = 0;    // next summon-timeline step
    float skiptime = 0;         // wave-break countdown; >= kFrozenBreak frozen, < 0 no break
    float maxskiptime = 0;
    float resptime = 0;         // seconds per timeline step
    std::array<int, 3> menunum{}, menunums{};  // the two layers of the main-menu numbers
    float menunumtime = 0, menunumtimes = 0;

    // --- wave clock --------------------------------------------------------------------------
    float wavegagevar = 0;  // wave gauge position at the start of the current countdown
    float wavehpvar = 0;    // the wave gauge's step per wave

    // --- battle values -----------------------------------------------------------------------
    int g_gamelevel = 0;  // stage index chosen on the stage screen
    int diflevel = 0;     // 0 easy, 1 normal, 2 hard
    int g_bolt = 0;       // bolts, the battle currency
    int g_monsterkill = 0;
    int g_monsterkillscore = 0;
    int bkkill = 0;           // bunker towers destroyed in this battle
    int lastmonstervel = 0;   // where the summon timeline wraps
    float moveang = 0;

    // --- battle slots ------------------------------------------------------------------------
    std::array<int, 10> ingamelevel{};      // slots 1..5: 0 off the field, 1..5 in-battle level
    std::array<float, 10> ingamerestime{};  // slots 1..5: respawn countdown in seconds
    int selectintank = 0;                   // slot whose info panel is open, 0 none
    // Per slot 0..4 the two icon states of its tank: [0] on the field, [1] waiting.
    std::array<std::array<std::string, 2>, Cons::maxunit> ingameticon{};
    eng::Object* playingturret = nullptr;   // turret of the battle object assembled last

    // Bolts to bring slot n (1..5) onto the field: the tank's summon price while the slot is
    // off the field, and one bolt per second still to wait while a respawn countdown runs.
    int SummonPrice(int n, const PlonData& tank) const;
    void ClearDebuffs();
    // A running debuff: only a positive value counts; false outside the slots.
    bool HasDebuff(int slotIndex, Debuff kind) const;
    // The seconds left of a debuff of slot index 0..4 (checked: throws outside the slots).
    float& debuff(int slotIndex, Debuff kind) {
        return playerdebuf.at(static_cast<size_t>(slotIndex))[static_cast<size_t>(kind)];
    }
};

// Hours ":" minutes ":" seconds, each truncated and without leading zeros (7325 s -> "2:2:5").
std::string ClockText(float seconds);

// The danger gauge shows one whole label per tenth of its scroll range: the nearest whole
// label to a position. A break moves the gauge from the label nearest to where it started
// (`start`) to the one nearest to one wave's `step` further, `done` of the way, so it never
// rests between two labels.
float SnapToLabel(float position);
float WaveGaugeAt(float start, float step, float done);
// The seconds left of a break, rounded up to a tenth, as the number beside its bar.
std::string BreakSecondsText(float left);

}  // namespace game
