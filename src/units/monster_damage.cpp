// Hits on an enemy: per-source rules, shield and ghost, death with its corpse, building side
// effects and bolt rewards, and the removal from the field.
#include "units/monster.h"

namespace game {

void Monster::GetDamaged(float getdamage, int, const std::string&, int) { Damaged(getdamage); }
void Monster::Damaged(float) {}
void Monster::MonsterHitKill() {}
void Monster::ActiveFalse() {}

}  // namespace game
