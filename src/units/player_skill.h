#pragma once
// PlayerSkill: a support skill's strike on the field (pool "플레이어스킬", 10): the artillery
// damages every enemy that enters its area, the EMP stuns every monster that does. Its strength
// comes from one level of the player-skill tree; the start sets the skill's cooldown. It goes
// back to its pool when its animator reaches "지원끝", or after kMaxStrikeLife at the latest.
// Its collider pairs only with enemies.
#include <array>

#include "core/constants.h"
#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng

namespace game {

inline constexpr float kMaxStrikeLife = 5;  // seconds

class PlayerSkill : public eng::Component<PlayerSkill> {
public:
    static constexpr const char* kType = "PlayerSkill";

    pskill skilltype = pskill::none;
    std::array<int, 4> skillstats{};  // upgrade indexes: damage, range, cooldown, field damage
    float damage = 0;
    float alldamage = 0;
    float range = 0;
    float cooltime = 0;
    float sktime = 0;
    float allsktime = 0;
    float lifetime = 0;

    PlayerSkill() = default;
    PlayerSkill(const PlayerSkill&) = default;

    // Starts a strike just taken from the pool: kind gettype at level getskill, at getpos.
    void PlayerSkillResp(pskill gettype, int getskill, eng::Vec2 getpos);
    // The values of the kind at skillstats.
    void SetSkill();
    // Shows the strike, starts the cooldown, plays its state, applies the field-wide part.
    void ActiveSkill();
    // "포격지원" or "EMP지원" followed by the range as a whole number.
    std::string StateName() const;

    void OnShow() override;
    void Tick() override;
    void OnContactEnter(eng::Collider& other) override;
};

}  // namespace game
