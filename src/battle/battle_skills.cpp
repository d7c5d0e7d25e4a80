// The support skills as the player aims them (selection, its marks, the cast) and the buff
// areas a stage lays out at its start.
#include <string>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/object.h"
#include "units/battle_links.h"
#include "units/buff_system.h"
#include "units/player_skill.h"

namespace game {

namespace {

constexpr const char* kSkillButtons = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 스킬 / 스킬사용";
constexpr const char* kSkillWindow = "게임컨트롤러 / skillwindow";
// Both skills grow with the EMP upgrade of the player-skill tree.
constexpr size_t kSkillRow = 1, kSkillColumn = 2;

}  // namespace

void BattleDirector::SelectPlayerSkill(pskill type) {
    eng::Object* window = cs->Allobj ? cs->Allobj->find(kSkillWindow) : nullptr;
    if (cs->selectplayerskill == type) {
        cs->selectplayerskill = pskill::none;
        if (window) window->setActive(false);
    } else {
        cs->selectplayerskill = type;
        if (window) window->setActive(true);
    }
    SkillReadyRen();
}

void BattleDirector::SkillReadyRen() {
    if (!cs->Allobj) return;
    for (pskill k : {pskill::artillery, pskill::emp})
        if (eng::Object* mark = cs->Allobj->find(kSkillButtons + std::to_string(static_cast<int>(k)) + " / 선택"))
            mark->setActive(cs->selectplayerskill == k);
}

void BattleDirector::UsePlayerSkill(eng::Vec2 getpos) {
    const PlayerData& p = cs->playerdata;
    const bool ready = (cs->selectplayerskill == pskill::artillery && p.skilltime1 <= 0) ||
                       (cs->selectplayerskill == pskill::emp && p.skilltime2 <= 0);
    // With every strike object in play nothing is cast, and no cooldown starts.
    if (ready)
        if (PlayerSkill* strike = BattleLinks::FindEmptyPS())
            strike->PlayerSkillResp(cs->selectplayerskill, p.skilllevel[kSkillRow][kSkillColumn], getpos);
    cs->selectplayerskill = pskill::none;
    SkillReadyRen();
}

void BattleDirector::SetBufArea() {
    eng::Object* map = CurrentMap();
    eng::Object* markers = map ? map->findChild("버프지역") : nullptr;
    const MapData* stage = cs->Stage(cs->rounddata.mapnum - 1);
    if (!markers) return;
    for (size_t j = 0; j < markers->childCount(); ++j) {
        const int p = cs->CheckBuf();
        if (p < 0) return;  // every area in play: the rest are skipped
        eng::Object* area = cs->playerdata.bufdata[static_cast<size_t>(p)].bufobj;
        area->setActive(true);
        area->setPosition(markers->child(j)->position());
        const int given = stage && j < stage->buftype.size() ? stage->buftype[j] : 0;
        if (BuffSystem* b = area->get<BuffSystem>()) b->SetBuff(MapAreaKind(given, j));
    }
}

}  // namespace game
