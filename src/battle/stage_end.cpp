// The end of a battle: the goal panel, victory, defeat, the pool reset and the way back.
//
// Victory and defeat stop the simulation (time scale 0) and wait on their panel for the
// player's confirm. Either can be reached from inside a contact step, by several hits at once:
// g_gameend keeps the first result and ignores the rest, so one victory pays and saves once.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "ui/language.h"
#include "ui/popups.h"
#include "ui/sound.h"
#include "units/player_missile.h"

namespace game {

namespace {

constexpr const char* kController = "게임컨트롤러";
constexpr const char* kGoalPanel = "게임목표";
constexpr const char* kVictoryPanel = "게임결과";
constexpr const char* kDefeatPanel = "게임실패";
constexpr const char* kTitleText = "제목 / 제목text";
constexpr const char* kFirstClearNote = "+최초클리어";  // pack key
constexpr const char* kInventoryFull = "인벤토리에 빈공간이 부족합니다.";
constexpr int kFirstClearBonus = 30;  // cores per star level reached for the first time
constexpr int kLastItemStage = 10;    // stages above this index give no item

eng::Object* Find(eng::Object* from, const std::string& path) {
    eng::Object* o = from ? from->find(path) : nullptr;
    if (!o) eng::logWarn("stage end: no \"%s\"%s", path.c_str(), from ? "" : " (no parent)");
    return o;
}

void SetActiveAt(eng::Object* from, const std::string& path, bool on) {
    if (eng::Object* o = Find(from, path)) o->setActive(on);
}

void SetTextAt(eng::Object* from, const std::string& path, const std::string& text) {
    eng::Object* o = Find(from, path);
    if (auto* t = o ? o->get<eng::Text>() : nullptr) t->setText(text);
    else if (o) eng::logWarn("stage end: \"%s\" has no text", path.c_str());
}

// The enemy buildings of a map: one per child of its "적기지".
int BuildingMarkers(const eng::Object* map) {
    const eng::Object* bases = map ? map->findChild("적기지") : nullptr;
    return bases ? static_cast<int>(bases->childCount()) : 0;
}

void Replay(eng::AudioSource* a) {
    if (!a) return;
    a->setTime(0);
    a->Play();
}

}  // namespace

void BattleDirector::StartMB() {
    if (cs->Allobj) SetActiveAt(cs->Allobj->findChild(kController), kGoalPanel, true);
}

void BattleDirector::MissionCheck() {
    if (cs->Allobj) SetActiveAt(cs->Allobj->findChild(kController), kGoalPanel, false);
    SetMonsterSkip(5);
    eng::Time::setTimeScale(1);
}

void BattleDirector::GetGoldCheck() {
    const int n = BuildingMarkers(CurrentMap());
    const MapData* stage = cs->Stage(cs->g_gamelevel);
    // A map without building markers has nothing to share the stage's cores out by.
    if (n == 0 || !stage) {
        cs->g_playinggold = 0;
        return;
    }
    cs->g_playinggold = static_cast<int>(static_cast<float>(cs->g_monsterkillscore) / static_cast<float>(n) *
                                     static_cast<float>(stage->givecore));
}

int BattleDirector::CheckStar() const {
    const int n = BuildingMarkers(CurrentMap());
    return (cs->g_monsterkillscore >= n) + (cs->g_playerhp > 0) + (cs->g_playerhp >= 10);
}

void BattleDirector::CheckGameClear() { GameClear(); }

void BattleDirector::GameClear() {
    if (cs->g_gameend != 0) return;
    cs->g_gameend = 1;
    if (cs->sound) Replay(cs->sound->eft.missionsuccess);

    GetGoldCheck();
    cs->playerdata.killpoint = cs->g_monsterkill;
    const int stars = CheckStar();
    MapData none;
    MapData* found = cs->Stage(cs->g_gamelevel);
    MapData& stage = found ? *found : none;
    stage.clear = true;

    int reward = cs->g_playinggold;
    if (stars < 3) reward /= 2;
    if (cs->diflevel == 1) reward = static_cast<int>(static_cast<float>(reward) * 1.5f);
    else if (cs->diflevel == 2) reward *= 2;

    eng::Object* controller = cs->Allobj ? cs->Allobj->findChild(kController) : nullptr;
    eng::Object* panel = Find(controller, kVictoryPanel);
    if (panel) panel->setActive(true);
    SetTextAt(panel, kTitleText, cs->language().LanguageNRenew("방어성공"));
    for (int s = 1; s <= 3; ++s) {
        const std::string mark = "클리어등급 / 별" + std::to_string(s);
        SetActiveAt(panel, mark, true);
        SetActiveAt(panel, mark + " / 별온", false);
    }

    // The best stars of this difficulty only grow; each level reached for the first time pays.
    int& best = stage.clearstar[static_cast<size_t>(std::clamp(cs->diflevel, 0, 2))];
    int bonus = 0;
    std::string note;
    for (int s = 1; s <= stars; ++s) {
        if (best < s) {
            best = s;
            bonus += kFirstClearBonus;
            note = " " + cs->language().LanguageNRenew(kFirstClearNote);
        }
        SetActiveAt(panel, "클리어등급 / 별" + std::to_string(s) + " / 별온", true);
    }

    cs->addgetcorevel = reward;
    cs->playerdata.Addcash(reward + bonus);
    SetActiveAt(panel, "BT2배광고", true);

    const int granted = cs->g_gamelevel == 1 ? 5 : cs->g_gamelevel == 2 ? 6 : 0;
    if (granted != 0 && cs->playerdata.tank[static_cast<size_t>(granted)].tgrade == 0) {
        cs->playerdata.tank[static_cast<size_t>(granted)].tgrade = 1;
        TankGetCheck(granted);
    }

    eng::Object* itembox = Find(panel, "획득물품 / 아이템");
    if (cs->g_gamelevel > kLastItemStage) {
        if (itembox) itembox->setActive(false);
    } else {
        const int item = cs->AllItemRandom(0);
        if (cs->AddItem(item, InventoryCapacity(cs->g_invenadd), *cs) != 0) {
            if (itembox) itembox->setActive(true);
            eng::Object* icon = Find(itembox, "보상");
            if (auto* img = icon ? icon->get<eng::Image>() : nullptr) img->setSprite(cs->ItemAt(item).itemimg);
        } else {
            // A full inventory keeps nothing: the panel shows no item and the player is told.
            if (itembox) itembox->setActive(false);
            Popups::PrintMent(cs->language().LanguageNRenew(kInventoryFull), cs->mentobj, *cs);
        }
    }

    SetTextAt(panel, "획득물품 / 코어 / 코어text", std::to_string(reward));
    SetTextAt(panel, "획득물품 / 코어 / 추가", note + " " + std::to_string(bonus));
    SetTextAt(panel, "획득물품 / 골드 / 골드text", "0");
    for (const char* button : {"BT2배광고S", "BT2배광고"})
        SetTextAt(panel, std::string(button) + " / 보상 / 코어text", std::to_string(cs->addgetcorevel));

    InGameObjReset();
    cs->g_gameend = 1;  // the reset opened the result for a next battle; this one stays won
    PlayerReset();
    cs->events().MapClearCheck(*cs);
    cs->DataSave();
    eng::Time::setTimeScale(0);
}

void BattleDirector::GameOver() {
    if (cs->g_gameend != 0) return;
    cs->g_gameend = 2;
    if (cs->sound) Replay(cs->sound->eft.missionfailed);
    cs->playerdata.killpoint = cs->g_monsterkill;
    eng::Object* controller = cs->Allobj ? cs->Allobj->findChild(kController) : nullptr;
    eng::Object* panel = Find(controller, kDefeatPanel);
    if (panel) panel->setActive(true);
    SetTextAt(panel, kTitleText, cs->language().LanguageNRenew("방어실패"));
    InGameObjReset();
    cs->g_gameend = 2;
    PlayerReset();
    eng::Time::setTimeScale(0);
}

void BattleDirector::InGameObjReset() {
    // Tower missiles in flight go too: a retry must not start under the last battle's shots.
    for (const std::vector<eng::Object*>* pool : {&cs->playermissile, &cs->playermissilebeam, &cs->enemy, &cs->enemydeath, &cs->enemyhit,
                                                  &cs->playereffect, &cs->playerskill, &cs->monsterskill, &cs->enemymissile})
        for (eng::Object* o : *pool)
            if (o) o->setActive(false);
    for (eng::Object* o : cs->playermissilebeam)
        if (auto* link = o ? o->get<beaminspector>() : nullptr) link->eqlink = -1;
    for (BuffData& b : cs->playerdata.bufdata)
        if (b.bufobj) b.bufobj->setActive(false);
    cs->playerdata.tankbufobj.fill(nullptr);
    cs->beamobj = nullptr;  // the beam is released: no missile stays reserved for it
    cs->g_monsterend = 0;
    cs->g_gameend = 0;
}

void BattleDirector::GameEndAccept() {
    cs->g_gamelevel = 0;
    eng::Object* controller = cs->Allobj ? cs->Allobj->findChild(kController) : nullptr;
    eng::Object* menus = Find(cs->Allobj, "메뉴모음");
    std::vector<eng::Object*> open{menus, Find(menus, "정보창")};
    std::vector<eng::Object*> close{Find(controller, kVictoryPanel), Find(controller, kDefeatPanel)};
    cs->eng::Behaviour::StartRoutine(InfoPanels::OpenDlay(cs->Allobj, std::move(open), std::move(close)));
    if (cs->sound) {
        if (eng::AudioSource* main = cs->sound->bgm.mainbgm) {
            main->setTime(0);
            main->mute = false;
        }
        if (eng::AudioSource* battle = cs->sound->bgm.ingamebgm) battle->mute = true;
    }
    cs->g_gamestart = 0;
    eng::Time::setTimeScale(1);
    PlayerReset();
    cs->events().MapClearCheck(*cs);
    cs->events().TutorialBackFromBattle(*cs);
}

void BattleDirector::TankGetCheck(int k) {
    cs->playerdata.selecteqnum = 0;
    cs->playerdata.selecteqplon = k;
    if (k != 5 && k != 6) return;
    cs->popups().PopupWindows("탱크지급확인", PopupSources::Of(cs->playerdata, cs->inventory, *cs));
}

void BattleDirector::AddKillPoint() { cs->playerdata.killpoint = cs->g_monsterkill; }

}  // namespace game
