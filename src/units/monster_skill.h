#pragma once
// MonsterSkill: a timed area of the enemy side on the field (pool "몬스터스킬", 200). Its kind
// (`mskill`) decides what it does to the tanks or the monsters inside it; the heal tower and a
// fallen "쉴더" start them, the other kinds have their effects but nothing starts them.
//
// The area ends when its animator reaches "끝" (at least 0.2 s after its start), when its owner
// (`debufprnt`) goes, and in any case after kMaxAreaLife seconds, so an animation that never
// ends cannot keep an area out of its pool. Its collider pairs only with tanks and enemies.
#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class Animator;
class Collider;
class Object;
}  // namespace eng

namespace game {

// Enemy skill-area kinds.
enum class mskill {
    none = 0,  // an area not started yet
    fire = 1,
    ice = 2,
    elect = 3,
    poison = 4,
    heal = 5,
    speed = 6,
    shield = 7,
};

inline constexpr float kAreaGrace = 0.2f;     // before the end state is looked for
inline constexpr float kMaxAreaLife = 10;     // seconds: the longest any area stays
inline constexpr float kAreaHeal = 40;
inline constexpr float kAreaDebuff = 0.05f;   // seconds a tank debuff lasts past the contact

class MonsterSkill : public eng::Component<MonsterSkill> {
public:
    static constexpr const char* kType = "MonsterSkill";

    eng::Animator* thisanim = nullptr;
    float RTimer = 0;
    eng::Object* debufprnt = nullptr;  // the owner: the area ends with it
    int ontimecheck = 0;
    float firsttimer = kAreaGrace;
    float lifetime = 0;  // seconds since the start
    mskill skilltype = mskill::none;

    MonsterSkill() = default;
    MonsterSkill(const MonsterSkill&) = default;

    // Starts an area just taken from the pool: kind gettype at getpos.
    void MonsterSkillResp(mskill gettype, eng::Vec2 getpos);
    // The same, ending with `tower`.
    void EnemyTowerDebuf(eng::Object* tower, mskill gettype, eng::Vec2 getpos);
    // Plays the kind's state; any other kind plays nothing.
    void ActiveSkill();
    // The animator state of a kind; nullptr for a kind without one.
    static const char* StateOf(mskill kind);

    void OnBegin() override;
    void OnShow() override;
    void Tick() override;
    void OnContactEnter(eng::Collider& other) override;
    void OnContactStay(eng::Collider& other) override;

private:
    void Touch(eng::Object& other, bool entering);
    void End();
};

}  // namespace game
