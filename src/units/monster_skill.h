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
struct mskill {
    static constexpr int fire = 1;
    static constexpr int ice = 2;
    static constexpr int elect = 3;
    static constexpr int poison = 4;
    static constexpr int heal = 5;
    static constexpr int speed = 6;
    static constexpr int shield = 7;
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
    int skilltype = 0;

    MonsterSkill() = default;
    MonsterSkill(const MonsterSkill&) = default;

    // Starts an area just taken from the pool: kind gettype at getpos.
    void MonsterSkillResp(int gettype, eng::Vec2 getpos);
    // The same, ending with `tower`.
    void EnemyTowerDebuf(eng::Object* tower, int gettype, eng::Vec2 getpos);
    // Plays the kind's state; any other kind plays nothing.
    void ActiveSkill();
    // The animator state of a kind; nullptr for a kind without one.
    static const char* StateOf(int kind);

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
