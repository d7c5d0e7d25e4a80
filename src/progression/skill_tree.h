#pragma once
// The player-skill tree apart from its window: two rows of four upgrades, levels 0..3, paid
// for in stars that are committed, never spent: a reset frees them all.
#include <array>

namespace game {

using SkillLevels = std::array<std::array<int, 4>, 2>;  // [type − 1][subtype − 1]

inline constexpr int kMaxSkillLevel = 3;

// Stars per level step: 3 for the fourth upgrade of a row, 1 otherwise.
int SkillStepFactor(int subtype);
// Stars to raise an upgrade of `subtype` (1..4) from `level` to level + 1.
int SkillNextCost(int subtype, int level);
// Stars committed to every upgrade.
int SkillStarsSpent(const SkillLevels& levels);
// Raises upgrade (type 1..2, subtype 1..4) by one when it is below the top and the free stars
// (totalStars − committed) cover the step. False, unchanged, otherwise (and for a type or
// subtype out of range).
bool LevelUpSkill(SkillLevels& levels, int type, int subtype, int totalStars);
// Levels from a saved game: each into 0..3, then lowered from the last upgrade back until
// the committed stars fit within totalStars, so the free stars are never negative. True when
// anything changed.
bool ClampSkills(SkillLevels& levels, int totalStars);

}  // namespace game
