#pragma once
// The enemy type table (15 monsters, 8 buildings, built in code) and the summon timeline of
// the current stage: 1500 steps of 0.3 s, each naming what appears at the six spawn points.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/constants.h"

namespace game {

inline constexpr int kMonsterTypes = 1000;
inline constexpr int kSommonEntries = 16;  // per step; only the first Cons::monspwn are used
// A timeline entry of this value or more ends its wave.
inline constexpr int wavebreak = 1000;
// The argument SetMonsterSkip takes for a wave break.
inline constexpr float kWaveBreakSkip = 77;
inline constexpr const char* kMonsterSpriteFolder = "Imagekr/적유닛/";

struct MonsterStats {
    std::string monstername;  // key of all name-based behaviour
    int monstertype = 0;
    float monstersize = 0;    // 1 monsters, 100 buildings; above 50 is a building
    float monsterhp = 0;      // HP factor
    float monsterdamage = 0;
    float monsterspeed = 0;
    std::string imgpath;      // sprite, "" when missing
    std::string anipath;      // animation sheet, "" when missing
    std::string aniname;
    int armor = 0;
    float skilltime = 0;      // seconds between skill uses; 0 = none

    void SetMonster(int gettype, float getsize, float gethp, float getspeed, float getdamage,
                    int getarmor, const std::string& getname, float gettime);
};

struct MonsterData {
    std::vector<MonsterStats> monster;  // index = monster type

    void initmonster();
    // The record of a type, or nullptr outside 0..999 (or before initmonster).
    const MonsterStats* Type(int type) const;
    // Whether a type has a row in the table (a name).
    bool IsDefined(int type) const;
};

struct SummonData {
    int type = 0;  // 0 nothing, 1..999 a monster type, >= wavebreak the end of a wave
};

struct SummonSlot {
    std::array<SummonData, kSommonEntries> monsterdata{};  // index = spawn point − 1
    void Initsommon();
};

// What playing a step calls on the controller.
struct SummonCalls {
    std::function<void(float)> SetMonsterSkip;
    std::function<void(int type, int point)> MonsterCreate;  // point 1..6
};

struct RoundData {
    std::vector<SummonSlot> smondata;  // Cons::maxtimeline steps after InitRoundData
    int mapnum = 0;                    // map object "맵" + mapnum = stage index + 1
    int somvel = 0;                    // non-empty entries handed out since the last clear
    int maxvel = 0;
    // The on-screen debug log; AddMonster writes every type it is given.
    std::function<void(const std::string&)> PrintDebug;

    void InitRoundData();
    void ClearRoundData();
    // step 0..1499, point 0..15; other values are ignored.
    void AddMonster(int getrtime, int getmtype, int getpoint);
    // Monsters of the timeline (wave breaks not counted).
    int AllMonsterVel() const;
    // The first step after the wave that holds the last entry; 0 for an empty timeline.
    int LastMonsterVel() const;
    // Plays step gtimeline, wrapping at lastmonstervel. A step past the timeline (possible
    // only for an empty timeline) plays nothing.
    void SummonMonster(int gtimeline, int lastmonstervel, const SummonCalls& calls);
    static SummonData MonSet(int mtype, int vel);

    // Clears the timeline and fills it from the "text" rows of a wave script (child "m" + p
    // of row r is point p at step r). False, with a message naming the resource and the
    // row, for fewer than 1500 rows, a missing child or a value that is not a type or a wave
    // break; the timeline is then left cleared.
    bool FillTimeline(const std::vector<pugi::xml_node>& rows, const std::string& resource,
                      std::string* error = nullptr);
};

// The controller's monster records (CoreSystem inherits them: monsterdata, rounddata).
struct MonsterTables {
    MonsterData monsterdata;
    RoundData rounddata;
};

}  // namespace game
