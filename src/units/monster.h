#pragma once
// Monster: the behaviour of every pooled enemy "적", walking monsters (size 1) and enemy
// buildings (size 100) alike. It has no per-frame hook of its own: the battle tick calls
// CheckTimer once a frame for every active enemy, with the battle values it reads.
//
// Monsters steer towards `nextpoint`, a waypoint of the chain under their spawn point
// (spawn.h), by turning their up direction; the root collider's velocity carries them.
// Buildings stand still and only run their skill timer.
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Animator;
class Collider;
class Image;
class Object;
}  // namespace eng

namespace game {

class CoreSystem;
struct MonsterData;

inline constexpr float kBuildingSize = 50;        // above this an enemy is a building
inline constexpr float kDespawnDistance = 2500;   // from the player root
inline constexpr float kSkillPause = 0.3f;        // the stop before each skill use
inline constexpr int kBattleSlots = 5;            // tanks a tower can aim at

// What an enemy reads of the battle. The battle director fills one and hands it to the
// spawn set-up and to every frame step.
struct MonsterBattle {
    eng::Object* playingplayer = nullptr;  // player root: distance despawn is measured from it
    eng::Object* enemygroup = nullptr;     // "적묶음": one child per type name
    eng::ObjectRef* targetting = nullptr;  // the enemy picked for the info panel
    float readytime = 0;                   // pre-wave countdown; skills wait while it is > 0
    int diflevel = 0;
    int round = 1;                         // wave number, from 1
    float starthp = 0;                     // of the current stage's map
};

class Monster : public eng::Component<Monster> {
public:
    static constexpr const char* kType = "Monster";

    std::string monstername;
    float monstersize = 0;
    float monsterfullhp = 0, monsterhp = 0, bfhp = 0;
    float monsterdamage = 0;
    float armor = 0;
    float monsterspeed = 0, fmovespeed = 0, movespeed = 0, ffmovespeed = 0;
    float monsterrange = 0;
    float targetsize = 0, fullsize = 0, sizeX = 0;
    float monsterleftdist = 0;
    eng::Object* nextpoint = nullptr;
    float monang = 0;
    float RTimer = 0;
    float skillcooltime = 0, skilltime = 0;
    bool skillon = false;
    float stuntime = -1;  // >= 0: stunned
    float knockbacktime = 0, knockbackpoewr = 0;
    float slowtime = -1;  // >= 0: slowed
    float slow = 0;
    float ice = 0, corr = 0;
    float addspeed = 0, addspeedtimer = 0;
    int inshild = 0;
    float inshildtimer = 0;
    int ghost = 0;
    float ghosttimer = 0;
    int mtank = 0;  // battle slot of the last attacker, emptyslot when none
    float randper = 0;
    float givescore = 0;
    bool inpoison = false;
    eng::Vec3 randommovevec{};

    Monster();
    Monster(const Monster&) = default;

    void OnShow() override;
    void OnContactEnter(eng::Collider&) override {}

    // Sets up an enemy the caller has just activated. getspeed is the move speed already
    // (monsters: table speed x 5, buildings 0); firstpoint is the spawn point (monsters) or the
    // building's marker. imgpath is unused: the picture is found again by name.
    void MonsterRes(const std::string& getname, float gethp, float getsize, float getdamage, float getspeed,
                    int getarmor, eng::Vec3 respos, const std::string& imgpath, eng::Object* firstpoint,
                    float getskilltime, const MonsterBattle& battle);
    // One frame of the enemy.
    void CheckTimer(const MonsterBattle& battle);
    void IntSize();
    // Satellite and light children by type name.
    void MonsterImgSer(const std::string& getname);
    // The skill of the type: a firing tower launches a missile at each tank in its range, the
    // heal tower opens a heal area. Returns false when it found nothing to act on and should be
    // tried again after the pause (a firing tower without a tank in range, or no free missile).
    bool ActiveMonsterSkill();

    // --- status setters --------------------------------------------------------------------
    void CCset(float poewr, float time);
    void SetSlow(float time);
    void Setice(float getice) { if (getice > ice) ice = getice; }
    void Setcorr(float getcorr) { if (getcorr > corr) corr = getcorr; }
    void SetAddspeed() { addspeed = 1; addspeedtimer = 0.05f; }
    void EnterShild();
    void MonsterHeal(float getheal);
    void DisiblePoison() { inpoison = false; }
    // Pushed back at poewr for half the time, held for the other half, then back to speed.
    void KnockBack(float poewr, float time);

    // --- queries ---------------------------------------------------------------------------
    bool IsBuilding() const { return monstersize > kBuildingSize; }
    bool GetGhost() const { return ghost == 1; }
    float GetTarSize() const { return targetsize; }
    float GetMonSize() const { return monstersize; }
    const std::string& GetMonsterName() const { return monstername; }
    float GetLeftDist();
    float Damage() const { return monsterdamage; }
    std::string GetMonsterHpInfo() const;
    std::string GetMonsterDefInfo() const;
    std::string GetMonsterDMGInfo() const;
    void OpenRange();
    void CloseRange();

    // Leaves play without rewards: never counts as a kill and never wins the stage.
    void Despawn(const MonsterBattle& battle);

    // --- damage, death and removal (units/monster_damage.cpp) --------------------------------
    // Every hit ends here. getmtank is the 0-based battle slot of the source, or emptyslot.
    void GetDamaged(float getdamage, int damagetype, const std::string& getname, int getmtank);
    void Damaged(float getdamage);
    // Reached a tank or the base: dies without corpse, reward or count.
    void MonsterHitKill();
    // Off the field: missiles aimed at it lose their target; the main tower's fall wins.
    void ActiveFalse();
    void RemoveMonster() { ActiveFalse(); }
    // Bolts a destroyed building pays before the tank's bonus; 0 for other names.
    static float BuildingReward(const std::string& name);

    // Skill ranges by type name; 0 for names without one.
    static float RangeOf(const std::string& name);
    // The towers that fire missiles at the tanks in their range.
    static bool FiresMissiles(const std::string& name);
    // Spawn HP: the stage's start HP, grown by wave for monsters, times the type's factor and
    // the difficulty, truncated.
    static float SpawnHp(float starthp, int diflevel, int round, float gethp, bool building);

private:
    // GetLeftDist's length of the way on from nextpoint, kept while nextpoint stands where it
    // stood when it was measured.
    const eng::Object* tailFrom_ = nullptr;
    eng::Vec3 tailAt_{};
    float tail_ = 0;
    eng::Collider* body() const;
    eng::Animator* anim() const;
    void ResetStatus();
    // Missiles aimed at the enemy lose their target, and it goes back to the pool.
    void LeaveField();
    static eng::Routine KnockBackRoutine(Monster* self, float poewr, float time);
};

// MonsterStatsInfo: an inert scene component of enemy pictures. IntSize, which nothing calls,
// gives the picture its native size and the capsule collider the same, lying when the picture
// is at least as wide as high.
class MonsterStatsInfo : public eng::Component<MonsterStatsInfo> {
public:
    static constexpr const char* kType = "MonsterStatsInfo";
    void IntSize();
};

// The spawn entry point: takes the first free enemy of the pool, activates it and sets it up
// as `type` at `firstpoint` (a spawn point "스폰" + p, or a building marker). A type the table
// has no record of is logged and skipped. Returns the enemy, or nullptr when none was spawned.
Monster* MonsterSpawn(const std::vector<eng::Object*>& enemy, const MonsterData& table, int type,
                      eng::Object* firstpoint, const MonsterBattle& battle);

// Every active enemy of the pool, one frame (the battle tick calls this once a frame).
void MonsterStep(const std::vector<eng::Object*>& enemy, const MonsterBattle& battle);

// A press on an enemy's hit area "적1" (cs.selectobject): the enemy becomes the priority target
// and its info panel opens; pressing the target again clears it and closes the panel.
void SelectPriorityTarget(CoreSystem& cs);

}  // namespace game
