#pragma once
// The object pools of the battle: every projectile, enemy, corpse, effect and skill area a
// battle can need is cloned once after the load from a template under "프리팹모음", parked
// inactive under its group on the battle field, taken by activating the first inactive one
// and given back by deactivating it. No object of play is created during a battle.
//
// A pool holds only the objects that were made: a missing template or group leaves it empty
// (logged), and every finder then answers "none", so the caller skips its spawn or effect.
#include <array>
#include <span>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"

namespace eng {
class Image;
class ScrollRect;
class Text;
}  // namespace eng

namespace game {

class Monster;
class MonsterMissile;
class MonsterSkill;
class PlayerSkill;

inline constexpr const char* kTemplateFolder = "프리팹모음";

// One pool: its template under "프리팹모음", its group under the battle field (empty: the
// clone stays at the top level of the scene) and how many objects it holds.
struct PoolPlan {
    const char* templ;
    const char* group;
    int size;
};

inline constexpr PoolPlan kEnemyMissilePool{"몬스터미사일", "적공격묶음", 50};
inline constexpr PoolPlan kPlayerMissilePool{"총알", "총알묶음", 200};
inline constexpr PoolPlan kBeamEffectPool{"빔형총알", "", 1};
inline constexpr PoolPlan kEnemyPool{"적", "적묶음", 200};
inline constexpr PoolPlan kCorpsePool{"몬스터시체", "적시체묶음", 50};
inline constexpr PoolPlan kHitEffectPool{"피격이펙트", "몬스터타격묶음", 50};
inline constexpr PoolPlan kTankEffectPool{"플레이어이펙트", "플레이어이펙트묶음", 10};
inline constexpr PoolPlan kPlayerSkillPool{"플레이어스킬", "스킬묶음", 10};
inline constexpr PoolPlan kBuffAreaPool{"버프지역", "버프지역묶음", 50};
inline constexpr PoolPlan kMonsterSkillPool{"몬스터스킬", "몬스터스킬묶음", 200};

// Every enemy clone carries this name, whatever cloning gave it.
inline constexpr const char* kEnemyName = "적";

// The controller's pools and the in-battle texts taken with them (CoreSystem inherits this:
// the fields keep their names). The buff areas live in the player record's bufdata.
struct ObjectPools {
    std::vector<eng::Object*> enemymissile;
    std::vector<eng::Object*> playermissile;
    std::vector<eng::Object*> playermissilebeam;
    std::vector<eng::Object*> enemy;
    std::vector<Monster*> monsters;  // the Monster of enemy[i] at the same index, looked up once
    std::vector<eng::Object*> enemydeath;
    std::vector<eng::Object*> enemyhit;
    std::vector<eng::Object*> playereffect;
    std::vector<eng::Object*> playerskill;
    std::vector<eng::Object*> monsterskill;
    // The player missile serving as the continuous beam: never handed out as a missile, so
    // switching it off does not give it back (the handle spans its lives).
    eng::HeldObjectRef beamobj;

    eng::Text* gt_thp = nullptr;   // in-battle tank panel: HP
    eng::Text* gt_tlv = nullptr;   // level
    eng::Text* gt_tdmg = nullptr;  // damage
    std::array<eng::Text*, 3> menunumtext{};  // main menu "숫자10", "숫자100", "숫자1000"
    eng::ScrollRect* wavegagescroll = nullptr;
    eng::Text* wavegageext = nullptr;
    eng::Image* wavetimegage = nullptr;

    // Index of the first inactive object, scanning from 0; -1 when every one is active (an
    // empty pool included). Null entries are never answered.
    static int FirstInactive(const std::vector<eng::Object*>& pool, const eng::Object* skip = nullptr);

    int CheckPE() const { return FirstInactive(playereffect); }
    int CheckEnemyhit() const { return FirstInactive(enemyhit); }
    int CheckEnemydeath() const { return FirstInactive(enemydeath); }
    // Never the beam object, even while it is inactive.
    int CheckPlayerMissile() const { return FirstInactive(playermissile, beamobj.get()); }
    // As above, and neither mi[j] nor mi[k]: three different missiles for one shot. An index
    // j or k outside mi excludes nothing.
    int CheckPlayerMissile(std::span<const int> mi, int j, int k) const;
    int CheckPlayerBeamMissile() const { return FirstInactive(playermissilebeam); }
    int CheckMonster() const { return FirstInactive(enemy); }
    int CheckEmptyMS() const { return FirstInactive(monsterskill); }

    // The component T of the first inactive object of a pool that carries one, or nullptr when
    // the pool is exhausted: the caller then skips its action.
    template <class T>
    static T* FirstInactiveComponent(const std::vector<eng::Object*>& pool) {
        for (eng::Object* o : pool)
            if (o && !o->activeSelf())
                if (T* t = o->get<T>()) return t;
        return nullptr;
    }
};

}  // namespace game
