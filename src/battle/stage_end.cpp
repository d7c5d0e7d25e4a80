// The end of a battle: the goal panel, victory, defeat, the pool reset and the way back.
//
// Victory and defeat stop the simulation (time scale 0) and wait on their panel for the
// player's confirm. Either can be reached from inside a contact step, by several hits at once:
// g_gameend keeps the first result and ignores the rest, so one victory pays and saves once.
#include <algorithm>
#include <string>
#include <vector>

#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "ui/popups.h"
#include "ui/sound.h"
#include "units/player_missile.h"
#include "ui/language.h"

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

void CoreSystem::StartMB() {
    if (Allobj) SetActiveAt(Allobj->findChild(kController), kGoalPanel, true);
}

void CoreSystem::MissionCheck() {
    if (Allobj) SetActiveAt(Allobj->findChild(kController), kGoalPanel, false);
    SetMonsterSkip(5);
    eng::Time::setTimeScale(1);
}

void CoreSystem::GetGoldCheck() {
    const int n = BuildingMarkers(CurrentMap());
    const MapData* stage = Stage(g_gamelevel);
    // A map without building markers has nothing to share the stage's cores out by.
    if (n == 0 || !stage) {
        g_playinggold = 0;
        return;
    }
    g_playinggold = static_cast<int>(static_cast<float>(g_monsterkillscore) / static_cast<float>(n) *
                                     static_cast<float>(stage->givecore));
}

int CoreSystem::CheckStar() const {
    const int n = BuildingMarkers(CurrentMap());
    return (g_monsterkillscore >= n) + (g_playerhp > 0) + (g_playerhp >= 10);
}

void CoreSystem::CheckGameClear() { GameClear(); }

void CoreSystem::GameClear() {
    if (g_gameend != 0) return;
    g_gameend = 1;
    if (sound) Replay(sound->eft.missionsuccess);

    GetGoldCheck();
    playerdata.killpoint = g_monsterkill;
    const int stars = CheckStar();
    MapData none;
    MapData* found = Stage(g_gamelevel);
    MapData& stage = found ? *found : none;
    stage.clear = true;

    int reward = g_playinggold;
    if (stars < 3) reward /= 2;
    if (diflevel == 1) reward = static_cast<int>(static_cast<float>(reward) * 1.5f);
    else if (diflevel == 2) reward *= 2;

    eng::Object* controller = Allobj ? Allobj->findChild(kController) : nullptr;
    eng::Object* panel = Find(controller, kVictoryPanel);
    if (panel) panel->setActive(true);
    SetTextAt(panel, kTitleText, language().LanguageNRenew("방어성공"));
    for (int s = 1; s <= 3; ++s) {
        const std::string mark = "클리어등급 / 별" + std::to_string(s);
        SetActiveAt(panel, mark, true);
        SetActiveAt(panel, mark + " / 별온", false);
    }

    // The best stars of this difficulty only grow; each level reached for the first time pays.
    int& best = stage.clearstar[static_cast<size_t>(std::clamp(diflevel, 0, 2))];
    int bonus = 0;
    std::string note;
    for (int s = 1; s <= stars; ++s) {
        if (best < s) {
            best = s;
            bonus += kFirstClearBonus;
            note = " " + language().LanguageNRenew(kFirstClearNote);
        }
        SetActiveAt(panel, "클리어등급 / 별" + std::to_string(s) + " / 별온", true);
    }

    addgetcorevel = reward;
    playerdata.Addcash(reward + bonus);
    SetActiveAt(panel, "BT2배광고", true);

    const int granted = g_gamelevel == 1 ? 5 : g_gamelevel == 2 ? 6 : 0;
    if (granted != 0 && playerdata.tank[static_cast<size_t>(granted)].tgrade == 0) {
        playerdata.tank[static_cast<size_t>(granted)].tgrade = 1;
        TankGetCheck(granted);
    }

    eng::Object* itembox = Find(panel, "획득물품 / 아이템");
    if (g_gamelevel > kLastItemStage) {
        if (itembox) itembox->setActive(false);
    } else {
        const int item = AllItemRandom(0);
        if (AddItem(item, InventoryCapacity(g_invenadd), *this) != 0) {
            if (itembox) itembox->setActive(true);
            eng::Object* icon = Find(itembox, "보상");
            if (auto* img = icon ? icon->get<eng::Image>() : nullptr) img->setSprite(ItemAt(item).itemimg);
        } else {
            // A full inventory keeps nothing: the panel shows no item and the player is told.
            if (itembox) itembox->setActive(false);
            Popups::PrintMent(language().LanguageNRenew(kInventoryFull), mentobj, *this);
        }
    }

    SetTextAt(panel, "획득물품 / 코어 / 코어text", std::to_string(reward));
    SetTextAt(panel, "획득물품 / 코어 / 추가", note + " " + std::to_string(bonus));
    SetTextAt(panel, "획득물품 / 골드 / 골드text", "0");
    for (const char* button : {"BT2배광고S", "BT2배광고"})
        SetTextAt(panel, std::string(button) + " / 보상 / 코어text", std::to_string(addgetcorevel));

    InGameObjReset();
    g_gameend = 1;  // the reset opened the result for a next battle; this one stays won
    PlayerReset();
    events().MapClearCheck(*this);
    DataSave();
    eng::Time::setTimeScale(0);
}

void CoreSystem::GameOver() {
    if (g_gameend != 0) return;
    g_gameend = 2;
    if (sound) Replay(sound->eft.missionfailed);
    playerdata.killpoint = g_monsterkill;
    eng::Object* controller = Allobj ? Allobj->findChild(kController) : nullptr;
    eng::Object* panel = Find(controller, kDefeatPanel);
    if (panel) panel->setActive(true);
    SetTextAt(panel, kTitleText, language().LanguageNRenew("방어실패"));
    InGameObjReset();
    g_gameend = 2;
    PlayerReset();
    eng::Time::setTimeScale(0);
}

void CoreSystem::InGameObjReset() {
    // Tower missiles in flight go too: a retry must not start under the last battle's shots.
    for (const std::vector<eng::Object*>* pool : {&playermissile, &playermissilebeam, &enemy, &enemydeath, &enemyhit,
                                                  &playereffect, &playerskill, &monsterskill, &enemymissile})
        for (eng::Object* o : *pool)
            if (o) o->setActive(false);
    for (eng::Object* o : playermissilebeam)
        if (auto* link = o ? o->get<beaminspector>() : nullptr) link->eqlink = -1;
    for (BuffData& b : playerdata.bufdata)
        if (b.bufobj) b.bufobj->setActive(false);
    playerdata.tankbufobj.fill(nullptr);
    beamobj = nullptr;  // the beam is released: no missile stays reserved for it
    g_monsterend = 0;
    g_gameend = 0;
}

void CoreSystem::GameEndAccept() {
    g_gamelevel = 0;
    eng::Object* controller = Allobj ? Allobj->findChild(kController) : nullptr;
    eng::Object* menus = Find(Allobj, "메뉴모음");
    std::vector<eng::Object*> open{menus, Find(menus, "정보창")};
    std::vector<eng::Object*> close{Find(controller, kVictoryPanel), Find(controller, kDefeatPanel)};
    eng::Behaviour::StartRoutine(InfoPanels::OpenDlay(Allobj, std::move(open), std::move(close)));
    if (sound) {
        if (eng::AudioSource* main = sound->bgm.mainbgm) {
            main->setTime(0);
            main->mute = false;
        }
        if (eng::AudioSource* battle = sound->bgm.ingamebgm) battle->mute = true;
    }
    g_gamestart = 0;
    eng::Time::setTimeScale(1);
    PlayerReset();
    events().MapClearCheck(*this);
    events().TutorialBackFromBattle(*this);
}

void CoreSystem::TankGetCheck(int k) {
    playerdata.selecteqnum = 0;
    playerdata.selecteqplon = k;
    if (k != 5 && k != 6) return;
    PopupSources src;
    src.playerdata = &playerdata;
    src.inventory = &inventory;
    src.items = this;
    popups().PopupWindows("탱크지급확인", src);
}

}  // namespace game
