/*
 * Prices skill upgrades in stars and works out the committed total from the levels themselves, so
 * there is no separate balance to keep in step. Levelling up and clamping both measure totalStars
 * against that sum.
 */
#include "progression/skill_tree.h"

#include <algorithm>

namespace game {

int SkillStepFactor(int subtype) { return subtype == 4 ? 3 : 1; }

int SkillNextCost(int subtype, int level) { return (level + 1) * SkillStepFactor(subtype); }

int SkillStarsSpent(const SkillLevels& levels) {
    int spent = 0;
    for (const auto& row : levels)
        for (size_t j = 0; j < row.size(); ++j) {
            const int l = row[j];
            // The steps up to level l cost 1, 2 .. l times the factor, which sums to factor * l *
            // (l + 1) / 2: level 3 of the fourth upgrade holds 3 + 6 + 9 = 18 stars.
            spent += SkillStepFactor(static_cast<int>(j) + 1) * l * (l + 1) / 2;
        }
    return spent;
}

bool LevelUpSkill(SkillLevels& levels, int type, int subtype, int totalStars) {
    if (type < 1 || type > 2 || subtype < 1 || subtype > 4) return false;
    int& l = levels[static_cast<size_t>(type - 1)][static_cast<size_t>(subtype - 1)];
    if (l >= kMaxSkillLevel || totalStars - SkillStarsSpent(levels) < SkillNextCost(subtype, l)) return false;
    ++l;
    return true;
}

bool ClampSkills(SkillLevels& levels, int totalStars) {
    bool changed = false;
    for (auto& row : levels)
        for (int& l : row) {
            // Clamped before anything is summed, because a level of -3 would count as 3 committed
            // stars.
            const int c = std::clamp(l, 0, kMaxSkillLevel);
            changed |= c != l;
            l = c;
        }
    // Index 7 is row 1, column 3, and 0 is row 0, column 0.
    for (int i = 7; i >= 0 && SkillStarsSpent(levels) > totalStars; --i) {
        int& l = levels[static_cast<size_t>(i / 4)][static_cast<size_t>(i % 4)];
        while (l > 0 && SkillStarsSpent(levels) > totalStars) {
            --l;
            changed = true;
        }
    }
    return changed;
}

}  // namespace game
