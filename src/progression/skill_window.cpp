// The player-skill tree on the equipment screen's support tab: eight upgrades paid in stars,
// reset at will. The rules are in skill_tree.cpp.
#include <string>

#include "core/core_system.h"
#include "progression/scene_paths.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "progression/skill_tree.h"
#include "ui/language.h"

namespace game {

namespace {

constexpr const char* kScreen = "skill window";
eng::Object* FindOrWarn(eng::Object* from, const std::string& path) { return screens::Find(kScreen, from, path); }

constexpr const char* kWindow = "메뉴모음 / 장비관리 / 스킬";
constexpr const char* kOnFace = "Imagekr/UI/partsmanagement/Btn_skillOn";
constexpr const char* kOffFace = "Imagekr/UI/partsmanagement/Btn_skillOff";
// What the next level of the support-skill upgrade (2-3) adds, by its current level.
constexpr const char* kEmpTexts[] = {"EMP 스킬의 대기 시간이 감소합니다.", "EMP 스킬의 범위가 증가합니다.",
                                     "EMP 스킬의 지속 시간이 증가합니다."};

// Does nothing for a null object or one without a Text, so the result of a failed lookup can be
// passed straight in.
void SetText(eng::Object* o, const std::string& text) {
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->setText(text);
}

}  // namespace

// Saves only when a level really rose; the window is redrawn either way.
void CoreSystem::LevelUpPlayerSkill(int type, int subtype) {
    if (LevelUpSkill(playerdata.skilllevel, type, subtype, CheckAllStar())) DataSave();
    SkillWindowRe();
}

// Zeroing the levels is the whole refund: free stars are the total minus the committed ones, so
// nothing has to be paid back.
void CoreSystem::ResetPlayerSkill() {
    playerdata.skilllevel = {};
    DataSave();
    SkillWindowRe();
}

// Redraws the window from the saved levels, so it has to run after each change to them. A node
// that is not found skips its own part and the rest is still drawn.
void CoreSystem::SkillWindowRe() {
    eng::Object* window = FindOrWarn(Allobj, kWindow);
    if (!window) return;
    const int free = CheckAllStar() - CheckSkillStar();
    SetText(FindOrWarn(window, "스킬바 / 스킬포인트"), std::to_string(free));
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 4; ++j) {
            const std::string name = std::to_string(i) + "-" + std::to_string(j);
            eng::Object* node = FindOrWarn(window, "스킬" + std::to_string(i) + " / 스킬" + name);
            if (!node) continue;
            const int level = playerdata.skilllevel[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
            // At the top level this prices a step that does not exist; `top` below keeps it off
            // the screen.
            const int cost = SkillNextCost(j, level);
            eng::Object* upgrade = FindOrWarn(node, "강화설명");
            eng::Object* detail = FindOrWarn(node, "상세설명");
            // Exactly one of the two descriptions is active, chosen by skillcheck.
            if (upgrade) upgrade->setActive(skillcheck);
            if (detail) detail->setActive(!skillcheck);
            // kEmpTexts has entries for levels 0 to 2 only, so the level test also guards the
            // index.
            if (i == 2 && j == 3 && level < kMaxSkillLevel) SetText(detail, language().LanguageNRenew(kEmpTexts[level]));
            eng::Object* face = FindOrWarn(node, "스킬+");
            if (!face) continue;
            eng::Object* price = FindOrWarn(face, "필요량");
            eng::Object* star = FindOrWarn(face, "Skill_needstar");
            auto* img = face->get<eng::Image>();
            const bool top = level >= kMaxSkillLevel;
            // With 2 free stars, a first upgrade at level 1 (cost 2) shows the lit face and one at
            // level 2 (cost 3) the dark one.
            if (img) img->setSprite(top || free < cost ? kOffFace : kOnFace);
            if (price) {
                // Without the star icon beside it, the "M" moves from x 25 back to 0.
                price->setLocalPosition({top ? 0.f : 25.f, 0, 0});
                if (auto* rt = price->get<eng::RectTransform>()) rt->anchoredPosition = {top ? 0.f : 25.f, 0};
                SetText(price, top ? "M" : std::to_string(cost));
            }
            if (star) star->setActive(!top);
        }
}

}  // namespace game
