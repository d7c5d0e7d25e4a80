// Stage set-up and the battle start: the slots, the battle values, the map, the summon
// timeline, the tanks and the camera. The waves stay frozen until the goal panel is confirmed.
#include <string>
#include <vector>

#include "core/battle_state.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/info_panels.h"
#include "battle/battle_field.h"
#include "ui/sound.h"
#include "units/monster.h"

namespace game {

namespace {

eng::Object* MarkerOf(eng::Object* playingplayer, int s) {
    return playingplayer ? playingplayer->find("플레이어이동지점 / 이동지점" + std::to_string(s)) : nullptr;
}

}  // namespace

eng::Object* CoreSystem::CurrentMap() const {
    return ingame ? ingame->find("맵모음 / 맵" + std::to_string(rounddata.mapnum)) : nullptr;
}

MonsterBattle CoreSystem::MonsterBattleNow() {
    MonsterBattle b;
    b.playingplayer = playingplayer;
    b.enemygroup = ingame ? ingame->findChild("적묶음") : nullptr;
    b.targetting = &targetting;
    b.readytime = readytime;
    b.diflevel = diflevel;
    b.round = GetMonsterRound();
    if (const MapData* m = Stage(rounddata.mapnum - 1)) b.starthp = m->starthp;
    return b;
}

void CoreSystem::EnemyStep(int index) {
    if (index < 0 || static_cast<size_t>(index) >= enemy.size() || !enemy[static_cast<size_t>(index)]) return;
    if (Monster* m = enemy[static_cast<size_t>(index)]->get<Monster>()) m->CheckTimer(MonsterBattleNow());
}

void CoreSystem::MonsterCreate(int monstertype, int smonpoint) {
    eng::Object* map = CurrentMap();
    eng::Object* point = map ? map->findChild("스폰" + std::to_string(smonpoint)) : nullptr;
    if (!point) {
        eng::logWarn("no spawn point \"스폰%d\" on the current map", smonpoint);
        return;
    }
    MonsterSpawn(enemy, monsterdata, monstertype, point, MonsterBattleNow());
}

void CoreSystem::SetEnemyBase() {
    eng::Object* map = CurrentMap();
    eng::Object* bases = map ? map->findChild("적기지") : nullptr;
    const MapData* stage = Stage(rounddata.mapnum - 1);
    if (!bases || !stage) return;
    const MonsterBattle battle = MonsterBattleNow();
    for (size_t j = 0; j < bases->childCount() && j < stage->enemybase.size(); ++j)
        MonsterSpawn(enemy, monsterdata, stage->enemybase[j], bases->child(j), battle);
}

eng::Object* CoreSystem::TankSpawn(int slot) const {
    eng::Object* map = CurrentMap();
    return map ? map->find("탱크스폰 / 탱크스폰" + std::to_string(slot)) : nullptr;
}

bool CoreSystem::GameStart() {
    // Everything the stage needs is checked before anything changes: a refused start leaves
    // the menus as they were.
    const int stage = g_gamelevel;
    const std::string mapName = "맵" + std::to_string(stage + 1);
    if (!ingame || !ingame->find("맵모음 / " + mapName)) {
        eng::logError("GameStart: stage %d has no map \"맵모음 / %s\"; the battle does not start", stage, mapName.c_str());
        return false;
    }
    const std::vector<pugi::xml_node>* rows = RoundNodes(stage);
    std::string error;
    if (!Stage(stage) || !rows || !CheckWaveScript(*rows, WaveScriptResource(stage), &error)) {
        eng::logError("GameStart: stage %d has no complete wave script (%s); the battle does not start", stage,
                      error.c_str());
        return false;
    }

    if (Allobj) {
        if (eng::Object* w = Allobj->find("게임컨트롤러 / skillwindow")) w->setActive(false);
        if (eng::Object* l = Allobj->find("게임플레이 / 로딩창")) l->setActive(true);
    }
    const std::string lower = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";
    for (size_t i = 0; i < static_cast<size_t>(kBattleTanks); ++i) {
        const PlonData& t = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
        eng::Image* picture = nullptr;
        if (Allobj)
            if (eng::Object* o = Allobj->find(lower + std::to_string(i + 1) + " / 탱크")) picture = o->get<eng::Image>();
        if (t.modelname.empty() || t.modelname == kPlaceholderModel) {
            const std::string empty = std::string(kIngameIconSheet) + kPlaceholderModel;
            ingameticon[i] = {empty, empty};
        } else {
            if (eng::Object* obj = playingtank[i])
                playerdata.batchtanktop[i] = obj->find(t.modelname + " / 포탑");
            const std::vector<std::string> sheet = eng::spriteSheet(kIngameIconSheet + t.modelname);
            ingameticon[i] = {sheet.size() > 0 ? sheet[0] : "", sheet.size() > 1 ? sheet[1] : ""};
        }
        if (picture) picture->setSprite(ingameticon[i][1]);
    }
    // The last battle's levels would open item slots (and their bonuses) before this one starts.
    ingamelevel.fill(0);
    ingamelevel[1] = 1;
    for (int k = 0; k < kBattleTanks; ++k) events().EqImgReflash(*this, playerdata.batchtank[static_cast<size_t>(k)]);

    ClearDebuffs();
    for (size_t i = 0; i < static_cast<size_t>(kBattleTanks); ++i)
        nextatheal[i] = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])].assist3;
    SkillReadyRen();
    playerdata.skilltime1 = playerdata.skilltime2 = 0;
    for (eng::Image* cool : playerskillcool)
        if (cool) cool->fillAmount = 0;
    ingamerestime.fill(0);
    playerdata.CheckAssiset(ingamelevel, *this, *this);
    targetting = nullptr;
    InfoPanels::CloseMonsterInfo(Allobj);
    canmove = true;
    if (wavetext) wavetext->text = "1";

    SetMonsterSkip(kFrozen);
    resptime = Cons::resptime;
    monstertime = 0;
    monstertimeline = 0;
    g_gamestart = 1;
    g_gameload = 1;
    g_monsterkill = 0;
    g_monsterkillscore = 0;
    g_bolt = playerdata.skilllevel[1][1] * 50 + 500;
    g_playerhp = static_cast<float>(playerdata.skilllevel[1][0]) + 10;

    InGameObjReset();
    PlayerReset();

    // Every menu switches off behind the gate; the main menu stays on inside the hidden
    // container, ready for the return.
    if (eng::Object* menus = Allobj ? Allobj->findChild("메뉴모음") : nullptr) {
        std::vector<eng::Object*> closing;
        for (size_t k = 0; k < menus->childCount(); ++k) {
            eng::Object* c = menus->child(k);
            closing.push_back(c->name() == "메인메뉴" ? menus : c);
        }
        eng::Behaviour::StartRoutine(InfoPanels::OpenDlay(Allobj, {}, std::move(closing)));
    }

    rounddata.mapnum = stage + 1;
    SetLevel();

    RefTankUpText();
    eng::Time::setTimeScale(1);
    ChangeIngameTankIcon();
    ResetTankPos();
    ResetTankItemInfo();
    // The tutorial's own battle opens on its hints instead of the goal panel.
    if (!tutorialopening) StartMB();
    // The battle's music from its start; the menu's waits muted for the return.
    if (sound) {
        if (eng::AudioSource* menu = sound->bgm.mainbgm) menu->mute = true;
        if (eng::AudioSource* battle = sound->bgm.ingamebgm) {
            battle->setTime(0);
            battle->mute = false;
        }
    }
    return true;
}

bool CoreSystem::SetLevel() {
    const int stage = rounddata.mapnum - 1;
    eng::Object* map = CurrentMap();
    const std::vector<pugi::xml_node>* rows = RoundNodes(stage);
    const MapData* record = Stage(stage);
    if (!map || !rows || !record) {
        eng::logError("SetLevel: stage %d has no map or wave script; nothing is built", stage);
        return false;
    }
    if (eng::Object* maps = map->parent()) {
        for (size_t k = 0; k < maps->childCount(); ++k) maps->child(k)->setActive(false);
        for (const char* always : {"재생이미지", "외각벽"})
            if (eng::Object* o = maps->findChild(always)) o->setActive(true);
    }
    map->setActive(true);
    if (auto* rect = map->get<eng::RectTransform>()) mapsize = rect->sizeDelta;
    if (auto* field = ingame->get<eng::RectTransform>()) field->sizeDelta = mapsize;

    rounddata.ClearRoundData();
    SetEnemyBase();
    SetBufArea();
    std::string error;
    if (!rounddata.FillTimeline(*rows, WaveScriptResource(stage), &error)) {
        eng::logError("SetLevel: %s", error.c_str());
        return false;
    }
    lastmonstervel = rounddata.LastMonsterVel();
    monstertime = 0;

    PlayerPosInit();
    for (int s = 1; s <= kBattleTanks; ++s) {
        if (eng::Object* t = playingtank[static_cast<size_t>(s - 1)]) t->setActive(s == 1);
        if (eng::Object* m = MarkerOf(playingplayer, s)) m->setActive(false);
    }
    for (size_t i = 0; i < static_cast<size_t>(kBattleTanks); ++i) {
        PlonData& t = playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])];
        t.plonhp = static_cast<float>(t.plonlasthp);
    }
    return true;
}

void CoreSystem::PlayerPosInit() {
    for (int s = 1; s <= kBattleTanks; ++s) {
        eng::Object* t = playingtank[static_cast<size_t>(s - 1)];
        eng::Object* spawn = TankSpawn(s);
        if (!t || !spawn) continue;
        eng::Vec3 p = spawn->position();
        p.z = 0;
        t->setPosition(p);
    }
}

void CoreSystem::ResetTankPos() {
    if (eng::Object* m = MarkerOf(playingplayer, 1)) m->setActive(false);
    TankLevel(1);
    for (int s = 1; s <= kBattleTanks; ++s) {
        const size_t i = static_cast<size_t>(s - 1);
        eng::Object* t = playingtank[i];
        eng::Object* spawn = TankSpawn(s);
        if (spawn) {
            if (t) t->setPosition(spawn->position());
            if (eng::Object* m = MarkerOf(playingplayer, s)) m->setPosition(spawn->position());
        }
        playerdata.tank[static_cast<size_t>(playerdata.batchtank[i])].plonstats = TankStats::idle;
        if (t)
            if (auto* body = t->get<eng::Collider>()) body->velocity = {0, 0};
    }
    if (camera_s && playingtank[0]) {
        camera_s->setPosition(playingtank[0]->position());
        CameraCheck();
    }
}

}  // namespace game
