// The support skills as the player aims them (selection, its marks, the cast) and the buff
// areas a stage lays out at its start.
#include <string>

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

void CoreSystem::SelectPlayerSkill(int type) {
    eng::Object* window = Allobj ? Allobj->find(kSkillWindow) : nullptr;
    if (selectplayerskill == type) {
        selectplayerskill = 0;
        if (window) window->setActive(false);
    } else {
        selectplayerskill = type;
        if (window) window->setActive(true);
    }
    SkillReadyRen();
}

void CoreSystem::SkillReadyRen() {
    if (!Allobj) return;
    for (int k = 1; k <= 2; ++k)
        if (eng::Object* mark = Allobj->find(kSkillButtons + std::to_string(k) + " / 선택"))
            mark->setActive(selectplayerskill == k);
}

void CoreSystem::UsePlayerSkill(eng::Vec2 getpos) {
    const PlayerData& p = playerdata;
    const bool ready = (selectplayerskill == pskill::artillery && p.skilltime1 <= 0) ||
                       (selectplayerskill == pskill::emp && p.skilltime2 <= 0);
    // With every strike object in play nothing is cast, and no cooldown starts.
    if (ready)
        if (PlayerSkill* strike = BattleLinks::FindEmptyPS())
            strike->PlayerSkillResp(selectplayerskill, p.skilllevel[kSkillRow][kSkillColumn], getpos);
    selectplayerskill = 0;
    SkillReadyRen();
}

void CoreSystem::SetBufArea() {
    eng::Object* map = CurrentMap();
    eng::Object* markers = map ? map->findChild("버프지역") : nullptr;
    const MapData* stage = Stage(rounddata.mapnum - 1);
    if (!markers) return;
    for (size_t j = 0; j < markers->childCount(); ++j) {
        const int p = CheckBuf();
        if (p < 0) return;  // every area in play: the rest are skipped
        eng::Object* area = playerdata.bufdata[static_cast<size_t>(p)].bufobj;
        area->setActive(true);
        area->setPosition(markers->child(j)->position());
        const int given = stage && j < stage->buftype.size() ? stage->buftype[j] : 0;
        if (BuffSystem* b = area->get<BuffSystem>()) b->SetBuff(MapAreaKind(given, j));
    }
}

}  // namespace game
